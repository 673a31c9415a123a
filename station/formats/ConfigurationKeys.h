// ConfigurationKeys.h - the values of qel_dev.rsc as the tool describes them: each key of
// the list (ConfigurationKeyList.h) with what qel_dev makes of it when it is absent or
// relative.
#pragma once

#include <stddef.h>

#include <array>

#include "ConfigurationKeyList.h"

namespace station {

struct ConfigurationKey : ConfigurationKeys::Key {
  const char* absent;      // what qel_dev uses in its place when an optional key is absent
  const char* relativeTo;  // what qel_dev settles a relative value against
};

const size_t kConfigurationKeyCount = ConfigurationKeys::RowCount;
extern const std::array<ConfigurationKey, kConfigurationKeyCount> kConfigurationKeys;  // by row

// The key called name, or null.
const ConfigurationKey* FindConfigurationKey(const char* name);

constexpr bool SameText(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) ++a, ++b;
  return *a == *b;
}

// True when table holds one entry per key, in the list's order, each naming its key in
// its field key: a table of the tool that goes with the list, checked when it compiles.
template <typename Entry, size_t count>
constexpr bool FollowsTheList(const Entry (&table)[count]) {
  if (count != kConfigurationKeyCount) return false;
  for (size_t row = 0; row < count; ++row) {
    if (!SameText(table[row].key, ConfigurationKeys::kKeys[row].name)) return false;
  }
  return true;
}

// True when text names every key, each as a word of its own (ended by a space, a line
// break or a full stop).
constexpr bool NamesEveryKey(const char* text) {
  for (const ConfigurationKeys::Key& key : ConfigurationKeys::kKeys) {
    bool found = false;
    for (const char* at = text; *at != '\0' && !found; ++at) {
      if (at != text && at[-1] != ' ' && at[-1] != '\n') continue;
      const char* name = key.name;
      const char* end = at;
      while (*name != '\0' && *name == *end) ++name, ++end;
      found = *name == '\0' && (*end == ' ' || *end == '\n' || *end == '.');
    }
    if (!found) return false;
  }
  return true;
}

// The most characters of a value that qel_dev reads.
const size_t kLongestValue = ConfigurationKeys::kLongestValue;

}  // namespace station
