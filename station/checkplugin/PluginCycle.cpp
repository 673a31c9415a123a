// PluginCycle.cpp - plugin-cycle: every entry point of a plug-in (or of a controller and
// its device library) called as qel_dev calls them, in the child process that
// check-plugin runs on a scratch station. Each call is announced before it is made, so
// whatever ends this process, check-plugin names the call; after each call the stack,
// the caller's frame, the floating-point unit, the heaps and qel_dev's blocks are
// checked, so a fault that ends nothing is named too. Everything reaches check-plugin
// through the report channel alone (ChildChannel.h).
#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "CommandFunctions.h"
#include "CrashReport.h"
#include "CycleFootprints.h"
#include "CycleReport.h"
#include "Findings.h"
#include "FirstChanceFaults.h"
#include "HeapChecks.h"
#include "LVHost.h"
#include "LibraryEntry.h"
#include "PathParts.h"
#include "PluginInterface.h"
#include "StackCheckedCall.h"
#include "StationChoice.h"
#include "qel_dev.h"

namespace station {
namespace {

// The entry point of a descriptor from PluginInterface.h, with its own type; null when
// the module lacks it.
template <typename Entry>
typename Entry::Function* Find(HMODULE module) {
  return EntryPointAs<typename Entry::Function>(GetProcAddress(module, Entry::Name));
}

// Each entry point's declaration as PluginExports.h gives it, for the findings that name
// a wrong one.
struct Declaration {
  const char* name;
  const char* result;
  const char* parameters;
};
const Declaration kDeclarations[] = {
#define QEL_DEV_ENTRY_POINT(kind, name, presence, result, parameters, caller, step) {#name, #result, #parameters},
#include "PluginEntryPoints.def"
};

const Declaration* DeclarationOf(const char* name) {
  for (const Declaration& declaration : kDeclarations) {
    if (std::strcmp(declaration.name, name) == 0) return &declaration;
  }
  return nullptr;
}

// A TString parameter is passed as the address of the caller's copy; the check passes
// its own, which it can look at after the call.
template <typename T>
using Passed = std::conditional_t<std::is_same_v<T, TString>, TString*, T>;

template <typename Result, typename... Parameters>
auto WithTextsByAddress(Result (*entry)(Parameters...)) {
  return reinterpret_cast<Result (*)(Passed<Parameters>...)>(reinterpret_cast<void (*)()>(entry));
}

// A crash ends this child with the exception named instead of a debugger or a dialog.
void OnCrash(const CrashSite& site) {
  ReportCrash(site.code, site.ShortPlace());
  ExitProcess(kExitCycleCrashed);
}

// abort() (also what an exception that leaves a module ends in) through the one C
// run-time that every module here shares.
void OnAbort(int) {
  ReportAbort();
  ExitProcess(kExitCycleCrashed);
}

void OnExit() {
  if (OpenCall() != nullptr) ReportExit();
}

// The process's exit runs the main thread's fiber-local-storage callbacks; TerminateProcess
// runs nothing, so a child that ends without this record was ended from outside its exit.
void WINAPI OnProcessExit(void*) { ReportExiting(); }

// After a fault that leaves the process unfit to go on (a damaged heap, a freed block of
// qel_dev's): the findings are sent, and the process ends without running anything more.
[[noreturn]] void Stop() {
  ReportStopped();
  TerminateProcess(GetCurrentProcess(), kExitCycleCrashed);
  for (;;) Sleep(INFINITE);
}

std::string WindowsMessage(DWORD code) {
  char text[512] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 sizeof text, nullptr);
  return OneLine(text);
}

// A text as the author wrote it, line ends shown.
std::string Shown(const std::string& text) {
  std::string shown;
  for (char c : text) {
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else {
      shown += c;
    }
  }
  return "'" + shown + "'";
}
std::string Shown(const TString& text) { return Shown(std::string(text.CStr())); }

std::string Hex(unsigned long value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*lX", digits, value);
  return text;
}

// Loading and releasing, as C functions the stack-checked call can make: start-up and
// clean-up are checked as entry points are.
HMODULE LoadPlugin(const char* path) {
  // As qel_dev loads plug-ins: their own folder first for their imports.
  return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}
BOOL ReleasePlugin(HMODULE module) { return FreeLibrary(module); }

// The calls of one cycle, each announced, measured and judged.
class CycleCalls {
 public:
  CycleCalls(Findings& findings, int cycle, int cycles)
      : findings_(findings), label_(cycle == 1 ? std::string("cycle") : "cycle " + std::to_string(cycle) + " of " +
                                                                            std::to_string(cycles)) {}

