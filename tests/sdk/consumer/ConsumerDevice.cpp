// A device-specific library as a station engineer writes one against the SDK.
#include "PluginExports.h"
#include "qel_dev.h"

void LibraryInitilize(ErrorCluster*, TString* text, TString options, unsigned long) {
  *text = "Consumer Device Started, Options = " + options;
}

void LibraryExit() {}

void DeviceSpecificVersionInfo(TString* text) { *text = "Consumer Device Running\n"; }
