// A device-specific library that builds but cannot start: the station tool's check after
// the build must fail it.
#include "PluginExports.h"
#include "qel_dev.h"

void LibraryInitilize(ErrorCluster* error, TString*, TString, unsigned long) {
  error->SetError(5100, "Bench Not Powered");
}