  const std::string& Label() const { return label_; }
  Findings& Found() { return findings_; }

  // Calls the entry point of a descriptor from PluginInterface.h (found with Find); a
  // TString parameter is given as the address of the check's own TString. The TStrings
  // in watched are qel_dev's blocks that the plug-in is handed for the call.
  template <typename Entry, typename... Args>
  auto Call(typename Entry::Function* entry, const std::vector<BlockWatch::Watched>& watched, Args&&... args) {
    const char* name = Entry::Name;
    Enter(name);
    BlockWatch::Watch(watched);
    auto checked = StackChecked(WithTextsByAddress(entry));
    if constexpr (std::is_void_v<std::invoke_result_t<decltype(checked), Args...>>) {
      checked(std::forward<Args>(args)...);
      Returned(name);
    } else {
      auto result = checked(std::forward<Args>(args)...);
      Returned(name);
      return result;
    }
  }

  // Loading and releasing run the library's start-up and clean-up: named like calls.
  HMODULE Load(const std::string& path) {
    Enter("LoadLibrary");
    HMODULE module = StackChecked(&LoadPlugin)(path.c_str());
    DWORD code = GetLastError();
    Returned("LoadLibrary");
    if (module == nullptr) {
      findings_.Fail(label_ + ": Windows cannot load " + qel::FileNamePart(path) + " (error " + std::to_string(code) +
                     ": " + WindowsMessage(code) + ")");
    } else {
      AddPluginImage(module);
      BlockWatch::Route(module);
      findings_.Ok(label_ + ": loaded " + qel::FileNamePart(path));
    }
    return module;
  }

  void Release(HMODULE module, const std::string& path) {
    Enter("FreeLibrary");
    BOOL released = StackChecked(&ReleasePlugin)(module);
    DWORD code = GetLastError();
    Returned("FreeLibrary");
    if (GetModuleHandleA(qel::FileNamePart(path).c_str()) != module) ForgetPluginImage(module);
    if (released) {
      findings_.Ok(label_ + ": released " + qel::FileNamePart(path));
    } else {
      findings_.Fail(label_ + ": FreeLibrary failed on " + qel::FileNamePart(path) + " (error " + std::to_string(code) + ")");
    }
  }

  // A start or query entry point's cluster: an error fails, a warning warns.
  void Outcome(const char* name, const ErrorCluster& error, const std::string& okText) {
    ReportCluster(name, error);
    const std::string code = std::to_string(error.Code());
    if (error.Status()) {
      findings_.Fail(label_ + ": " + name + " reported error " + code + ": " + error.Source().CStr());
    } else if (error.Code() != 0) {
      findings_.Warn(label_ + ": " + name + " left warning " + code + ": " + error.Source().CStr());
    } else {
      findings_.Ok(label_ + ": " + name + " " + okText);
    }
  }

  // A version text: shown with its line ends, since the report joins texts as they are.
  void VersionText(const char* name, const TString& text) {
    if (text.IsEmpty()) {
      findings_.Note(label_ + ": " + name + " wrote nothing");
    } else if (text.CStr()[text.Length() - 1] != '\n') {
      findings_.Note(label_ + ": " + name + " wrote " + Shown(text) +
                     ", without a final line feed: the version report goes on on the same line");
    } else {
      findings_.Ok(label_ + ": " + name + " wrote " + Shown(text));
    }
  }

 private:
  void Enter(const char* name) {
    WatchFirstChanceFaults();
    ReportEntering(name);
    SetOpenCall(name);
  }

