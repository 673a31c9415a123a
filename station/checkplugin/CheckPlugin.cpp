// CheckPlugin.cpp - check-plugin: a plug-in library examined before it reaches a station.
#include <windows.h>
#include <shellapi.h>

#include <strings.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "CheckPlugin.h"
#include "ChildChannel.h"
#include "CycleFootprints.h"
#include "CycleReport.h"
#include "CommandFunctions.h"
#include "Findings.h"
#include "ImportRule.h"
#include "JsonReport.h"
#include "ModulePath.h"
#include "PathParts.h"
#include "PeImage.h"
#include "PluginEntryPoints.h"
#include "QelDevImports.h"
#include "ResourceFileSearch.h"
#include "VersionResourceCheck.h"
#include "WholeFile.h"
#include "qel_dev.h"

namespace station {
namespace {

// The interfaces whose start entry points the exports show, plainly or decorated.
std::vector<const PluginInterface*> InterfacesOf(const PeImage& image) {
  std::vector<const PluginInterface*> found;
  for (const PluginInterface* contract : {&ControllerInterface(), &DeviceInterface()}) {
    if (Exports(image.exports, contract->startName) ||
        !DecoratedExport(image.exports, contract->startName).empty()) {
      found.push_back(contract);
    }
  }
  return found;
}

void CheckEntryPoints(const PluginInterface& contract, const PeImage& image, Findings& findings) {
  for (size_t i = 0; i < contract.count; ++i) {
    const EntryPoint& entry = contract.entries[i];
    const std::string name = entry.name;
    const char* kind = entry.required ? "required" : "optional";
    std::string decorated = DecoratedExport(image.exports, name);
    if (Exports(image.exports, name)) {
      findings.Ok(name + ": exported (" + kind + ")");
    } else if (!decorated.empty()) {
      std::string text = name + ": only the decorated name '" + decorated + "' is exported, which qel_dev " +
                         "does not find; " + DecorationHint(decorated);
      entry.required ? findings.Fail(text) : findings.Warn(text);
    } else if (entry.required) {
      findings.Fail(name + ": missing; qel_dev cannot use the library without it (error 12)");
    } else {
      findings.Note(name + ": not exported (optional)");
    }
  }
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// Every import must be there on a station: Windows' (WindowsDlls.def), the functions of
// the station's qel_dev.dll, or a DLL that lies beside the plug-in (qel_dev loads plug-ins
// with their own folder first). Returns those beside; *loadable false when the station's
// qel_dev.dll lacks what the plug-in imports from it.
std::vector<std::string> CheckImports(const std::string& path, const PeImage& image, Findings& findings,
                                      bool* loadable) {
  std::vector<std::string> beside;
  *loadable = true;
  bool qelDevChecked = false;
  for (const std::string& dll : image.imports) {
    const qel::ImportKind kind = qel::KindOfImport(dll);
    if (strcasecmp(dll.c_str(), qel::kLibraryFileName) == 0) {
      if (qelDevChecked) continue;  // one finding for every table that names it
      qelDevChecked = true;
      const std::string missing = CheckImportsAgainstQelDev(image, CommonDLL_FileName(true).CStr());
      if (missing.empty()) {
        findings.Ok("imports " + dll + " (the station's common library)");
      } else {
        findings.Fail(missing);
        *loadable = false;
      }
    } else if (kind == qel::ImportKind::Windows) {
      findings.Ok("imports " + dll + " (Windows)");
    } else if (kind == qel::ImportKind::CompilerRuntime && !FileExists(qel::DirectoryPart(path) + dll)) {
      findings.Fail("imports " + dll + ", which a station lacks; link the run-time statically " +
                    "(-static-libgcc -static-libstdc++ -static)");
    } else if (FileExists(qel::DirectoryPart(path) + dll)) {
      beside.push_back(qel::DirectoryPart(path) + dll);
      findings.Ok("imports " + dll + ", which lies beside it: it must lie beside the plug-in in the station's "
                  "local library folder too (qel_dev copies only the plug-in itself there)");
    } else {
      findings.Fail("imports " + dll + ", which is neither beside it nor a Windows DLL: a station cannot load "
                    "it (error 14); put " + dll + " beside the plug-in, or link it statically");
    }
  }
  return beside;
}

// A new folder under the temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder() {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    for (unsigned attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      std::string candidate = std::string(temp) + "qelstation-check-" +
                              std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt) + "\\";
      if (CreateDirectoryA(candidate.c_str(), nullptr)) path_ = candidate;
    }
  }
  ~ScratchFolder() {
    if (path_.empty()) return;
    std::string from = path_.substr(0, path_.size() - 1);
    from.push_back('\0');  // the shell wants a list ended by two NULs
    SHFILEOPSTRUCTA remove{};
    remove.wFunc = FO_DELETE;
    remove.pFrom = from.c_str();
    remove.fFlags = FOF_NO_UI;
    SHFileOperationA(&remove);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return path_; }  // "" when none could be made

 private:
  std::string path_;
};

