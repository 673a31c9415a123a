// CommonDllResourceFile.h - the process-wide record of the station's configured paths.
//
// The values come from the string table of "qel_dev.rsc", read on first use. A value
// whose first character is '<' was not read from the file.
#pragma once

#include "ConfigurationKeyList.h"
#include "ErrorCluster.h"
#include "TString.h"
#include "lifetime/ProcessWide.h"

class CommonDllResourceFile {
 public:
  using Row = ConfigurationKeys::Row;

  CommonDllResourceFile();  // every value empty, not loaded
  CommonDllResourceFile(const CommonDllResourceFile&) = delete;
  CommonDllResourceFile& operator=(const CommonDllResourceFile&) = delete;

  // Loads once per process; what that first load reports is thrown away.
  void EnsureLoaded();
  // A full read from the defaults; does nothing when error already holds an error.
  void Load(ErrorCluster* error);

  // Each loads on first use and reports nothing; one per key, named as its accessor.
  const TString& Value(Row row);
#define QEL_DEV_CONFIGURATION_KEY(key, stringId, presence, kind, accessor, defaultValue, unread) \
  const TString& accessor() { return Value(ConfigurationKeys::accessor##Row); }
#include "ConfigurationKeys.def"

  // The first five values, one per line, for the station's version report.
  TString ConfigurationSummary();

 private:
  bool ReadStrings(ErrorCluster* error);  // false when no file could be read
  void SettleLocalDllPath(ErrorCluster* error);

  TString Values[ConfigurationKeys::RowCount];  // by row
  bool Loaded;  // a load has been started; never returns to false
};

// Created by the attach routine, destroyed at unload.
extern ProcessWide<CommonDllResourceFile> TheResourceFile;