  void Returned(const char* name) {
    const CallTraces traces = LastCallTraces();
    if (traces.x87ValuesLeft > 0 || traces.x87ControlAfter != traces.x87ControlBefore ||
        traces.mxcsrAfter != traces.mxcsrBefore) {
      RestoreFloatingPointState();  // before anything here computes with it
    }
    ReportReturned(name);
    SetOpenCall(nullptr);
    // First what touches only the check's own blocks: past a write beyond one, the heap
    // may not bear a walk.
    const std::string overrun = BlockWatch::Overrun();
    if (!overrun.empty()) {
      findings_.Fail(label_ + ": " + name + " wrote past the end of " + overrun + ", a block of qel_dev's " +
                     "(found by the check, before any crash): on a station that write damages the heap, and the " +
                     "station crashes later, anywhere; write no more than the text's Length()");
      Stop();
    }
    const std::string misuse = BlockWatch::Misuse();
    JudgeStack(name, traces);
    JudgeFloatingPoint(name, traces);
    if (!misuse.empty()) {
      findings_.Fail(label_ + ": " + name + " " + misuse + ": the block belonged to qel_dev, which frees it " +
                     "again later (a double free, which damages a station's heap); change a TString or an " +
                     "ErrorCluster only through its own members");
      Stop();
    }
    const std::string damaged = DamagedHeap();
    if (!damaged.empty()) {
      findings_.Fail(label_ + ": after " + name + ", " + damaged + " is damaged (HeapValidate fails; found by " +
                     "the check, before any crash): it wrote past the end of a block or freed one twice, and a " +
                     "station crashes later, anywhere");
      Stop();
    }
  }

  void JudgeStack(const char* name, const CallTraces& traces) {
    const Declaration* declaration = DeclarationOf(name);
    if (declaration == nullptr) return;  // loading and releasing: the loader's own stack
    long removed = traces.stackBytesRemoved;
    if (removed > 0) {
      findings_.Fail(label_ + ": " + name + " removed " + std::to_string(removed) +
                     " bytes of its own arguments from the stack: it is a __stdcall (callee-cleanup) function "
                     "exported under its plain name, and qel_dev calls it with the C convention, so every call "
                     "leaves the station's stack wrong; declare it without __stdcall (include PluginExports.h "
                     "and drop --kill-at or the .def alias)");
    } else if (removed < 0) {
      findings_.Fail(label_ + ": " + name + " left the stack pointer " + std::to_string(-removed) +
                     " bytes below where it was: it does not return as a C function does");
    }
    if (!traces.registersChanged.empty()) {
      findings_.Fail(label_ + ": " + name + " did not give back " + traces.registersChanged +
                     " as it found it, which a C function must: qel_dev's code around the call then computes "
                     "with wrong values; it is not a C function (another convention, or hand-written code)");
    }
    if (traces.guardWordsChanged > 0) {
      findings_.Fail(label_ + ": " + name + " wrote past its arguments, up to " +
                     std::to_string(traces.guardBytesReached) + " bytes above the " +
                     std::to_string(traces.argumentBytes) + " bytes qel_dev passes, into the caller's frame: " +
                     "its declaration has more parameters than " + declaration->result + " " + name +
                     declaration->parameters + "; declare it as PluginExports.h does");
    }
  }

