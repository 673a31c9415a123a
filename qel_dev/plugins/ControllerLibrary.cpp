// Choosing, copying, loading and starting the controller library; asking it for the device.
#include <windows.h>

#include <string>

#include "ControllerList.h"
#include "ErrorCodes.h"
#include "FileUtilities.h"
#include "LibraryVersions.h"
#include "PluginInterface.h"
#include "PluginLibraries.h"
#include "ResourceFile.h"
#include "TStringArray.h"
#include "WindowsHandles.h"
#include "config/CommonDllResourceFile.h"
#include "plugins/PluginRegistry.h"
#include "plugins/VersionCheck.h"

namespace {

// The controller list file is short; anything longer is no such list (a device, a wrong
// file) and is refused rather than read to its end.
constexpr DWORD MaxControllerListBytes = 1 << 20;

// The entries in the bytes (qel::ControllerListEntries).
void AppendEntries(TStringArray* entries, const std::string& bytes) {
  for (const std::string& entry : qel::ControllerListEntries(bytes)) {
    entries->Insert(TString(entry.c_str()), entries->GetSize());
  }
}

// The file's bytes, error 7 when it cannot be opened or is no disk file (a device such
// as COM1 or Z:\dev\zero would block or never end), error 32 when reading fails or the
// file is longer than the bound.
bool ReadListBytes(ErrorCluster* error, const TString& path, std::string* bytes) {
  qel::UniqueFile file(CreateFileA(path.CStr(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file || GetFileType(file.get()) != FILE_TYPE_DISK) {
    error->SetError(ErrorCodes::CannotOpen, "Unable to open Controller List File");
    return false;
  }
  LARGE_INTEGER size = {};
  bool read = GetFileSizeEx(file.get(), &size) && size.QuadPart <= MaxControllerListBytes;
  if (read) {
    // The size and one byte: a file growing meanwhile is read that far, and refused
    // only when that passes the bound.
    bytes->resize(size_t(size.QuadPart) + 1);
    DWORD total = 0, got = 0;
    do {
      read = ReadFile(file.get(), &(*bytes)[total], DWORD(bytes->size()) - total, &got, nullptr) != 0;
      total += read ? got : 0;
    } while (read && got > 0 && total < bytes->size());
    bytes->resize(total);
    read = read && total <= MaxControllerListBytes;
  }
  if (!read) error->SetError(ErrorCodes::ReadError, "Error Reading Controller List File");
  return read;
}

TStringArray ReadControllerList(ErrorCluster* error) {
  TStringArray entries;
  if (error->Status()) return entries;
  std::string bytes;
  if (ReadListBytes(error, TheResourceFile->ControllerListFile(), &bytes)) {
    AppendEntries(&entries, bytes);
  }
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
    PluginLibrary::Running running(controller, EntryPoints::VerifyControllerConnected::Name);
    verify(error, TString(options), 0);
  }
  if (!error->Status()) {
    ErrorCluster scratch;  // a controller without such an object may say so; nobody listens
    if (auto* object = controller.Find<EntryPoints::ControllerObjectPointer>(&scratch)) {
      PluginLibrary::Running running(controller, EntryPoints::ControllerObjectPointer::Name);
      plugins.DebugTools_Object = object(&scratch, TString("DebugTools"));
    }
  }
  if (error->Status()) DiscardControllerLibrary();
}

// One library entry: copied from the released folder when only that copy exists or the
// local one is broken, then opened. Gives the note of a repaired copy.
TString OpenEntry(ErrorCluster* error, const TString& entry) {
  TString options;
  TString file = ParseLibraryName(entry, &options);
  TString note = file.IsEmpty() ? TString() : RepairNote(EnsureLocalCopy(error, file), file);
  OpenControllerLibrary(error, file, options.CStr());
  return note;
}

}  // namespace

TString LoadControllerLibrary(ErrorCluster* error, TString name) {
  if (error->Status()) return TString();
  // Every load may unload both libraries: not from inside one of their own calls.
  PluginRegistry& plugins = Plugins();
  if (RefuseWhileRunning(error, plugins.DeviceDLL_Handle) ||
      RefuseWhileRunning(error, plugins.ControllerDLL_Handle)) {
    return TString();
  }
  TString note;
  if (!name.IsEmpty()) {
    note = OpenEntry(error, name);
    if (error->Status()) return TString();
  } else {
    const TStringArray list = ReadControllerList(error);
    if (error->Status()) return TString();
    // At least one attempt: an empty list only unloads. Each attempt starts clean.
    int index = 0;
    do {
      error->ResetAll();
      note = OpenEntry(error, list[index]);
    } while (error->Status() && ++index < list.GetSize());
    if (error->Status()) {
      // An entry whose update failed unloaded nothing: no controller may stay behind.
      UnloadControllerLibrary();
      error->ResetAll();
      error->SetError(ErrorCodes::NoControllerStarted, "Unable to Communicate with Controller");
      return TString();
    }
  }
  return note + VerifyControllerDllVersion(error);
}

TString ID_Device(ErrorCluster* error) {
  TString answer;
  if (error->Status()) return answer;
  auto* identify = Plugins().ControllerDLL_Handle.Find<EntryPoints::ID_Device>(error);
  if (identify == nullptr) return answer;
  {
    PluginLibrary::Running running(Plugins().ControllerDLL_Handle, EntryPoints::ID_Device::Name);
    identify(error, &answer);
  }
  if (error->Status()) {
    // Only the status: under a fatal code SetError writes nothing and the controller's
    // own code and message stay.
    error->ResetStatus();
    error->SetError(ErrorCodes::DeviceNotIdentified, "Unable to Identify Device");
  }
  return answer;
}
