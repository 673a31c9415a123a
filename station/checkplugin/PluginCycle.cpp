// PluginCycle.cpp - plugin-cycle: every entry point of a plug-in (or of a controller and
// its device library) called as qel_dev calls them, in the child process that
// check-plugin runs on a scratch station. Each call is announced before it is made, so
// whatever ends this process, check-plugin names the call.
#include <windows.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

#include "CommandFunctions.h"
#include "CrashReport.h"
#include "CycleFootprints.h"
#include "CycleReport.h"
#include "Findings.h"
#include "LVHost.h"
#include "LibraryEntry.h"
#include "PathParts.h"
#include "PluginInterface.h"
#include "StackCheckedCall.h"
#include "qel_dev.h"

namespace station {
namespace {

// The entry point of a descriptor from PluginInterface.h, with its own type; null when
// the module lacks it.
template <typename Entry>
typename Entry::Function* Find(HMODULE module) {
  return EntryPointAs<typename Entry::Function>(GetProcAddress(module, Entry::Name));
}

// The entry point being called, for exit() caught by the handler below.
const char* g_openCall = nullptr;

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
  if (g_openCall != nullptr) ReportExit();
}

std::string WindowsMessage(DWORD code) {
  char text[512] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 sizeof text, nullptr);
  return OneLine(text);
}

// A text as the author wrote it, line ends shown.
std::string Shown(const TString& text) {
  std::string shown;
  for (const char* c = text.CStr(); *c != '\0'; ++c) {
    if (*c == '\n') {
      shown += "\\n";
    } else if (*c == '\r') {
      shown += "\\r";
    } else {
      shown += *c;
    }
  }
  return "'" + shown + "'";
}

// The calls of one cycle, each announced, measured and judged.
class CycleCalls {
 public:
  CycleCalls(Findings& findings, int cycle, int cycles)
      : findings_(findings), label_(cycle == 1 ? std::string("cycle") : "cycle " + std::to_string(cycle) + " of " +
                                                                            std::to_string(cycles)) {}

  const std::string& Label() const { return label_; }
  Findings& Found() { return findings_; }

  // Calls the entry point of a descriptor from PluginInterface.h (found with Find).
  template <typename Entry, typename... Args>
  auto Call(typename Entry::Function* entry, Args&&... args) {
    const char* name = Entry::Name;
    Enter(name);
    if constexpr (std::is_void_v<std::invoke_result_t<typename Entry::Function*, Args...>>) {
      StackChecked(entry)(std::forward<Args>(args)...);
      Returned(name);
    } else {
      auto result = StackChecked(entry)(std::forward<Args>(args)...);
      Returned(name);
      return result;
    }
  }

  // Loading and releasing run the library's start-up and clean-up: named like calls.
  HMODULE Load(const std::string& path) {
    Enter("LoadLibrary");
    // As qel_dev loads plug-ins: their own folder first for their imports.
    HMODULE module = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    DWORD code = GetLastError();
    ReportReturned("LoadLibrary");
    g_openCall = nullptr;
    if (module == nullptr) {
      findings_.Fail(label_ + ": Windows cannot load " + qel::FileNamePart(path) + " (error " + std::to_string(code) +
                     ": " + WindowsMessage(code) + ")");
    } else {
      findings_.Ok(label_ + ": loaded " + qel::FileNamePart(path));
    }
    return module;
  }

  void Release(HMODULE module, const std::string& path) {
    Enter("FreeLibrary");
    BOOL released = FreeLibrary(module);
    DWORD code = GetLastError();
    ReportReturned("FreeLibrary");
    g_openCall = nullptr;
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
    ReportEntering(name);
    g_openCall = name;
  }

  void Returned(const char* name) {
    ReportReturned(name);
    g_openCall = nullptr;
    long removed = StackBytesRemovedByLastCall();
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
  }

  Findings& findings_;
  std::string label_;
};

// Whether a library entry's file name (its folder dropped, as qel_dev drops it) names the
// file at path.
bool SameFileName(const std::string& named, const std::string& path) {
  return lstrcmpiA(named.c_str(), qel::FileNamePart(path).c_str()) == 0;
}

