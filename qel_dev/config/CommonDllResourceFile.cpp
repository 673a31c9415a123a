// The configuration record: loading "qel_dev.rsc" and settling the local DLL folder.
#include "config/CommonDllResourceFile.h"

#include <cstring>

#include "ErrorCodes.h"
#include "FileUtilities.h"
#include "ResourceFileSearch.h"
#include "config/ResourceStringTable.h"

namespace {

const char* const ResourceFileName = qel::kResourceFileName;
const char UnknownValue[] = "<Unknown>";

// The read buffer, terminator included: longer strings are cut to 259 characters.
constexpr int StringBufferSize = 260;

bool IsUnread(const TString& value) { return value.CStr()[0] == '<'; }

// The first of the places qel_dev looks in that has one; empty when none has.
TString FindResourceFile() {
  for (const qel::ResourceFileCandidate& candidate : qel::ResourceFileCandidates(
           LabVIEW_FilePath().CStr(), RemoveFileNameFromPath(CommonDLL_FileName(true)).CStr())) {
    if (DoesFileExists(candidate.path.c_str())) return candidate.path.c_str();
  }
  return TString();
}

}  // namespace

// A key is required below string ID 100; its default is "<Unknown>" below 101.
const CommonDllResourceFile::Key CommonDllResourceFile::Keys[RowCount] = {
    {1, "RELEASED_DLL_PATH", true, UnknownValue, &CommonDllResourceFile::ReleasedDllDirectory,
     "ReleasedDllPath Resource not Found"},
    {2, "FIRMWARE_PATH", true, UnknownValue, &CommonDllResourceFile::FirmwareDirectory,
     "FirmwarePath Resource not Found"},
    {3, "PROFILE_PATH", true, UnknownValue, &CommonDllResourceFile::ProfileDirectory,
     "ProfilePath Resource not Found"},
    {4, "CONTROLLER_LIST_FILE", true, UnknownValue, &CommonDllResourceFile::ControllerList,
     "ControllerListFile Resource not Found"},
    {5, "REVISION_CHECK_FILE", true, UnknownValue, &CommonDllResourceFile::RevisionCheck,
     "RevisionCheckFile Resource not Found"},
    {100, "LOCAL_DLL_PATH", false, UnknownValue, &CommonDllResourceFile::LocalDllDirectory,
     "LocalDllPath Resource not Found"},
    {101, "MENU_PATH", false, "", &CommonDllResourceFile::MenuDirectory,
     "MenuPath Resource not Found"},
};

ProcessWide<CommonDllResourceFile> TheResourceFile;

CommonDllResourceFile::CommonDllResourceFile() : Loaded(false) {}

void CommonDllResourceFile::EnsureLoaded() {
  if (Loaded) return;
  ErrorCluster scratch;
  Load(&scratch);
}

const TString& CommonDllResourceFile::Value(Row row) {
  EnsureLoaded();
  return this->*Keys[row].field;
}

void CommonDllResourceFile::Load(ErrorCluster* error) {
  if (error->Status()) return;
  Loaded = true;
  for (const Key& key : Keys) this->*key.field = key.defaultValue;

  // Without a readable file every value keeps its default, the local folder included.
  if (!ReadStrings(error)) return;
  SettleLocalDllPath(error);
}

bool CommonDllResourceFile::ReadStrings(ErrorCluster* error) {
  TString path = FindResourceFile();
  if (path.IsEmpty()) {
    error->SetError(ErrorCodes::FileMissing, "Resource File '%s' Not Found", ResourceFileName);
    return false;
  }
  // Read as data, never loaded: no code of the file runs and no damage in it crashes us.
  ResourceStringTable table;
  if (!table.Read(path)) {
    error->SetError(ErrorCodes::CannotLoad, "Error Loading Resource File '%s'", ResourceFileName);
    return false;
  }
  for (const Key& key : Keys) {
    if (table.String(key.stringId, StringBufferSize, &(this->*key.field))) continue;
    if (key.required) {
      // The cluster keeps its first error, so only the first missing key is named.
      error->SetError(ErrorCodes::NotAvailable, "'%s' Resource not found in file '%s'", key.name,
                      ResourceFileName);
    }
  }
  return true;
}

void CommonDllResourceFile::SettleLocalDllPath(ErrorCluster* error) {
  const char* value = LocalDllDirectory.CStr();
  if (IsUnread(LocalDllDirectory)) {
    LocalDllDirectory = LabVIEW_FilePath();
  } else if (!(value[0] == '\\' && value[1] == '\\') && std::strchr(value, ':') == nullptr) {
    LocalDllDirectory = LabVIEW_FilePath() + LocalDllDirectory;  // relative to the executable
  }

  if (error->Status()) return;  // a missing required key: the folder is left alone
  if (DoesFileExists(LocalDllDirectory + "*.*")) return;
  CreateDirectoryTree(error, LocalDllDirectory);
  if (error->Status()) {
    error->ResetStatus();
    error->SetError(ErrorCodes::CannotOpen,
                    "Local DLL Path does not Exist and can not be created '%s'",
                    LocalDllDirectory.CStr());
  }
}

TString CommonDllResourceFile::ConfigurationSummary() {
  TString summary;
  summary.Format(
      "Released DLL Path = '%s'\nFirmware Path = '%s'\nProfile Path = '%s'\n"
      "Controller List File = '%s'\nRevision Check File = '%s'\n",
      ReleasedDllPath().CStr(), FirmwarePath().CStr(), ProfilePath().CStr(),
      ControllerListFile().CStr(), RevisionCheckFile().CStr());
  return summary;
}
