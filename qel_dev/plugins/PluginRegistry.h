// PluginRegistry.h - the process-wide record of the loaded plug-ins and their unload order.
//
// No lock: callers run the library operations one at a time. The record is never
// destroyed, so plug-ins still loaded when the process ends go with it, unreleased.
#pragma once

#include "TString.h"
#include "plugins/PluginLibrary.h"

// The host shutdown hook reads IsLoaded() and calls CallExit() on DeviceDLL_Handle, then
// on ControllerDLL_Handle, leaving both loaded.
struct PluginRegistry {
  PluginLibrary ControllerDLL_Handle{ControllerRole};
  PluginLibrary DeviceDLL_Handle{DeviceRole};  // loaded only while a controller is
  void* DebugTools_Object = nullptr;           // the controller's; null with no controller
};

PluginRegistry& Plugins();

// The device-specific library's LibraryExit, then its release. Reports nothing.
void UnloadDeviceLibrary();
// The device unload sequence, then the controller's ControllerExit and its release.
void UnloadControllerLibrary();
// Releases a controller whose start failed, without ControllerExit.
void DiscardControllerLibrary();

// True, with error 14, when releasing library now would pull its code from under one of
// its own entry points that is still running: a plug-in that updates or reloads itself
// from inside a call. Such an operation must then change nothing.
bool RefuseWhileRunning(ErrorCluster* error, const PluginLibrary& library);

// Splits "file|options" (qel::SplitLibraryEntry); options may be null.
TString ParseLibraryName(TString entry, TString* options);