// The device part: started with options, asked for its version text, told to exit. Returns
// whether it started, so that its exit was called.
void RunDevice(CycleCalls& calls, HMODULE module, const TString& options) {
  auto initialize = Find<EntryPoints::LibraryInitilize>(module);
  if (initialize == nullptr) return;
  ErrorCluster device;
  TString text;
  calls.Call<EntryPoints::LibraryInitilize>(initialize, &device, &text, TString(options), 0ul);
  calls.Outcome(EntryPoints::LibraryInitilize::Name, device, "started it, no error");
  if (!text.IsEmpty()) calls.Found().Note(calls.Label() + ": LibraryInitilize wrote " + Shown(text));
  if (device.Status()) {
    // As qel_dev does: a library whose start failed is released without its exit.
    calls.Found().Note(calls.Label() + ": LibraryExit not called, as the start failed");
    return;
  }
  if (auto version = Find<EntryPoints::DeviceSpecificVersionInfo>(module)) {
    TString versionText;
    calls.Call<EntryPoints::DeviceSpecificVersionInfo>(version, &versionText);
    calls.VersionText(EntryPoints::DeviceSpecificVersionInfo::Name, versionText);
  }
  if (auto exit = Find<EntryPoints::LibraryExit>(module)) {
    calls.Call<EntryPoints::LibraryExit>(exit);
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
    calls.Call<EntryPoints::VerifyControllerConnected>(verify, &controller, TString(options), 0ul);
    calls.Outcome(EntryPoints::VerifyControllerConnected::Name, controller, "started it, no error");
    controllerStarted = !controller.Status();
  }
  if (controllerStarted) {
    if (auto object = Find<EntryPoints::ControllerObjectPointer>(module)) {
      ErrorCluster scratch;  // qel_dev asks with a scratch cluster and keeps only the pointer
      void* tools = calls.Call<EntryPoints::ControllerObjectPointer>(object, &scratch, TString("DebugTools"));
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
      calls.Call<EntryPoints::ID_Device>(identify, &error, &deviceEntry);
      calls.Outcome(EntryPoints::ID_Device::Name, error, "named " + Shown(deviceEntry));
      if (!error.Status() && deviceEntry.IsEmpty()) {
        calls.Found().Fail(calls.Label() + ": ID_Device named no device library: the station has nothing to load after it");
      }
    }
    if (auto version = Find<EntryPoints::ControllerVersionInfo>(module)) {
      TString text;
      calls.Call<EntryPoints::ControllerVersionInfo>(version, &text);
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
      calls.Call<EntryPoints::ControllerExit>(exit);
      calls.Found().Ok(calls.Label() + ": ControllerExit returned");
    }
  } else if (verify != nullptr) {
    calls.Found().Note(calls.Label() + ": ControllerExit not called, as the start failed");
  }
  calls.Release(module, plugin);
}

std::string FullPath(const std::string& path) {
  char full[MAX_PATH];
  DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
  return length == 0 || length >= MAX_PATH ? path : std::string(full, length);
}

}  // namespace

ExitStatus RunPluginCycle(const Options& options, Console& console) {
  if (!OpenCycleReport(options.cycleReport)) {
    console.Problem("cannot write the cycle's report '%s'", options.cycleReport.c_str());
    return kExitError;
  }
  ReportCrashesThrough(OnCrash);
  std::signal(SIGABRT, OnAbort);
  std::atexit(OnExit);
  Console report(CycleReportStream(), console.Err(), false);
  Findings findings(report);
  const std::string plugin = FullPath(options.operands[0]);
  const std::string device = options.device.empty() ? "" : FullPath(options.device);
  const TString pluginOptions(options.pluginOptions.c_str());

  const size_t handlesBefore = lvhost::LiveHandles();
  for (int cycle = 1; cycle <= kCheckCycles; ++cycle) {
    // The first cycle shows every call; the others only what goes wrong in them.
    findings.SetQuiet(cycle > 1);
    const int failuresBefore = findings.Failures();
    ReportCycle(cycle);
    CycleCalls calls(findings, cycle, kCheckCycles);
    RunCycle(calls, plugin, device, pluginOptions);
    ReportFootprint(cycle, qel::MeasureProcessFootprint());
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
