// CommonDllResourceFile.h - the process-wide record of the station's configured paths.
//
// The values come from the string table of "qel_dev.rsc", read on first use. A value
// whose first character is '<' was not read from the file.
#pragma once

#include "ErrorCluster.h"
#include "TString.h"
#include "config/ProcessWide.h"

class CommonDllResourceFile {
 public:
  // One row per configured value, in the order in which the file is read.
  enum Row {
    ReleasedDllPathRow,
    FirmwarePathRow,
    ProfilePathRow,
    ControllerListFileRow,
    RevisionCheckFileRow,
    LocalDllPathRow,
    MenuPathRow,
    RowCount
  };

  struct Key {
    unsigned int stringId;
    const char* name;  // only for messages
    bool required;
    const char* defaultValue;  // the value before reading, and when the file lacks it
    TString CommonDllResourceFile::*field;
    const char* accessorMessage;  // what the exported accessor reports for an unread value
  };
  static const Key Keys[RowCount];

  CommonDllResourceFile();  // every value empty, not loaded
  CommonDllResourceFile(const CommonDllResourceFile&) = delete;
  CommonDllResourceFile& operator=(const CommonDllResourceFile&) = delete;

  // Loads once per process; what that first load reports is thrown away.
  void EnsureLoaded();
  // A full read from the defaults; does nothing when error already holds an error.
  void Load(ErrorCluster* error);

  // Each loads on first use and reports nothing.
  const TString& Value(Row row);
  const TString& ReleasedDllPath() { return Value(ReleasedDllPathRow); }
  const TString& FirmwarePath() { return Value(FirmwarePathRow); }
  const TString& ProfilePath() { return Value(ProfilePathRow); }
  const TString& ControllerListFile() { return Value(ControllerListFileRow); }
  const TString& RevisionCheckFile() { return Value(RevisionCheckFileRow); }
  const TString& LocalDllPath() { return Value(LocalDllPathRow); }
  const TString& MenuPath() { return Value(MenuPathRow); }

  // The first five values, one per line, for the station's version report.
  TString ConfigurationSummary();

 private:
  bool ReadStrings(ErrorCluster* error);  // false when no file could be read
  void SettleLocalDllPath(ErrorCluster* error);

  TString ReleasedDllDirectory;
  TString FirmwareDirectory;
  TString ProfileDirectory;
  TString ControllerList;
  TString RevisionCheck;
  TString LocalDllDirectory;
  TString MenuDirectory;
  bool Loaded;  // a load has been started; never returns to false
};

// Created by the attach routine, destroyed at unload.
extern ProcessWide<CommonDllResourceFile> TheResourceFile;
