// The exported accessors of the station's configured paths.
#include "ResourceFile.h"

#include "ErrorCodes.h"
#include "FileUtilities.h"
#include "config/CommonDllResourceFile.h"

namespace {

using ConfigurationKeys::Row;

void ReportUnread(ErrorCluster* error, Row row) {
  if (error == nullptr) return;
  error->SetError(ErrorCodes::NotAvailable, "%s", ConfigurationKeys::kKeys[row].unreadMessage);
}

// A value that was not read from the file is handed out as it is, and reported.
template <Row row>
TString ReportedValue(ErrorCluster* error) {
  if (error != nullptr && error->Status()) return TString();
  const TString& value = TheResourceFile->Value(row);
  if (value.CStr()[0] == '<') ReportUnread(error, row);
  return value;
}

// Without a menu folder of its own the station keeps its menus beside the revision check file.
template <>
TString ReportedValue<ConfigurationKeys::MenuPathRow>(ErrorCluster* error) {
  if (error != nullptr && error->Status()) return TString();
  const TString& menu = TheResourceFile->MenuPath();
  if (!menu.IsEmpty()) return menu;
  TString revisionCheckFile = RevisionCheckFile(nullptr);
  if (revisionCheckFile.CStr()[0] != '<') return RemoveFileNameFromPath(revisionCheckFile);
  ReportUnread(error, ConfigurationKeys::MenuPathRow);
  return revisionCheckFile;
}

}  // namespace

void ReloadCommonDllResourceFile(ErrorCluster* error) { TheResourceFile->Load(error); }

#define QEL_DEV_CONFIGURATION_KEY(key, stringId, presence, kind, accessor, defaultValue, unread) \
  TString accessor(ErrorCluster* error) { return ReportedValue<ConfigurationKeys::accessor##Row>(error); }
#include "ConfigurationKeys.def"
