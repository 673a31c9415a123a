// A device-specific library as a station engineer writes one against the SDK.
#include "qel_dev.h"

#define PLUGIN_EXPORT extern "C" __declspec(dllexport)

PLUGIN_EXPORT LibraryInitilizeFunction LibraryInitilize;
PLUGIN_EXPORT LibraryExitFunction LibraryExit;

void LibraryInitilize(ErrorCluster*, TString* text, TString options, unsigned long) {
  *text = "Consumer Device Started, Options = " + options;
}

void LibraryExit() {}
