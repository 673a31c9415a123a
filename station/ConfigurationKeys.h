// ConfigurationKeys.h - the seven values of qel_dev.rsc: key, string ID and kind, as
// qel_dev reads them and qel_dev_add_resource_file writes them.
#pragma once

#include <stddef.h>

namespace station {

struct ConfigurationKey {
  const char* name;  // RELEASED_DLL_PATH, ...
  unsigned id;       // the string ID in the string table
  bool required;     // qel_dev reports error 15 when it is absent
  bool folder;       // a folder, to which qel_dev appends file names; else a file
  const char* absent;  // what qel_dev uses in its place when an optional key is absent
};

const size_t kConfigurationKeyCount = 7;
extern const ConfigurationKey kConfigurationKeys[kConfigurationKeyCount];

// The key called name, or null.
const ConfigurationKey* FindConfigurationKey(const char* name);

// qel_dev reads a string into 260 characters, its terminator included.
const size_t kLongestValue = 259;

}  // namespace station
