// Loading and starting the device-specific library that the controller names.
#include "ErrorCodes.h"
#include "PluginInterface.h"
#include "PluginLibraries.h"
#include "ResourceFile.h"
#include "plugins/PluginRegistry.h"

// Replaces the loaded device library with the named one and returns the text its start call fills
// in. An error already set, or a plug-in call still running, leaves the old library in place. Past
// those checks the old one is unloaded first, so an empty name only unloads and a later failure
// does not bring it back.
TString LoadDeviceLibrary(ErrorCluster* error, const TString& name) {
  TString text;
  if (error->Status()) return text;
  PluginRegistry& plugins = Plugins();
  if (RefuseWhileRunning(error, plugins.DeviceDLL_Handle)) return text;
  UnloadDeviceLibrary();
  if (name.IsEmpty()) return text;
  if (!plugins.ControllerDLL_Handle.IsLoaded()) {
    error->SetError(ErrorCodes::CannotLoad,
                    "Load Device Library - Can not load Device Library without Controller "
                    "Library Already Loaded");
    return text;
  }
  TString options;
  TString file = ParseLibraryName(name, &options);
  PluginLibrary& device = plugins.DeviceDLL_Handle;
  if (!device.Load(LocalDllPath(nullptr) + file)) {
    error->SetError(ErrorCodes::CannotLoad, "Error Loading Device Library '%s'", file.CStr());
    return text;
  }
  if (auto* initialize = device.Find<EntryPoints::LibraryInitilize>(error)) {
    // Ends with this block, so the call no longer counts as running when Release follows.
    PluginLibrary::Running running(device, EntryPoints::LibraryInitilize::Name);
    initialize(error, &text, options, 0);
  }
  if (error->Status()) device.Release();  // no LibraryExit for a library that did not start
  return text;
}
