// A plug-in that builds but breaks on the station, one way per BROKEN_* definition; the
// station tool's check after the build must fail it and name the entry point. Without
// a definition it is a sound controller (a device library with BROKEN_DEVICE), and so it
// is with CAUGHT_INSIDE, which throws and catches an exception at every start.
#include <cstdlib>
#include <stdexcept>

// A __stdcall definition conflicts with PluginExports.h's declarations, as it should.
#if !defined(BROKEN_STDCALL)
#include "PluginExports.h"
#endif
#include "qel_dev.h"

namespace {

void Break() {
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
#endif
}

}  // namespace

#if defined(BROKEN_DEVICE)
void LibraryInitilize(ErrorCluster*, TString* text, TString, unsigned long) {
  Break();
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
  Break();
#if defined(BROKEN_NEEDS_OPTIONS)
  if (options != TString("bench=1")) error->SetError(5001, "Broken Controller: give the options bench=1");
#endif
  (void)error;
  (void)options;
}
void ID_Device(ErrorCluster*, TString* deviceLibrary) { *deviceLibrary = "broken_device.dll"; }
void ControllerExit() {}
#endif
