// mockctl.dll - a controller library without a controller, for stations without hardware.
//
// Its connection check always succeeds, it names "mockdev.dll" as the device-specific
// library, and its version text repeats the options it was loaded with.
#include "PluginExports.h"
#include "qel_dev.h"

namespace {

// The options of the latest VerifyControllerConnected; empty after every load.
TString StoredOptions;

}  // namespace

void VerifyControllerConnected(ErrorCluster*, TString options, unsigned long) {
  StoredOptions = options;
}

void ControllerExit() {}

void ID_Device(ErrorCluster*, TString* deviceLibrary) {
  *deviceLibrary = "mockdev.dll";
}

void* ControllerObjectPointer(ErrorCluster* error, TString objectName) {
  // The text, not the object: through "..." a TString would arrive as its address.
  error->SetError(ErrorCodes::NotAvailable, "Controller Does Not Support '%s'", objectName.CStr());
  return nullptr;
}

void ControllerVersionInfo(TString* text) {
  *text = "Controller Options = " + StoredOptions;
}
