// The configuration record: loading "qel_dev.rsc" and settling the local DLL folder.
#include "config/CommonDllResourceFile.h"

#include <cstring>

#include "ErrorCodes.h"
#include "FileUtilities.h"
#include "ResourceFileSearch.h"
#include "pe/ResourceStringTable.h"

namespace {

using ConfigurationKeys::kKeys;

const char* const ResourceFileName = qel::kResourceFileName;

// The read buffer, terminator included: longer strings are cut to kLongestValue characters.
constexpr int StringBufferSize = ConfigurationKeys::kLongestValue + 1;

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

ProcessWide<CommonDllResourceFile> TheResourceFile;

CommonDllResourceFile::CommonDllResourceFile() : Loaded(false) {}

void CommonDllResourceFile::EnsureLoaded() {
  if (Loaded) return;
  ErrorCluster scratch;
  Load(&scratch);
}

const TString& CommonDllResourceFile::Value(Row row) {
  EnsureLoaded();
  return Values[row];
}

void CommonDllResourceFile::Load(ErrorCluster* error) {
  if (error->Status()) return;
  Loaded = true;
  for (int row = 0; row < ConfigurationKeys::RowCount; ++row) Values[row] = kKeys[row].defaultValue;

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
  for (int row = 0; row < ConfigurationKeys::RowCount; ++row) {
    const ConfigurationKeys::Key& key = kKeys[row];
    if (table.String(key.stringId, StringBufferSize, &Values[row])) continue;
    if (key.required) {
      // The cluster keeps its first error, so only the first missing key is named.
      error->SetError(ErrorCodes::NotAvailable, "'%s' Resource not found in file '%s'", key.name,
                      ResourceFileName);
    }
  }
  return true;
}

void CommonDllResourceFile::SettleLocalDllPath(ErrorCluster* error) {
  TString& local = Values[ConfigurationKeys::LocalDllPathRow];
  const char* value = local.CStr();
  if (IsUnread(local)) {
    local = LabVIEW_FilePath();
  } else if (!(value[0] == '\\' && value[1] == '\\') && std::strchr(value, ':') == nullptr) {
    local = LabVIEW_FilePath() + local;  // relative to the executable
  }

  if (error->Status()) return;  // a missing required key: the folder is left alone
  if (DoesFileExists(local + "*.*")) return;
  CreateDirectoryTree(error, local);
  if (error->Status()) {
    error->ResetStatus();
    error->SetError(ErrorCodes::CannotOpen,
                    "Local DLL Path does not Exist and can not be created '%s'",
                    local.CStr());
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
