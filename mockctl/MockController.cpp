// mockctl.dll - a controller library without a controller, for stations without hardware.
//
// Its connection check always succeeds, it names "mockdev.dll" as the device-specific
// library, and its version text repeats the options it was loaded with.
#include "qel_dev.h"

#define PLUGIN_EXPORT extern "C" __declspec(dllexport)

// Declared through the interface's types, so a definition that differs does not compile.
PLUGIN_EXPORT VerifyControllerConnectedFunction VerifyControllerConnected;
PLUGIN_EXPORT ControllerExitFunction ControllerExit;
PLUGIN_EXPORT ID_DeviceFunction ID_Device;
PLUGIN_EXPORT ControllerObjectPointerFunction ControllerObjectPointer;
PLUGIN_EXPORT ControllerVersionInfoFunction ControllerVersionInfo;

namespace {

// The options of the latest VerifyControllerConnected; empty after every load.
TString StoredOptions;

}  // namespace

PLUGIN_EXPORT void VerifyControllerConnected(ErrorCluster*, TString options, unsigned long) {
  StoredOptions = options;
}

PLUGIN_EXPORT void ControllerExit() {}

PLUGIN_EXPORT void ID_Device(ErrorCluster*, TString* deviceLibrary) {
  *deviceLibrary = "mockdev.dll";
}

PLUGIN_EXPORT void* ControllerObjectPointer(ErrorCluster* error, TString objectName) {
  // The text, not the object: through "..." a TString would arrive as its address.
  error->SetError(ErrorCodes::NotAvailable, "Controller Does Not Support '%s'", objectName.CStr());
  return nullptr;
}

PLUGIN_EXPORT void ControllerVersionInfo(TString* text) {
  *text = "Controller Options = " + StoredOptions;
}
