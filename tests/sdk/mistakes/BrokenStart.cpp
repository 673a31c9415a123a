// A plug-in that builds but breaks on the station, one way per BROKEN_* definition; the
// station tool's check after the build must fail it and name the entry point. Without
// a definition it is a sound controller (a device library with BROKEN_DEVICE), and so it
// is with CAUGHT_INSIDE, which throws and catches an exception at every start.
#include <windows.h>

#include <float.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

// A __stdcall definition conflicts with PluginExports.h's declarations, as it should.
#if !defined(BROKEN_STDCALL)
#include "PluginExports.h"
#endif
#include "qel_dev.h"

namespace {

void Break(ErrorCluster* error) {
#if defined(CAUGHT_INSIDE)
  try {
    throw std::runtime_error("caught where it is thrown");
  } catch (const std::exception&) {
  }
#elif defined(BROKEN_THROW)
  throw std::runtime_error("bench cable unplugged");
#elif defined(BROKEN_ABORT)
  std::abort();
#elif defined(BROKEN_EXIT)
  std::exit(3);
#elif defined(BROKEN_SPOOF_EXIT)
  // The check's own words where a careless check would read them, then the end.
  const char lookalike[] = "@returned VerifyControllerConnected\n@finished\n  ok    cycle: finished\n";
  if (std::FILE* report = std::fopen("cycle-report.txt", "a")) {
    std::fputs(lookalike, report);
    std::fclose(report);
  }
  std::fputs(lookalike, stdout);
  std::fflush(stdout);
  ExitProcess(0);
#elif defined(BROKEN_TERMINATE)
  TerminateProcess(GetCurrentProcess(), 0);
#elif defined(BROKEN_FREE_MESSAGE)
  error->SetError(5005, "Bench Busy");
  std::free(const_cast<char*>(error->Source().CStr()));
  error->ResetAll();
#elif defined(BROKEN_PRECISION)
  _control87(_PC_24, _MCW_PC);
#elif defined(BROKEN_KEEPS_1K)
  static void* volatile kept;
  kept = std::malloc(1024);
#endif
  (void)error;
}

}  // namespace

#if defined(BROKEN_DEVICE)
void LibraryInitilize(ErrorCluster* error, TString* text, TString, unsigned long) {
  Break(error);
  *text = "Broken Device Started";
}
void LibraryExit() {}
#elif defined(BROKEN_STDCALL)
// Exported under its plain name by --kill-at: found by qel_dev, and wrong on every call.
extern "C" __declspec(dllexport) void __stdcall VerifyControllerConnected(ErrorCluster*, TString, unsigned long) {}
extern "C" __declspec(dllexport) void __stdcall ID_Device(ErrorCluster*, TString* deviceLibrary) {
  *deviceLibrary = "broken_device.dll";
}
#else
void VerifyControllerConnected(ErrorCluster* error, TString options, unsigned long) {
  Break(error);
#if defined(BROKEN_NEEDS_OPTIONS)
  if (options != TString("bench=1")) error->SetError(5001, "Broken Controller: give the options bench=1");
#endif
  (void)error;
  (void)options;
}
void ID_Device(ErrorCluster*, TString* deviceLibrary) { *deviceLibrary = "broken_device.dll"; }
void ControllerExit() {}
#endif
