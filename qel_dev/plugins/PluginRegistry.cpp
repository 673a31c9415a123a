// The plug-in record, its exported look-ups and paths, and the unload sequences.
#include "plugins/PluginRegistry.h"

#include "ErrorCodes.h"
#include "LibraryEntry.h"
#include "PluginLibraries.h"

PluginRegistry& Plugins() {
  // The first call builds the record, so code running during static initialisation can already use
  // it. Only the pointer is static, and no destructor is registered for what it points to.
  static PluginRegistry* const registry = new PluginRegistry;
  return *registry;
}

void UnloadDeviceLibrary() { Plugins().DeviceDLL_Handle.Unload(); }

void UnloadControllerLibrary() {
  // This comes before the test for a controller, so a device library is released even when no
  // controller is loaded.
  UnloadDeviceLibrary();
  PluginRegistry& plugins = Plugins();
  if (!plugins.ControllerDLL_Handle.IsLoaded()) return;
  plugins.ControllerDLL_Handle.Unload();
  // Cleared last: ControllerExit runs inside Unload and can still get the object through
  // DebugTools.
  plugins.DebugTools_Object = nullptr;
}

void DiscardControllerLibrary() {
  Plugins().ControllerDLL_Handle.Release();
  Plugins().DebugTools_Object = nullptr;
}

bool RefuseWhileRunning(ErrorCluster* error, const PluginLibrary& library) {
  const char* entryPoint = library.RunningEntryPoint();
  // Only this one library is asked. A caller about to unload both must ask for each, as unloading
  // the controller takes the device library with it.
  if (entryPoint == nullptr) return false;
  error->SetError(ErrorCodes::CannotLoad,
                  "Library '%s' cannot be unloaded or updated while its entry point '%s' is running",
                  library.FileName(false).CStr(), entryPoint);
  return true;
}

TString ParseLibraryName(TString entry, TString* options) {
  const qel::LibraryEntry split = qel::SplitLibraryEntry(entry.CStr());
  if (options != nullptr) *options = split.options.c_str();
  return split.file.c_str();
}

LibraryFunction GetControllerFunctionAddress(ErrorCluster* error, const char* functionName) {
  return Plugins().ControllerDLL_Handle.Find(error, functionName);
}

LibraryFunction GetDeviceFunctionAddress(ErrorCluster* error, const char* functionName) {
  return Plugins().DeviceDLL_Handle.Find(error, functionName);
}

void* DebugTools(ErrorCluster* error) {
  // An error already set gives null; a null error skips this test.
  if (error != nullptr && error->Status()) return nullptr;
  return Plugins().DebugTools_Object;
}

TString ControllerDLL_FileName(bool fullPath) {
  return Plugins().ControllerDLL_Handle.FileName(fullPath);
}

TString DeviceDLL_FileName(bool fullPath) { return Plugins().DeviceDLL_Handle.FileName(fullPath); }
