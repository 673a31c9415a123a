// A controller library with at most one mistake, chosen by a MISTAKE_* definition; each
// must stop the build that qel_dev_add_plugin sets up.
#include "PluginExports.h"
#include "qel_dev.h"

void VerifyControllerConnected(ErrorCluster*, TString, unsigned long) {}

#if defined(MISTAKE_MISSPELT_NAME)
void ID_Devcie(ErrorCluster*, TString* deviceLibrary) { *deviceLibrary = "device.dll"; }
#elif defined(MISTAKE_CXX_SIGNATURE)
// The answer by value: a C++ overload that qel_dev would never find.
void ID_Device(ErrorCluster*, TString deviceLibrary) { deviceLibrary = "device.dll"; }
#elif defined(MISTAKE_C_SIGNATURE)
extern "C" void ID_Device(ErrorCluster*, TString deviceLibrary) { deviceLibrary = "device.dll"; }
#elif defined(MISTAKE_NO_ID_DEVICE)
#elif defined(MISTAKE_TSTRING_FOR_TEXT)
// The message formatted from the TString itself instead of its text.
void ID_Device(ErrorCluster* error, TString* deviceLibrary) {
  error->SetError(5000, "no device behind '%s'", *deviceLibrary);
}
#else
void ID_Device(ErrorCluster*, TString* deviceLibrary) { *deviceLibrary = "device.dll"; }
#endif
