// A controller library as a station engineer writes one against the SDK: it names the
// device-specific library beside it and hands its own options on to it.
#include "PluginExports.h"
#include "qel_dev.h"

namespace {

TString Options;  // those of the latest load

}  // namespace

void VerifyControllerConnected(ErrorCluster*, TString options, unsigned long) { Options = options; }

void ControllerExit() {}

void ID_Device(ErrorCluster*, TString* deviceLibrary) {
  *deviceLibrary = "consumer_device.dll|bench " + Options;
}

void ControllerVersionInfo(TString* text) { *text = "Consumer Controller Options = " + Options + "\n"; }
