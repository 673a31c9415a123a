// The exported accessors of the station's configured paths.
#include "ResourceFile.h"

#include "ErrorCodes.h"
#include "FileUtilities.h"
#include "config/CommonDllResourceFile.h"

namespace {

using Row = CommonDllResourceFile::Row;

void ReportUnread(ErrorCluster* error, Row row) {
  if (error == nullptr) return;
  error->SetError(ErrorCodes::NotAvailable, "%s", CommonDllResourceFile::Keys[row].accessorMessage);
}

// A value that was not read from the file is handed out as it is, and reported.
TString ReportedValue(ErrorCluster* error, Row row) {
  if (error != nullptr && error->Status()) return TString();
  const TString& value = TheResourceFile->Value(row);
  if (value.CStr()[0] == '<') ReportUnread(error, row);
  return value;
}

}  // namespace

void ReloadCommonDllResourceFile(ErrorCluster* error) { TheResourceFile->Load(error); }

TString ReleasedDllPath(ErrorCluster* error) {
  return ReportedValue(error, CommonDllResourceFile::ReleasedDllPathRow);
}

TString FirmwarePath(ErrorCluster* error) {
  return ReportedValue(error, CommonDllResourceFile::FirmwarePathRow);
}

TString ProfilePath(ErrorCluster* error) {
  return ReportedValue(error, CommonDllResourceFile::ProfilePathRow);
}

TString ControllerListFile(ErrorCluster* error) {
  return ReportedValue(error, CommonDllResourceFile::ControllerListFileRow);
}

TString RevisionCheckFile(ErrorCluster* error) {
  return ReportedValue(error, CommonDllResourceFile::RevisionCheckFileRow);
}

TString LocalDllPath(ErrorCluster* error) {
  return ReportedValue(error, CommonDllResourceFile::LocalDllPathRow);
}

// Without a menu folder of its own the station keeps its menus beside the revision check file.
TString MenuPath(ErrorCluster* error) {
  if (error != nullptr && error->Status()) return TString();
  const TString& menu = TheResourceFile->MenuPath();
  if (!menu.IsEmpty()) return menu;
  TString revisionCheckFile = RevisionCheckFile(nullptr);
  if (revisionCheckFile.CStr()[0] != '<') return RemoveFileNameFromPath(revisionCheckFile);
  ReportUnread(error, CommonDllResourceFile::MenuPathRow);
  return revisionCheckFile;
}
