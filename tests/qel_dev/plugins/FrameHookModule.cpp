// FrameHookModule.cpp - a station module that links qel_dev, as LabVIEW loads one: the
// frame-hook probe loads it with LoadLibrary and loads plug-ins through it.
#include <string>

#include "ProbeOutput.h"
#include "qel_dev.h"

#define MODULE_EXPORT extern "C" __declspec(dllexport)

namespace {

void SayOutcome(const char* step, const char* entry, const ErrorCluster& error) {
  testing_support::Say("%s:%s -> status=%d code=%ld source='%s'", step, entry,
                       error.Status() ? 1 : 0, error.Code(), error.Source().CStr());
}

}  // namespace

MODULE_EXPORT void StationLoadController(const char* entry) {
  ErrorCluster error;
  LoadControllerLibrary(&error, entry);
  SayOutcome("load", entry, error);
}

MODULE_EXPORT void StationLoadDevice(const char* entry) {
  ErrorCluster error;
  LoadDeviceLibrary(&error, entry);
  SayOutcome("loaddev", entry, error);
}
