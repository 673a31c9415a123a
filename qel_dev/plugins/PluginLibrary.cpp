// The plug-in module owner: loading by path, entry points by name, exit and release.
#include "plugins/PluginLibrary.h"

#include <windows.h>

#include "ErrorCodes.h"
#include "FileUtilities.h"
#include "ModulePath.h"

namespace {

// Holds one plug-in module, with the texts and exit call that differ by kind taken from its
// PluginRole. Find turns a name into a function, and callers keep a Running object alive around
// the call to mark it as in progress. Unload calls the exit first, while Release only lets the
// module go.
template <typename Exit>
void CallExitOf(const PluginLibrary& library) {
  ErrorCluster scratch;  // a library without the entry point is no fault
  if (auto* exit = library.Find<Exit>(&scratch)) {
    PluginLibrary::Running running(library, Exit::Name);
    exit();
  }
}

}  // namespace

const PluginRole ControllerRole = {"Controller DLL Not Loaded",
                                   "Controller Function '%s' Not Found in DLL",
                                   CallExitOf<EntryPoints::ControllerExit>};
const PluginRole DeviceRole = {"Device DLL Not Loaded",
                               "Device Function '%s' Not Found in Device DLL",
                               CallExitOf<EntryPoints::LibraryExit>};

bool PluginLibrary::Load(const TString& path) {
  // Drops the old module without calling its exit; a caller that wants the exit must use Unload
  // beforehand.
  Release();
  // The altered search starts from the folder of the full path given.
  Module.reset(LoadLibraryExA(path.CStr(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH));
  return IsLoaded();
}

void PluginLibrary::Release() { Module.reset(); }

void PluginLibrary::Unload() {
  // Must come first, because the exit function is looked up in the module that Release gives up.
  CallExit();
  Release();
}

void PluginLibrary::CallExit() const { Role.callExit(*this); }

// Keeps the outer call's name so that nested calls restore it: depth goes 1, 2, 1, 0 as two
// objects come and go in reverse order.
PluginLibrary::Running::Running(const PluginLibrary& library, const char* entryPoint)
    : Library(library), OuterEntryPoint(library.Innermost) {
  ++Library.RunningDepth;
  Library.Innermost = entryPoint;
}

PluginLibrary::Running::~Running() {
  --Library.RunningDepth;
  Library.Innermost = OuterEntryPoint;
}

LibraryFunction PluginLibrary::Find(ErrorCluster* error, const char* name) const {
  // An earlier error prevents the lookup, so one cluster can be passed through several steps and
  // keeps its first error.
  if (error->Status()) return nullptr;
  if (!IsLoaded()) {
    error->SetError(ErrorCodes::NotAvailable, "%s", Role.notLoaded);
    return nullptr;
  }
  LibraryFunction found = GetProcAddress(Module.get(), name);
  // Here the role's text is itself the format, so it needs exactly one %s for the name.
  if (found == nullptr) error->SetError(ErrorCodes::EntryPointNotFound, Role.notFound, name);
  return found;
}

TString PluginLibrary::FileName(bool fullPath) const {
  if (!IsLoaded()) return TString();
  TString path(qel::ModulePath(Module.get()).c_str());
  return fullPath ? path : RemovePathFromFileName(path);
}