  void JudgeFloatingPoint(const char* call, const CallTraces& traces) {
    const Declaration* declaration = DeclarationOf(call);
    const std::string name = declaration != nullptr ? std::string(call)
                             : std::strcmp(call, "LoadLibrary") == 0 ? std::string("its start-up (DllMain, static constructors)")
                                                                     : std::string("its clean-up (DllMain, static destructors)");
    const std::string declareIt = declaration != nullptr ? std::string(": declare it ") + declaration->result +
                                                               ", as PluginExports.h does"
                                                         : std::string();
    if (traces.x87ValuesLeft > 0) {
      findings_.Fail(label_ + ": " + name + " left " + std::to_string(traces.x87ValuesLeft) +
                     " value(s) on the x87 floating-point stack, which qel_dev never takes off: it returns a " +
                     "floating-point value" + declareIt + "; after eight such calls the station's floating-point " +
                     "results are NaN");
    }
    if (traces.x87ControlAfter != traces.x87ControlBefore) {
      findings_.Fail(label_ + ": " + name + " changed the x87 control word from " + Hex(traces.x87ControlBefore, 4) +
                     " to " + Hex(traces.x87ControlAfter, 4) + " and left it so: every later computation of the " +
                     "station's rounds or traps differently; put it back before returning");
    }
    if (traces.mxcsrAfter != traces.mxcsrBefore) {
      findings_.Fail(label_ + ": " + name + " changed the SSE control register (MXCSR) from " +
                     Hex(traces.mxcsrBefore, 4) + " to " + Hex(traces.mxcsrAfter, 4) + " and left it so: every " +
                     "later computation of the station's rounds or traps differently; put it back before returning");
    }
  }

