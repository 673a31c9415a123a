// Choosing, copying, loading and starting the controller library; asking it for the device.
#include <cstdio>

#include "ErrorCodes.h"
#include "FileUtilities.h"
#include "LibraryVersions.h"
#include "PluginInterface.h"
#include "PluginLibraries.h"
#include "ResourceFile.h"
#include "TStringArray.h"
#include "config/CommonDllResourceFile.h"
#include "plugins/PluginRegistry.h"
#include "plugins/VersionCheck.h"

namespace {

// The entries of the controller list file, read in binary mode: runs of up to 100
// characters other than line ends, leading white space skipped, trailing trimmed.
TStringArray ReadControllerList(ErrorCluster* error) {
  TStringArray entries;
  if (error->Status()) return entries;
  FILE* file = std::fopen(TheResourceFile->ControllerListFile().CStr(), "rb");
  if (file == nullptr) {
    error->SetError(ErrorCodes::CannotOpen, "Unable to open Controller List File");
  } else {
    char entry[101];
    while (std::fscanf(file, " %100[^\r\n]", entry) == 1) {
      entries.Insert(TString(entry), entries.GetSize());
    }
    if (std::ferror(file)) {
      error->SetError(ErrorCodes::ReadError, "Error Reading Controller List File");
    }
    std::fclose(file);
  }
  for (int i = 0; i < entries.GetSize(); ++i) entries[i].TrimRight();
  return entries;
}

// Unloads both plug-ins, then loads fileName from the local folder and starts it. A
// library that fails to start is released without ControllerExit.
void OpenControllerLibrary(ErrorCluster* error, const TString& fileName, const char* options) {
  if (error->Status()) return;
  UnloadControllerLibrary();
  if (fileName.IsEmpty()) return;
  PluginRegistry& plugins = Plugins();
  PluginLibrary& controller = plugins.ControllerDLL_Handle;
  if (!controller.Load(LocalDllPath(nullptr) + RemovePathFromFileName(fileName))) {
    error->SetError(ErrorCodes::CannotLoad, "Error Loading Controller Library '%s'", fileName.CStr());
    return;
  }
  if (auto* verify = controller.Find<EntryPoints::VerifyControllerConnected>(error)) {
    verify(error, TString(options), 0);
  }
  if (!error->Status()) {
    ErrorCluster scratch;  // a controller without such an object may say so; nobody listens
    if (auto* object = controller.Find<EntryPoints::ControllerObjectPointer>(&scratch)) {
      plugins.DebugTools_Object = object(&scratch, TString("DebugTools"));
    }
  }
  if (error->Status()) DiscardControllerLibrary();
}

// One library entry: copied from the released folder when only that copy exists, then
// opened.
void OpenEntry(ErrorCluster* error, const TString& entry) {
  TString options;
  TString file = ParseLibraryName(entry, &options);
  if (!DoesFileExists(LocalDllPath(nullptr) + file) &&
      DoesFileExists(TheResourceFile->ReleasedDllPath() + file)) {
    UpdateLocalDLL(error, file);
  }
  OpenControllerLibrary(error, file, options.CStr());
}

}  // namespace

TString LoadControllerLibrary(ErrorCluster* error, TString name) {
  if (error->Status()) return TString();
  if (!name.IsEmpty()) {
    OpenEntry(error, name);
    if (error->Status()) return TString();
  } else {
    const TStringArray list = ReadControllerList(error);
    if (error->Status()) return TString();
    // At least one attempt: an empty list only unloads. Each attempt starts clean.
    int index = 0;
    do {
      error->ResetAll();
      OpenEntry(error, list[index]);
    } while (error->Status() && ++index < list.GetSize());
    if (error->Status()) {
      error->ResetAll();
      error->SetError(ErrorCodes::NoControllerStarted, "Unable to Communicate with Controller");
      return TString();
    }
  }
  return VerifyControllerDllVersion(error);
}

TString ID_Device(ErrorCluster* error) {
  TString answer;
  if (error->Status()) return answer;
  auto* identify = Plugins().ControllerDLL_Handle.Find<EntryPoints::ID_Device>(error);
  if (identify == nullptr) return answer;
  identify(error, &answer);
  if (error->Status()) {
    // Only the status: under a fatal code SetError writes nothing and the controller's
    // own code and message stay.
    error->ResetStatus();
    error->SetError(ErrorCodes::DeviceNotIdentified, "Unable to Identify Device");
  }
  return answer;
}