// Copies the files into the scratch folder under their own names; false when one fails.
bool CopyInto(const ScratchFolder& scratch, const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    if (!CopyFileA(file.c_str(), (scratch.Path() + qel::FileNamePart(file)).c_str(), FALSE)) return false;
  }
  return true;
}

// "terminate called after throwing an instance of 'std::runtime_error'" and its what():
// the C++ run-time's last words before abort().
std::string UncaughtException(const std::vector<std::string>& output) {
  const std::string marker = "terminate called after throwing an instance of ";
  for (size_t i = 0; i < output.size(); ++i) {
    if (output[i].compare(0, marker.size(), marker) != 0) continue;
    std::string text = output[i].substr(marker.size());
    if (i + 1 < output.size() && output[i + 1].find("what():") != std::string::npos) {
      text += ", " + OneLine(output[i + 1]);
    }
    return text;
  }
  return "";
}

bool Mentions(const std::vector<std::string>& output, const std::string& text) {
  for (const std::string& line : output) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

// A call as a finding names it: start-up and clean-up by what runs in them.
std::string CallWords(const std::string& call) {
  if (call == "LoadLibrary") return "its start-up (DllMain at process attach, static constructors)";
  if (call == "FreeLibrary") return "its clean-up (DllMain at process detach, static destructors)";
  return call;
}

// What more to say of an exception, where it has a usual cause.
std::string ExceptionHint(unsigned long code) {
  if (code == 0xC00000FD) return ": a recursion without end, or too large an array on the stack";
  return "";
}

std::string ExitCodeText(unsigned long exitCode) {
  char code[16];
  std::snprintf(code, sizeof code, exitCode < 0x10000 ? "%lu" : "0x%08lX", exitCode);
  return code;
}

// What ended the child in the open call, in words.
std::string EndCause(const CycleReport& report, const SupervisedRun& child) {
  const std::string code = ExitCodeText(child.exitCode);
  const std::string call = CallWords(report.openCall);
  switch (report.end) {
    case ChildEnd::kCrash:
      return ExceptionName(report.exceptionCode) + " in " + call + " (at " + report.crashWhere + ")" +
             ExceptionHint(report.exceptionCode);
    case ChildEnd::kAbort: {
      std::string exception = UncaughtException(report.output);
      if (!exception.empty()) {
        return "uncaught C++ exception (abort) in " + call + ": " + exception +
               "; no exception may leave an entry point: catch it inside the plug-in";
      }
      if (Mentions(report.output, "terminate called")) return "std::terminate (abort) in " + call;
      return "called abort in " + call;
    }
    case ChildEnd::kExit:
      return "called exit in " + call + " (exit code " + code + "), which ends the station's process";
    case ChildEnd::kUnknown:
      break;
  }
  // A fault that ended the process before its crash could be reported (a stack used up).
  if (!report.faults.empty() && report.faults.back().call == report.openCall &&
      (report.faults.back().code & 0x20000000u) == 0) {
    const CycleFault& fault = report.faults.back();
    return ExceptionName(fault.code) + " in " + call + " (at " + fault.where + ")" + ExceptionHint(fault.code) +
           ", which ended the process";
  }
  if (child.exitCode == kExitOutOfMemory && Mentions(report.output, "qel_dev: out of memory")) {
    return "out of memory in " + call + ": qel_dev could not get a block the plug-in asked for and " +
           "ended the process (exit code " + code + ")";
  }
  if (child.exitCode >= 0xC0000000) {
    return ExceptionName(child.exitCode) + " in " + call + ", which ended the process";
  }
  if (child.exitCode == kExitCycleChannelLost && !report.exiting) {
    return "closed the check's report channel in " + call + " (a handle it did not open), and nothing the " +
           "child saw after it could reach the check";
  }
  if (report.exiting) {
    return "called ExitProcess in " + call + " (exit code " + code + "), which ends the station's process";
  }
  return "the process was ended in " + call + " without its exit running (TerminateProcess, exit code " + code +
         "), which ends the station's process as abruptly";
}

// In which of the cycles, for a verdict.
std::string Where(const CycleReport& report) {
  return report.cycle > 1 ? " (cycle " + std::to_string(report.cycle) + ")" : "";
}

// For --json: every call's cluster as the child saw it, each cycle's figures and the
// faults raised in the plug-in.
void RecordCycle(const CycleReport& report, const SupervisedRun& child, JsonReport& json) {
  for (const CallCluster& call : report.clusters) {
    json.Add("calls", {{"call", call.call},
                       {"status", call.status},
                       {"code", call.code},
                       {"message", call.message},
                       {"fatal_code", 0}});
  }
  for (const CycleFootprint& footprint : report.footprints) {
    json.Add("cycles", {{"cycle", footprint.cycle},
                        {"tls_probe", footprint.figures.tlsProbe},
                        {"private_bytes", footprint.figures.committedBytes},
                        {"handles", footprint.figures.handles},
                        {"threads", footprint.figures.liveThreads},
                        {"heap_bytes", footprint.heapBytes}});
  }
  for (const CycleFault& fault : report.faults) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", fault.code);
    json.Add("faults", {{"code", code},
                        {"name", ExceptionName(fault.code)},
                        {"call", fault.call},
                        {"where", fault.where},
                        {"thread", fault.mainThread ? "main" : "other"},
                        {"cycle", fault.cycle}});
  }
  json.Document()["channel"] = {{"records", child.records.size()}, {"forged_bytes", child.forgedBytes}};
}

