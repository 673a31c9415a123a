// mockdev.dll - the device-specific library that mockctl names, for stations without
// hardware. Its texts say what it was given and what it did.
#include "PluginExports.h"
#include "qel_dev.h"

namespace {

// The options of the latest LibraryInitilize; empty after every load.
TString StoredOptions;
// Whether the latest start has been followed by LibraryExit.
bool Exited = false;

}  // namespace

void LibraryInitilize(ErrorCluster*, TString* text, TString options, unsigned long) {
  StoredOptions = options;
  Exited = false;
  *text = "Mock Device Started, Options = '" + StoredOptions + "'";
}

void LibraryExit() { Exited = true; }

void DeviceSpecificVersionInfo(TString* text) {
  *text = "Mock Device Options = '" + StoredOptions + "'" + (Exited ? ", Exited\n" : ", Running\n");
}
