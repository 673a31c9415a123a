// ConfigurationKeyList.h - the keys of "qel_dev.rsc" (ConfigurationKeys.def) as constants.
//
// qel_dev reads the file by this table and the station tool describes and writes it by
// the same; Row numbers the keys in the list's order, so a table of a user that has one
// row per key can be checked against the list when it is compiled.
#pragma once

namespace ConfigurationKeys {

enum class Presence { Required, Optional };
enum class Kind { Folder, File };

enum Row {
#define QEL_DEV_CONFIGURATION_KEY(key, stringId, presence, kind, accessor, defaultValue, unread) \
  accessor##Row,
#include "ConfigurationKeys.def"
  RowCount
};

struct Key {
  const char* name;  // RELEASED_DLL_PATH, ...
  unsigned stringId;
  bool required;
  bool folder;  // else a file
  const char* defaultValue;
  const char* unreadMessage;
};

// The most characters of a value that qel_dev reads: it reads each string into a buffer
// of kLongestValue + 1 characters, its terminator included, and a longer one is cut.
constexpr unsigned kLongestValue = 259;

constexpr Key kKeys[RowCount] = {
#define QEL_DEV_CONFIGURATION_KEY(key, stringId, presence, kind, accessor, defaultValue, unread) \
  {#key, stringId, Presence::presence == Presence::Required, Kind::kind == Kind::Folder,         \
   defaultValue, unread},
#include "ConfigurationKeys.def"
};

}  // namespace ConfigurationKeys