// Bytes on the report channel that the child did not send: the plug-in found the channel
// and wrote to it to fool the check.
void JudgeChannel(const SupervisedRun& child, Findings& findings) {
  if (child.forgedBytes == 0) return;
  findings.Fail("cycle: " + std::to_string(child.forgedBytes) + " bytes on the child's report channel were not " +
                "sent by the check (after its record " + std::to_string(child.recordsBeforeForgery) + ", starting '" +
                child.forgedSample + "'): code in the child process, the plug-in's, wrote to the channel to pass " +
                "for the check");
}

// Each fault raised in the plug-in's code that its crash does not already name: one
// finding per kind and place.
void JudgeFaults(const CycleReport& report, Findings& findings) {
  std::vector<std::string> said;
  for (const CycleFault& fault : report.faults) {
    const bool crashed = report.end == ChildEnd::kCrash && fault.code == report.exceptionCode &&
                         fault.where == report.crashWhere;
    const bool ended = !report.finished && report.end == ChildEnd::kUnknown && &fault == &report.faults.back();
    if (crashed || ended) continue;
    const std::string key = std::to_string(fault.code) + fault.where + fault.call;
    if (std::find(said.begin(), said.end(), key) != said.end()) continue;
    said.push_back(key);
    const std::string when = fault.call.empty() ? std::string("between entry points") : "in " + CallWords(fault.call);
    const std::string thread = fault.mainThread ? "" : ", on a thread of the plug-in's";
    const std::string cycle = fault.cycle > 1 ? " (cycle " + std::to_string(fault.cycle) + ")" : "";
    char code[16];
    std::snprintf(code, sizeof code, "0x%08lX", fault.code);
    if ((fault.code & 0x20000000u) != 0) {
      findings.Note("cycle: software exception " + std::string(code) + " raised " + when + " (at " + fault.where +
                    ")" + thread + cycle + ", and caught");
      continue;
    }
    findings.Fail("cycle: " + ExceptionName(fault.code) + " raised " + when + " (at " + fault.where + ")" + thread +
                  cycle + ExceptionHint(fault.code) + ", though something caught it and the cycle went on: a " +
                  "station meets the same fault, and whatever swallowed it may not be there");
  }
}

