// mockdev.dll - the device-specific library that mockctl names, for stations without
// hardware. Its texts say what it was given and what it did.
#include "qel_dev.h"

#define PLUGIN_EXPORT extern "C" __declspec(dllexport)

// Declared through the interface's types, so a definition that differs does not compile.
PLUGIN_EXPORT LibraryInitilizeFunction LibraryInitilize;
PLUGIN_EXPORT LibraryExitFunction LibraryExit;
PLUGIN_EXPORT DeviceSpecificVersionInfoFunction DeviceSpecificVersionInfo;

namespace {

// The options of the latest LibraryInitilize; empty after every load.
TString StoredOptions;
// Whether the latest start has been followed by LibraryExit.
bool Exited = false;

}  // namespace

PLUGIN_EXPORT void LibraryInitilize(ErrorCluster*, TString* text, TString options, unsigned long) {
  StoredOptions = options;
  Exited = false;
  *text = "Mock Device Started, Options = '" + StoredOptions + "'";
}

PLUGIN_EXPORT void LibraryExit() { Exited = true; }

PLUGIN_EXPORT void DeviceSpecificVersionInfo(TString* text) {
  *text = "Mock Device Options = '" + StoredOptions + "'" + (Exited ? ", Exited\n" : ", Running\n");
}
