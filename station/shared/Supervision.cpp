/*
 * Runs the tool's command again in a child process and turns the child's end into one verdict: an
 * outcome, a text and an exit status. The child appends keyed one-line records to a temporary file
 * through the Tell functions. The parent polls that file with Listen, Hear folds each record into
 * a Heard, and Judge maps the final state to a Verdict. g_child is filled in the child alone, by
 * OpenChildChannel, which has to succeed before a Tell function writes anything.
 */
#include "Supervision.h"

#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CommandLine.h"
#include "CrashReport.h"
#include "JsonReport.h"
#include "ModulePath.h"
#include "WindowsHandles.h"

namespace station {
namespace {

// The key travels in the environment, not on the command line that a plug-in prints.
const char kKeyVariable[] = "QELSTATION_CHILD_KEY";

// The child's side.
struct ChildSide {
  // An invalid handle marks a process that is not a child; Write and InChild both test for it.
  HANDLE channel = INVALID_HANDLE_VALUE;
  char key[17] = "";
  // Not owned: WatchConsole keeps the address, so the console has to outlive the calls that
  // TellCallEntered reports.
  const Console* console = nullptr;
};
ChildSide g_child;

// Appends one record with a single WriteFile: key, type, payload, newline. Line breaks in the
// payload become spaces, since Listen would take one for the end of the record.
void Write(const char* type, const std::string& payload) {
  if (g_child.channel == INVALID_HANDLE_VALUE) return;
  std::string record = std::string(g_child.key) + " " + type + " ";
  for (char c : payload) record += (c == '\n' || c == '\r') ? ' ' : c;
  record += '\n';
  DWORD written = 0;
  WriteFile(g_child.channel, record.data(), static_cast<DWORD>(record.size()), &written, nullptr);
}

// The replace handler substitutes invalid UTF-8, where the default one would throw.
void WriteDocument(const JsonReport& report) {
  // Compact: a document is one line, its strings' line breaks escaped.
  Write("doc", report.Document().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// The crash's place as a plug-in author looks it up: the module's path and the offset.
void OnChildCrash(const CrashSite& site) {
  TellCrash(site.code, site.module.empty() ? "an unknown module" : site.FullPlace().c_str());
  // Ends the process at once, without exit handlers or static destructors, so the record has to be
  // written first.
  TerminateProcess(GetCurrentProcess(), kExitCycleCrashed);
}

// abort(), and what an exception that leaves a plug-in ends in, through the one C
// run-time that every module shares.
void OnChildAbort(int) {
  TellAbort();
  TerminateProcess(GetCurrentProcess(), kExitCycleCrashed);
}

// What the parent read from the channel.
struct Heard {
  // Set by enter and cleared by leave; call and entryPoints keep the last call's values after a
  // leave.
  bool inCall = false;
  std::string call, entryPoints;
  ULONGLONG enteredTick = 0;
  std::string document;  // the last one
  bool crashed = false, aborted = false, ended = false;
  std::string crash;     // "exception 0x... at module+offset"
  int endStatus = 0;
};

// Folds one line into heard and ignores a line that does not begin with the key and a space. After
// the key, "enter Load", a tab and "Start" gives the type enter, the call Load and the entry point
// Start.
void Hear(const std::string& key, const std::string& line, Heard* heard) {
  if (line.compare(0, key.size() + 1, key + " ") != 0) return;
  const size_t typeEnd = line.find(' ', key.size() + 1);
  const std::string type = line.substr(key.size() + 1, typeEnd - key.size() - 1);
  const std::string payload = typeEnd == std::string::npos ? "" : line.substr(typeEnd + 1);
  if (type == "enter") {
    const size_t tab = payload.find('\t');
    heard->inCall = true;
    heard->call = payload.substr(0, tab);
    heard->entryPoints = tab == std::string::npos ? "" : payload.substr(tab + 1);
    // The clock starts when the parent reads the record, which can be a poll interval after the
    // child wrote it.
    heard->enteredTick = GetTickCount64();
  } else if (type == "leave") {
    heard->inCall = false;
  } else if (type == "doc") {
    heard->document = payload;
  } else if (type == "crash") {
    heard->crashed = true;
    heard->crash = payload;
  } else if (type == "abort") {
    heard->aborted = true;
  } else if (type == "end") {
    heard->ended = true;
    heard->endStatus = std::atoi(payload.c_str());
  }
}

// Reads what the channel gained since offset, whole lines only.
void Listen(HANDLE channel, const std::string& key, std::string* pending, Heard* heard) {
  char buffer[4096];
  // The handle keeps its file position between calls, so reading resumes where it stopped; at the
  // end of the file ReadFile succeeds with 0 bytes and the loop ends.
  DWORD got = 0;
  while (ReadFile(channel, buffer, sizeof buffer, &got, nullptr) && got > 0) pending->append(buffer, got);
  size_t end;
  // A record caught half written stays in pending, and a later call completes it.
  while ((end = pending->find('\n')) != std::string::npos) {
    Hear(key, pending->substr(0, end), heard);
    pending->erase(0, end + 1);
  }
}

// Zero-padded to 16 hex digits, because OpenChildChannel refuses a key of another length.
std::string MakeKey() {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  unsigned long long mixed = static_cast<unsigned long long>(counter.QuadPart) * 0x9E3779B97F4A7C15ULL ^
                             (static_cast<unsigned long long>(GetCurrentProcessId()) << 32) ^ GetTickCount64();
  char key[17];
  std::snprintf(key, sizeof key, "%016llx", mixed);
  return key;
}

// What became of the child, as one finding, and the exit code it stands for.
struct Verdict {
  ExitStatus status;
  std::string outcome;  // "finished", "ended", "crashed", "aborted", "timed out"
  std::string text;
};

// The order of the tests matters: a timeout comes first because the parent itself ended the child.
// For a crash or abort, inCall then decides whom it is laid to: the plug-in, with kExitError, or
// the tool, with kExitCrashed.
Verdict Judge(const Heard& heard, bool timedOut, unsigned long exitCode, int timeoutSeconds) {
  const std::string in = heard.entryPoints.empty() ? "" : " in " + heard.entryPoints;
  if (timedOut) {
    return {kExitTimedOut, "timed out",
            heard.call + " has not returned within " + std::to_string(timeoutSeconds) + " s: the plug-in hangs" + in +
                "; wait longer with --timeout SECONDS"};
  }
  // The status comes from the end record, not from the process's exit code.
  if (heard.ended) return {static_cast<ExitStatus>(heard.endStatus), "finished", ""};
  const std::string after = "; nothing after it ran, and the station lock it held was left abandoned";
  if (heard.crashed) {
    if (!heard.inCall) return {kExitCrashed, "crashed", "qelstation crashed: " + heard.crash};
    return {kExitError, "crashed", heard.call + ": the plug-in crashed" + in + ": " + heard.crash + after};
  }
  if (heard.aborted) {
    if (!heard.inCall) return {kExitCrashed, "aborted", "qelstation called abort() outside a plug-in call"};
    return {kExitError, "aborted",
            heard.call + ": the plug-in called abort() or let a C++ exception out" + in + after};
  }
  const std::string code = std::to_string(exitCode);
  if (!heard.inCall) {
    if (exitCode == kExitOutOfMemory) {
      return {kExitOutOfMemory, "ended", "qel_dev ran out of memory and ended the process (standard error names the size)"};
    }
    return {kExitError, "ended", "the tool's child process ended with exit code " + code + " before it finished"};
  }
  // Holds for an exit code of 0 too: a plug-in that calls exit(0) during a call yields kExitError,
  // not success.
  return {kExitError, "ended",
          heard.call + ": the plug-in ended the process" + in + " with exit code " + code +
              " (exit, ExitProcess or TerminateProcess)" + after};
}

}  // namespace

bool OpenChildChannel(const std::string& channel) {
  const char* key = std::getenv(kKeyVariable);
  if (key == nullptr || std::strlen(key) != 16) return false;
  std::snprintf(g_child.key, sizeof g_child.key, "%s", key);
  // The parent's handle deletes the file on close, so this open has to share delete access or it
  // fails with a sharing violation.
  g_child.channel = CreateFileA(channel.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (g_child.channel == INVALID_HANDLE_VALUE) return false;
  // The handlers write through the channel, so they are installed only once it is open.
  ReportCrashesThrough(OnChildCrash);
  std::signal(SIGABRT, OnChildAbort);
  return true;
}

bool InChild() { return g_child.channel != INVALID_HANDLE_VALUE; }

void WatchConsole(const Console& console) { g_child.console = &console; }

// The document goes before the enter record, so that the parent already holds it if the call never
// returns. Hear splits at the first tab, so call must not contain one.
void TellCallEntered(const std::string& call, const std::string& entryPoints) {
  if (!InChild()) return;
  if (g_child.console != nullptr && g_child.console->Report() != nullptr) WriteDocument(*g_child.console->Report());
  Write("enter", call + "\t" + entryPoints);
}

void TellCallLeft() { Write("leave", ""); }

// The document goes first, so that it is complete in the channel before the end is announced.
void TellEnd(const JsonReport* report, ExitStatus status) {
  if (report != nullptr) WriteDocument(*report);
  Write("end", std::to_string(static_cast<int>(status)));
}

void TellCrash(unsigned long exceptionCode, const char* where) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", exceptionCode);
  Write("crash", std::string("exception ") + code + " at " + where);
}

void TellAbort() { Write("abort", ""); }

ExitStatus RunSupervised(const Options& options, int argc, const char* const* argv, Console& console) {
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  const std::string key = MakeKey();
  const std::string channelPath = std::string(folder) + "qelstation-" + key + ".channel";
  // Write sharing lets the child append while this handle stays open for reading; the file
  // disappears once its handles are closed.
  const qel::UniqueFile channel(CreateFileA(channelPath.c_str(), GENERIC_READ,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                            CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                            nullptr));
  if (!channel) {
    console.Fault("cannot make the child's channel '%s' (Windows error %lu)", channelPath.c_str(), GetLastError());
    return kExitError;
  }
  // Leaves out argv[0], since CommandLineOf gets the program's path separately.
  std::vector<std::string> arguments(argv + 1, argv + argc);
  arguments.insert(arguments.end(), {"--child-channel", channelPath});
  const std::string program = qel::ModulePath(nullptr);
  std::string commandLine = qel::CommandLineOf(program, arguments);

  // With --json the child's output, and whatever a plug-in prints, stays out of the
  // document; the lines go out as the child prints them otherwise.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  qel::UniqueFile nowhere(options.json ? CreateFileA("NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                     &inherit, OPEN_EXISTING, 0, nullptr)
                                       : INVALID_HANDLE_VALUE);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = nowhere ? nowhere.get() : GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = nowhere ? nowhere.get() : GetStdHandle(STD_ERROR_HANDLE);
  // Lines still buffered here would otherwise come out after the child's.
  std::fflush(console.Out());
  // The child copies this process's environment when it is created, so the key is set just before
  // that and removed right after.
  SetEnvironmentVariableA(kKeyVariable, key.c_str());
  PROCESS_INFORMATION child{};
  // Handle inheritance is on so that the standard handles, NUL included, reach the child.
  const BOOL started = CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                      &startup, &child);
  SetEnvironmentVariableA(kKeyVariable, nullptr);
  if (!started) {
    console.Fault("cannot start the tool's child process '%s' (Windows error %lu)", program.c_str(), GetLastError());
    return kExitError;
  }
  const qel::UniqueHandle process(child.hProcess);
  const qel::UniqueHandle thread(child.hThread);