// The child's findings as its own, and a child that did not finish as a failure that
// names the call it ended or hung in.
void JudgeCycle(const SupervisedRun& child, const CycleReport& report, const Options& options, Findings& findings,
                Console& console) {
  if (JsonReport* json = console.Report()) RecordCycle(report, child, *json);
  for (const std::string& line : report.findings) findings.Relay(line);
  JudgeFootprints(report.footprints, findings);
  JudgeChannel(child, findings);
  JudgeFaults(report, findings);
  if (report.finished && !child.timedOut) {
    // Past its verdict the child only ends: any other code came from code of the plug-in's.
    if (!report.stopped && child.exitCode > kExitError) {
      findings.Fail("cycle: the child process ended with code " + ExitCodeText(child.exitCode) + " after the " +
                    "cycles finished: code of the plug-in ran at the process's exit (a thread or handler it left)");
    }
    return;
  }
  if (child.timedOut) {
    const std::string seconds = std::to_string(options.timeoutSeconds) + " s";
    findings.Fail(report.openCall.empty()
                      ? "cycle: hung after " + seconds + ", between entry points"
                      : "cycle: hung in " + CallWords(report.openCall) + " after " + seconds + Where(report) +
                            ": it waits for something that does not come, or in a message box");
    return;
  }
  if (report.openCall.empty() && report.end == ChildEnd::kCrash) {
    findings.Fail("cycle: " + ExceptionName(report.exceptionCode) + " outside any entry point (at " +
                  report.crashWhere + ")" + Where(report) +
                  ": code of the plug-in ran after it returned, from a thread or callback it left behind");
    return;
  }
  if (report.openCall.empty()) {
    findings.Fail("cycle: the child process ended with code " + ExitCodeText(child.exitCode) + " between entry " +
                  "points, before the cycle finished" + (report.exiting ? "" : ", without its exit running " +
                  std::string("(TerminateProcess)")));
    return;
  }
  findings.Fail("cycle: " + EndCause(report, child) + Where(report));
  // Its last words, which often say why.
  const size_t shown = 20;
  size_t first = report.output.size() > shown ? report.output.size() - shown : 0;
  for (size_t i = first; i < report.output.size(); ++i) findings.Note("cycle: the plug-in printed: " + report.output[i]);
}

// The cycle in a child process on a station of its own: this program, qel_dev.dll, the
// plug-in and what lies beside it in a scratch folder with no qel_dev.rsc, so nothing
// touches the real station.
void RunCycle(const std::vector<std::string>& files, const std::string& device, const Options& options,
              Findings& findings, Console& console) {
  ScratchFolder scratch;
  const std::string program = scratch.Path() + "qelstation.exe";
  if (scratch.Path().empty() || !CopyFileA(qel::ModulePath(nullptr).c_str(), program.c_str(), FALSE) ||
      !CopyFileA(CommonDLL_FileName(true).CStr(), (scratch.Path() + qel::kLibraryFileName).c_str(), FALSE) ||
      !CopyInto(scratch, files)) {
    findings.Fail("cycle: cannot make a scratch station in the temporary folder");
    return;
  }
  std::vector<std::string> arguments = {"plugin-cycle", qel::FileNamePart(files[0]), "--options",
                                        options.pluginOptions, "--cycles", std::to_string(options.cycles)};
  if (!device.empty()) arguments.insert(arguments.end(), {"--device", qel::FileNamePart(device)});
  // The time-out is for one call: the child reports at every call.
  SupervisedRun child = RunSupervised(program, arguments, scratch.Path(),
                                      static_cast<unsigned long>(options.timeoutSeconds) * 1000);
  if (!child.started) {
    findings.Fail("cycle: " + child.problem);
    return;
  }
  JudgeCycle(child, ReadCycleReport(child.records, child.output), options, findings, console);
}

