#include "Supervision.h"

#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <vector>

#include "ChildChannel.h"
#include "ChildOutput.h"
#include "CrashReport.h"
#include "JsonReport.h"
#include "LockRecord.h"
#include "ModulePath.h"
#include "ScratchFolder.h"
#include "StationLock.h"

namespace station {
namespace {

bool g_inChild = false;
const Console* g_console = nullptr;

void Send(const std::string& record) {
  if (g_inChild) SendToParent(record.c_str());
}

// A document is sent as one line, in pieces that fit a record.
void SendDocument(const JsonReport& report) {
  const std::string text = report.Document().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  const size_t piece = kLongestRecord - 16;
  Send("docbegin");
  for (size_t at = 0; at < text.size(); at += piece) Send("doc " + text.substr(at, piece));
}

// The crash's place as a plug-in author looks it up: the module's path and the offset.
void OnChildCrash(const CrashSite& site) {
  TellCrash(site.code, site.module.empty() ? "an unknown module" : site.FullPlace().c_str());
  TerminateProcess(GetCurrentProcess(), kExitCycleCrashed);
}

// abort(), and what an exception that leaves a plug-in ends in, through the one C
// run-time that every module shares.
void OnChildAbort(int) {
  TellAbort();
  TerminateProcess(GetCurrentProcess(), kExitCycleCrashed);
}

// What the parent heard from the child, in order.
struct Heard {
  bool inCall = false;
  std::string call, entryPoints;
  std::string document, pieces;  // the last whole one, and the one being sent
  bool crashed = false, aborted = false, ended = false;
  std::string crash;  // "exception 0x... at module+offset"
  int endStatus = 0;
};

Heard Hear(const std::vector<std::string>& records) {
  Heard heard;
  for (const std::string& record : records) {
    const size_t space = record.find(' ');
    const std::string type = record.substr(0, space);
    const std::string payload = space == std::string::npos ? "" : record.substr(space + 1);
    if (type == "enter") {
      const size_t tab = payload.find('\t');
      heard.inCall = true;
      heard.call = payload.substr(0, tab);
      heard.entryPoints = tab == std::string::npos ? "" : payload.substr(tab + 1);
    } else if (type == "leave") {
      heard.inCall = false;
    } else if (type == "docbegin") {
      heard.pieces.clear();
    } else if (type == "doc") {
      heard.pieces += payload;
      heard.document = heard.pieces;
    } else if (type == "crash") {
      heard.crashed = true;
      heard.crash = payload;
    } else if (type == "abort") {
      heard.aborted = true;
    } else if (type == "end") {
      heard.ended = true;
      heard.endStatus = std::atoi(payload.c_str());
    }
  }
  return heard;
}

// What became of the child, as one finding's text, and the exit code it stands for.
struct Verdict {
  ExitStatus status;
  std::string outcome;  // "finished", "ended", "crashed", "aborted", "timed out", "forged"
  std::string text;
};

Verdict Judge(const Heard& heard, const SupervisedRun& run, int timeoutSeconds) {
  const std::string in = heard.entryPoints.empty() ? "" : " in " + heard.entryPoints;
  if (run.timedOut) {
    if (!heard.inCall) {
      return {kExitTimedOut, "timed out",
              "the tool's child process said nothing for " + std::to_string(timeoutSeconds) +
                  " s outside a plug-in call; wait longer with --timeout SECONDS"};
    }
    return {kExitTimedOut, "timed out",
            heard.call + " has not returned within " + std::to_string(timeoutSeconds) + " s: the plug-in hangs" + in +
                "; wait longer with --timeout SECONDS"};
  }
  if (heard.ended) return {static_cast<ExitStatus>(heard.endStatus), "finished", ""};
  const std::string after = "; nothing after it ran";
  if (heard.crashed) {
    if (!heard.inCall) return {kExitCrashed, "crashed", "qelstation crashed: " + heard.crash};
    return {kExitError, "crashed", heard.call + ": the plug-in crashed" + in + ": " + heard.crash + after};
  }
  if (heard.aborted) {
    if (!heard.inCall) return {kExitCrashed, "aborted", "qelstation called abort() outside a plug-in call"};
    const std::string exception = UncaughtException(LinesOf(run.output));
    if (!exception.empty()) {
      return {kExitError, "aborted", heard.call + ": the plug-in let a C++ exception out" + in + ": " + exception +
                                         "; no exception may leave an entry point: catch it inside the plug-in" + after};
    }
    return {kExitError, "aborted", heard.call + ": the plug-in called abort()" + in + after};
  }
  const std::string code = std::to_string(run.exitCode);
  if (!heard.inCall) {
    if (run.exitCode == kExitOutOfMemory) {
      return {kExitOutOfMemory, "ended", "qel_dev ran out of memory and ended the process (standard error names the size)"};
    }
    return {kExitError, "ended", "the tool's child process ended with exit code " + code + " before it finished"};
  }
  return {kExitError, "ended",
          heard.call + ": the plug-in ended the process" + in + " with exit code " + code +
              " (exit, ExitProcess or TerminateProcess)" + after};
}

std::string CurrentFolder() {
  char folder[MAX_PATH];
  const DWORD length = GetCurrentDirectoryA(MAX_PATH, folder);
  return length == 0 || length >= MAX_PATH ? std::string() : std::string(folder, length);
}

}  // namespace

bool OpenSupervisedChild(const std::string& folder, std::string* problem) {
  if (!OpenChannelToParent(problem)) return false;
  if (!SetCurrentDirectoryA(folder.c_str())) {
    *problem = "cannot work in '" + folder + "' (Windows error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  g_inChild = true;
  ReportCrashesThrough(OnChildCrash);
  std::signal(SIGABRT, OnChildAbort);
  return true;
}

bool InChild() { return g_inChild; }

void WatchConsole(const Console& console) { g_console = &console; }

void TellCallEntered(const std::string& call, const std::string& entryPoints) {
  if (!g_inChild) return;
  if (g_console != nullptr && g_console->Report() != nullptr) SendDocument(*g_console->Report());
  Send("enter " + call + "\t" + entryPoints);
}

void TellCallLeft() { Send("leave"); }

void TellAlive() { Send("alive"); }

void TellEnd(const JsonReport* report, ExitStatus status) {
  if (report != nullptr) SendDocument(*report);
  Send("end " + std::to_string(static_cast<int>(status)));
}

void TellCrash(unsigned long exceptionCode, const char* where) {
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", exceptionCode);
  Send(std::string("crash exception ") + code + " at " + where);
}

void TellAbort() {
  if (g_inChild) SendToParent("abort");
}

ExitStatus RunUnderSupervision(const Options& options, int argc, const char* const* argv, Console& console) {
  const ScratchFolder scratch("qelstation-run-");
  const std::string here = CurrentFolder();
  if (scratch.Path().empty() || here.empty()) {
    console.Fault("cannot make a folder for the tool's child process in the temporary folder");
    return kExitError;
  }
  std::vector<std::string> arguments(argv + 1, argv + argc);
  arguments.insert(arguments.end(), {"--supervised-in", here});
  const unsigned long quietMs =
      options.timeoutSeconds > 0 ? 1000UL * static_cast<unsigned long>(options.timeoutSeconds) : ULONG_MAX;
  std::fflush(console.Out());
  const SupervisedRun run = RunSupervised(qel::ModulePath(nullptr), arguments, scratch.Path(), quietMs);
  if (!run.started) {
    console.Fault("cannot start the tool's child process: %s", run.problem.c_str());
    return kExitError;
  }
  const Heard heard = Hear(run.records);
  Verdict verdict = Judge(heard, run, options.timeoutSeconds);

  JsonReport report(nlohmann::json::parse(heard.document, nullptr, false));
  if (options.json) {
    if (!report.Document().contains("command")) report.Document()["command"] = options.command;
    console.Record(&report);
  } else {
    // The child's lines, and whatever a plug-in printed, as they were written; the child
    // wrote its line ends as CR LF, which the console's text mode writes again.
    std::string output = run.output;
    for (size_t at = 0; (at = output.find("\r\n", at)) != std::string::npos;) output.erase(at, 1);
    std::fwrite(output.data(), 1, output.size(), console.Out());
  }
  if (run.forgedBytes > 0) {
    console.Found({"plug-in", FindingLevel::kFailure,
                   std::to_string(run.forgedBytes) + " bytes on the tool's child channel are no record of the tool's "
                   "(first: '" + run.forgedSample + "'): something in the child tried to speak for it; nothing after "
                   "its " + std::to_string(run.recordsBeforeForgery) + " records before them is believed",
                   {}});
    verdict.status = Worse(verdict.status, kExitError);
  }
  if (verdict.outcome != "finished") {
    console.Found({"plug-in", FindingLevel::kFailure, verdict.text, {}});
    // The child held the lock when it ended: said here, once.
    RecordedHolder ended;
    if (TakeEndedHolder(&ended)) {
      console.Found({"lock", FindingLevel::kWarning,
                     "the station lock's holder, " + Describe(ended) + kEndedHolderConsequence, {}});
      ClearReportedAbandonment();
    }
    if (JsonReport* json = console.Report()) {
      nlohmann::json about = {{"outcome", verdict.outcome}, {"exit_code", run.exitCode}};
      if (heard.inCall) about["call"] = heard.call;
      if (heard.inCall) about["entry_points"] = heard.entryPoints;
      if (heard.crashed) about["crash"] = heard.crash;
      json->Document()["child"] = about;
    }
  }
  if (options.json) {
    console.Record(nullptr);
    report.Finish(verdict.status);
    std::fprintf(console.Out(), "%s\n", report.Text().c_str());
  }
  std::fflush(console.Out());
  return verdict.status;
}

}  // namespace station