  Findings& findings_;
  std::string label_;
};

// Whether a library entry's file name (its folder dropped, as qel_dev drops it) names the
// file at path.
bool SameFileName(const std::string& named, const std::string& path) {
  return lstrcmpiA(named.c_str(), qel::FileNamePart(path).c_str()) == 0;
}

// The longest file name Windows has, and the longest path its ANSI calls take.
const size_t kLongestFileName = 255;

// ID_Device's answer as the station takes it next: VerifyDeviceSpecificDllVersion and
// LoadDeviceLibrary keep the file name after the last folder, trimmed, and look for it in
// the station's local and released folders; what follows '|' are the device's options.
void JudgeDeviceEntry(CycleCalls& calls, const std::string& entry, const std::string& controller, HMODULE module) {
  const std::string& label = calls.Label();
  Findings& found = calls.Found();
  const qel::LibraryEntry named = qel::SplitLibraryEntry(entry);
  const std::string before = entry.substr(0, entry.find('|'));
  if (named.file.empty()) {
    found.Fail(label + ": ID_Device named " + Shown(entry) + ", which holds no file name: the station has no " +
               "device library to load (error 13 at the version check)");
    return;
  }
  if (named.file.size() > kLongestFileName) {
    found.Fail(label + ": ID_Device named a file of " + std::to_string(named.file.size()) + " characters; Windows " +
               "file names end at 255 and paths at 259, so the station's version check finds no such file " +
               "(error 13) and no device library is loaded");
    return;
  }
  if (qel::DirectoryEnd(before.c_str()) > 0 && before.find_first_not_of(' ') < qel::DirectoryEnd(before.c_str())) {
    found.Note(label + ": ID_Device named " + Shown(before) + " with folders: qel_dev drops them and takes " +
               named.file + " from the station's local library folder (copied from its released folder)");
  }
  for (unsigned char c : named.file) {
    if (c >= 0x20 && std::strchr("<>:\"|?*", c) == nullptr) continue;
    found.Fail(label + ": ID_Device named " + Shown(named.file) + ", which holds a character that no Windows file " +
               "name has: the station's version check finds no such file (error 13)");
    return;
  }
  if (named.file.find('.') == std::string::npos) {
    found.Fail(label + ": ID_Device named '" + named.file + "' without an extension: Windows would load '" +
               named.file + ".dll', but the station's version check looks for a file of exactly that name and " +
               "finds none (error 13); name the file with its .dll");
  }
  if (SameFileName(named.file, controller)) {
    if (Find<EntryPoints::LibraryInitilize>(module) == nullptr) {
      found.Fail(label + ": ID_Device named the controller itself ('" + named.file + "'): the station loads it " +
                 "as the device library, finds no LibraryInitilize in it and stops with error 12; name the " +
                 "device library");
    } else {
      found.Note(label + ": ID_Device named the controller itself ('" + named.file + "'), a library of both " +
                 "kinds: the station starts it as its own device library too");
    }
  }
}

// The device part: started with options, asked for its version text, told to exit.
void RunDevice(CycleCalls& calls, HMODULE module, const TString& options) {
  auto initialize = Find<EntryPoints::LibraryInitilize>(module);
  if (initialize == nullptr) return;
  ErrorCluster device;
  TString text;
  TString startOptions(options);
  calls.Call<EntryPoints::LibraryInitilize>(
      initialize,
      {{BlockWatch::TextOf(device), "the text of its ErrorCluster"},
       {&text, "the TString it was given to fill"},
       {&startOptions, "the options it was given"}},
      &device, &text, &startOptions, 0ul);
  calls.Outcome(EntryPoints::LibraryInitilize::Name, device, "started it, no error");
  if (!text.IsEmpty()) calls.Found().Note(calls.Label() + ": LibraryInitilize wrote " + Shown(text));
  if (device.Status()) {
    // As qel_dev does: a library whose start failed is released without its exit.
    calls.Found().Note(calls.Label() + ": LibraryExit not called, as the start failed");
    return;
  }
  if (auto version = Find<EntryPoints::DeviceSpecificVersionInfo>(module)) {
    TString versionText;
    calls.Call<EntryPoints::DeviceSpecificVersionInfo>(version, {{&versionText, "the TString it was given to fill"}},
                                                       &versionText);
    calls.VersionText(EntryPoints::DeviceSpecificVersionInfo::Name, versionText);
  }
  if (auto exit = Find<EntryPoints::LibraryExit>(module)) {
    calls.Call<EntryPoints::LibraryExit>(exit, {});
    calls.Found().Ok(calls.Label() + ": LibraryExit returned");
  }
}

// One cycle as a station runs it: load, start, every entry point, exit, release.
void RunCycle(CycleCalls& calls, const std::string& plugin, const std::string& devicePath, const TString& options) {
  HMODULE module = calls.Load(plugin);
  if (module == nullptr) return;
  auto verify = Find<EntryPoints::VerifyControllerConnected>(module);
  bool controllerStarted = false;
  if (verify == nullptr) {
    RunDevice(calls, module, options);
  } else {
    ErrorCluster controller;
    TString startOptions(options);
    calls.Call<EntryPoints::VerifyControllerConnected>(
        verify, {{BlockWatch::TextOf(controller), "the text of its ErrorCluster"}, {&startOptions, "the options it was given"}},
        &controller, &startOptions, 0ul);
    calls.Outcome(EntryPoints::VerifyControllerConnected::Name, controller, "started it, no error");
    controllerStarted = !controller.Status();
  }
  if (controllerStarted) {
    if (auto object = Find<EntryPoints::ControllerObjectPointer>(module)) {
      ErrorCluster scratch;  // qel_dev asks with a scratch cluster and keeps only the pointer
      TString objectName("DebugTools");
      void* tools = calls.Call<EntryPoints::ControllerObjectPointer>(
          object, {{BlockWatch::TextOf(scratch), "the text of its ErrorCluster"}, {&objectName, "the object name it was given"}},
          &scratch, &objectName);
      ReportCluster(EntryPoints::ControllerObjectPointer::Name, scratch);
      std::string cluster = scratch.Code() != 0 ? std::string(" and code ") + std::to_string(scratch.Code()) + " (" +
                                                      scratch.Source().CStr() + "), which qel_dev discards"
                                                : std::string();
      calls.Found().Note(calls.Label() + ": ControllerObjectPointer(\"DebugTools\") returned " +
                         (tools != nullptr ? "an object" : "null") + cluster);
    }
    TString deviceEntry;
    if (auto identify = Find<EntryPoints::ID_Device>(module)) {
      ErrorCluster error;
      calls.Call<EntryPoints::ID_Device>(
          identify, {{BlockWatch::TextOf(error), "the text of its ErrorCluster"}, {&deviceEntry, "the TString it was given to fill"}},
          &error, &deviceEntry);
      calls.Outcome(EntryPoints::ID_Device::Name, error, "named " + Shown(deviceEntry));
      if (!error.Status() && deviceEntry.IsEmpty()) {
        calls.Found().Fail(calls.Label() + ": ID_Device named no device library: the station has nothing to load after it");
      } else if (!error.Status()) {
        JudgeDeviceEntry(calls, deviceEntry.CStr(), plugin, module);
      }
    }
    if (auto version = Find<EntryPoints::ControllerVersionInfo>(module)) {
      TString text;
      calls.Call<EntryPoints::ControllerVersionInfo>(version, {{&text, "the TString it was given to fill"}}, &text);
      calls.VersionText(EntryPoints::ControllerVersionInfo::Name, text);
    }
    if (!devicePath.empty()) {
      // As qel_dev reads the entry: the file, and the options after '|'.
      const qel::LibraryEntry named = qel::SplitLibraryEntry(deviceEntry.CStr());
      if (!SameFileName(named.file, devicePath)) {
        calls.Found().Fail(calls.Label() + ": ID_Device named '" + named.file + "', not " +
                           qel::FileNamePart(devicePath) + " given with --device");
      } else if (HMODULE device = calls.Load(devicePath)) {
        RunDevice(calls, device, TString(named.options.c_str()));
        calls.Release(device, devicePath);
      }
    } else if (Find<EntryPoints::LibraryInitilize>(module) != nullptr) {
      // A library of both kinds starts as a controller, then as a device.
      RunDevice(calls, module, options);
    }
    if (auto exit = Find<EntryPoints::ControllerExit>(module)) {
      calls.Call<EntryPoints::ControllerExit>(exit, {});
      calls.Found().Ok(calls.Label() + ": ControllerExit returned");
    }
  } else if (verify != nullptr) {
    calls.Found().Note(calls.Label() + ": ControllerExit not called, as the start failed");
  }
  calls.Release(module, plugin);
}

}  // namespace