// The checks that need only the file. Returns what the cycle needs beside the file
// itself, in *beside, whether the station's qel_dev.dll has all it imports, in *loadable,
// and whether it has a start entry point under a plain name.
bool CheckFile(const std::string& path, const std::vector<unsigned char>& bytes, const PluginInterface* wanted,
               Findings& findings, std::vector<std::string>* beside, bool* loadable) {
  PeImage image = ReadPeImage(bytes);
  if (!image.valid) {
    findings.Fail(image.problem);
    return false;
  }
  if (image.is64Bit) findings.Fail("a 64-bit module, which a 32-bit LabVIEW station cannot load");
  if (!image.isDll) findings.Fail("not a DLL (an executable?)");

  const std::vector<const PluginInterface*> contracts = InterfacesOf(image);
  bool startable = false;
  if (contracts.empty()) {
    findings.Fail("implements neither interface: it exports neither VerifyControllerConnected "
                  "(controller) nor LibraryInitilize (device)");
  }
  bool wantedFound = wanted == nullptr;
  for (const PluginInterface* contract : contracts) {
    findings.Ok(std::string("implements the ") + contract->kind + " interface");
    CheckEntryPoints(*contract, image, findings);
    startable = startable || Exports(image.exports, contract->startName);
    wantedFound = wantedFound || contract == wanted;
  }
  if (!wantedFound && !contracts.empty()) {
    findings.Fail(std::string("--device: a ") + wanted->kind + " library is needed here, and this is none");
  }
  CheckVersionResource(path, findings);
  *beside = CheckImports(path, image, findings, loadable);
  return startable && !image.is64Bit && wantedFound;
}

}  // namespace

ExitStatus CheckPlugin(const std::string& file, const std::string& device, const Options& options,
                       Console& console) {
  std::vector<std::string> paths = {file};
  if (!device.empty()) paths.push_back(device);
  std::vector<std::vector<unsigned char>> contents(paths.size());
  for (size_t i = 0; i < paths.size(); ++i) {
    if (!ReadWholeFile(paths[i], &contents[i])) {
      console.Fault("cannot read '%s'", paths[i].c_str());
      return kExitError;
    }
  }
  Findings findings(console);
  std::vector<std::string> files = paths;
  bool startable = true, loadable = true;
  for (size_t i = 0; i < paths.size(); ++i) {
    console.Line("checking %s", paths[i].c_str());
    if (JsonReport* json = console.Report()) json->Add("files", paths[i]);
    const PluginInterface* wanted = nullptr;
    if (!device.empty()) wanted = i == 0 ? &ControllerInterface() : &DeviceInterface();
    std::vector<std::string> beside;
    bool fileLoadable = true;
    startable = CheckFile(paths[i], contents[i], wanted, findings, &beside, &fileLoadable) && startable;
    loadable = loadable && fileLoadable;
    files.insert(files.end(), beside.begin(), beside.end());
  }
  if (!startable) {
    findings.Note("cycle: skipped, nothing to start under a plain name");
  } else if (!loadable) {
    findings.Note("cycle: skipped, as the station's qel_dev.dll could not load it");
  } else {
    RunCycle(files, device, options, findings, console);
  }
  return findings.Verdict();
}

ExitStatus RunCheckPlugin(const Options& options, Console& console) {
  return CheckPlugin(options.operands[0], options.device, options, console);
}

}  // namespace station
