// PluginCycle.cpp - plugin-cycle: load, start, exit and release one plug-in, in the
// child process that check-plugin runs on a scratch station.
#include <windows.h>

#include <cstdio>
#include <string>

#include "CommandFunctions.h"
#include "Findings.h"
#include "LVHost.h"
#include "PluginInterface.h"
#include "qel_dev.h"

namespace station {
namespace {

// A crash in the plug-in ends this child with a finding instead of a debugger or a dialog.
LONG WINAPI ReportCrash(EXCEPTION_POINTERS* exception) {
  std::printf("  FAIL  cycle: the plug-in crashed (exception 0x%08lX at address %p)\n",
              exception->ExceptionRecord->ExceptionCode, exception->ExceptionRecord->ExceptionAddress);
  std::fflush(stdout);
  ExitProcess(kExitCycleCrashed);
  return EXCEPTION_EXECUTE_HANDLER;
}

std::string WindowsMessage(DWORD code) {
  char text[512] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                 sizeof text, nullptr);
  return OneLine(text);
}

// The start entry point's cluster as a finding.
void StartOutcome(const char* name, const ErrorCluster& error, Findings& findings) {
  std::string code = std::to_string(error.Code());
  if (error.Status()) {
    findings.Fail(std::string("cycle: ") + name + " reported error " + code + ": " + error.Source().CStr());
  } else if (error.Code() != 0) {
    findings.Warn(std::string("cycle: ") + name + " left warning " + code + ": " + error.Source().CStr());
  } else {
    findings.Ok(std::string("cycle: ") + name + " started it, no error");
  }
}

// The entry point of a descriptor from PluginInterface.h, with its own type; null when
// the module lacks it.
template <typename Entry>
typename Entry::Function* Find(HMODULE module) {
  return EntryPointAs<typename Entry::Function>(GetProcAddress(module, Entry::Name));
}

template <typename Exit>
void CallExit(HMODULE module, bool started, const ErrorCluster& start, Findings& findings) {
  if (!started) return;
  const char* name = Exit::Name;
  auto* exit = Find<Exit>(module);
  if (start.Status()) {
    findings.Note(std::string("cycle: ") + name + " not called, as the start failed");
  } else if (exit != nullptr) {
    exit();
    findings.Ok(std::string("cycle: ") + name + " returned");
  }
}

}  // namespace

ExitStatus RunPluginCycle(const Options& options, Console& console) {
  SetUnhandledExceptionFilter(ReportCrash);
  Findings findings(console);
  char fullPath[MAX_PATH];
  GetFullPathNameA(options.operands[0].c_str(), MAX_PATH, fullPath, nullptr);
  const size_t handlesBefore = lvhost::LiveHandles();

  HMODULE module = LoadLibraryA(fullPath);
  if (module == nullptr) {
    DWORD code = GetLastError();
    findings.Fail("cycle: Windows cannot load it (error " + std::to_string(code) + ": " +
                  WindowsMessage(code) + ")");
    return findings.Verdict();
  }
  findings.Ok("cycle: loaded");
  // A library of both kinds starts as a controller, then as a device, and exits the other
  // way round, as qel_dev runs them.
  auto* verify = Find<EntryPoints::VerifyControllerConnected>(module);
  auto* initialize = Find<EntryPoints::LibraryInitilize>(module);
  ErrorCluster controller, device;
  if (verify != nullptr) {
    verify(&controller, TString(options.pluginOptions.c_str()), 0);
    StartOutcome(EntryPoints::VerifyControllerConnected::Name, controller, findings);
  }
  if (initialize != nullptr && !controller.Status()) {
    TString text;
    initialize(&device, &text, TString(options.pluginOptions.c_str()), 0);
    StartOutcome(EntryPoints::LibraryInitilize::Name, device, findings);
    if (!text.IsEmpty()) findings.Note(std::string("cycle: LibraryInitilize wrote '") + text.CStr() + "'");
  }
  // As qel_dev does: a library whose start failed is released without its exit.
  CallExit<EntryPoints::LibraryExit>(module, initialize != nullptr && !controller.Status(), device, findings);
  CallExit<EntryPoints::ControllerExit>(module, verify != nullptr, controller, findings);
  if (FreeLibrary(module)) {
    findings.Ok("cycle: released");
  } else {
    findings.Fail("cycle: FreeLibrary failed (error " + std::to_string(GetLastError()) + ")");
  }
  const size_t handlesAfter = lvhost::LiveHandles();
  std::string counts = std::to_string(handlesBefore) + " before, " + std::to_string(handlesAfter) + " after";
  if (handlesAfter == handlesBefore) {
    findings.Ok("cycle: live LabVIEW handles " + counts);
  } else {
    findings.Fail("cycle: live LabVIEW handles " + counts + ": the plug-in leaves handles behind");
  }
  findings.Ok("cycle: finished");
  return findings.Verdict();
}

}  // namespace station