ExitStatus RunPluginCycle(const Options& options, Console& console) {
  std::string problem;
  if (!OpenCycleReport(&problem)) {
    console.Problem("%s", problem.c_str());
    return kExitUsage;
  }
  WatchFirstChanceFaults();
  ReportCrashesThrough(OnCrash);
  std::signal(SIGABRT, OnAbort);
  std::atexit(OnExit);
  const DWORD exitSlot = FlsAlloc(OnProcessExit);
  if (exitSlot != FLS_OUT_OF_INDEXES) FlsSetValue(exitSlot, reinterpret_cast<void*>(1));
  Findings findings(&ReportFinding);
  const std::string plugin = FullPath(options.operands[0]);
  const std::string device = options.device.empty() ? "" : FullPath(options.device);
  const TString pluginOptions(options.pluginOptions.c_str());  // qel_dev.dll is loaded from here on
  BlockWatch::TrackQelDev(GetModuleHandleA("qel_dev.dll"));
  const int cycles = options.cycles;

  const size_t handlesBefore = lvhost::LiveHandles();
  for (int cycle = 1; cycle <= cycles; ++cycle) {
    // The first cycle shows every call; the others only what goes wrong in them.
    findings.SetQuiet(cycle > 1);
    const int failuresBefore = findings.Failures();
    ReportCycle(cycle);
    CycleCalls calls(findings, cycle, cycles);
    RunCycle(calls, plugin, device, pluginOptions);
    ReportFootprint(cycle, qel::MeasureProcessFootprint(), HeapBytesInUse());
    if (cycle == 1) {
      const size_t handlesAfter = lvhost::LiveHandles();
      std::string counts = std::to_string(handlesBefore) + " before, " + std::to_string(handlesAfter) + " after";
      if (handlesAfter == handlesBefore) {
        findings.Ok("cycle: live LabVIEW handles " + counts);
      } else {
        findings.Fail("cycle: live LabVIEW handles " + counts + ": the plug-in leaves handles behind");
      }
    }
    if (findings.Failures() > failuresBefore) break;  // the next cycles would say it again
  }
  findings.SetQuiet(false);
  ReportFinished();
  findings.Ok("cycle: finished");
  return findings.Verdict();
}

}  // namespace station