  Heard heard;
  std::string pending;
  bool timedOut = false;
  const ULONGLONG limitMs = 1000ULL * static_cast<ULONGLONG>(options.timeoutSeconds);
  while (WaitForSingleObject(process.get(), 100) == WAIT_TIMEOUT) {
    Listen(channel.get(), key, &pending, &heard);
    // Only time inside a call counts, and a limit of 0 means no limit. With timeoutSeconds 30, the
    // child is ended once 30000 ms have passed since its enter record was read.
    if (limitMs > 0 && heard.inCall && GetTickCount64() - heard.enteredTick >= limitMs) {
      TerminateProcess(process.get(), kExitTimedOut);
      // TerminateProcess does not wait for the process to end; after this wait the exit code is
      // final and no more records can come.
      WaitForSingleObject(process.get(), INFINITE);
      timedOut = true;
      break;
    }
  }
  // Picks up records written after the last poll, often the end record itself.
  Listen(channel.get(), key, &pending, &heard);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.get(), &exitCode);
  const Verdict verdict = Judge(heard, timedOut, exitCode, options.timeoutSeconds);

  // With exceptions turned off, text that is not valid JSON gives a discarded value instead of a
  // throw.
  JsonReport report(nlohmann::json::parse(heard.document, nullptr, false));
  if (options.json) {
    if (!report.Document().contains("command")) report.Document()["command"] = options.command;
    console.Record(&report);
  }
  if (verdict.outcome != "finished") {
    console.Found(Finding{"plug-in", FindingLevel::kFailure, verdict.text, {}});
    if (JsonReport* json = console.Report()) {
      nlohmann::json about = {{"outcome", verdict.outcome}, {"exit_code", exitCode}};
      // A leave record read after the timeout can have cleared inCall, hence the second test.
      if (heard.inCall || timedOut) about["call"] = heard.call;
      if (heard.inCall || timedOut) about["entry_points"] = heard.entryPoints;
      if (heard.crashed) about["crash"] = heard.crash;
      json->Document()["child"] = about;
    }
  }
  if (options.json) {
    // The report is local to this function, so the console must not keep its address.
    console.Record(nullptr);
    report.Finish(verdict.status);
    std::fprintf(console.Out(), "%s\n", report.Text().c_str());
    std::fflush(console.Out());
  }
  return verdict.status;
}

}  // namespace station
