/*
 * Asks qel_dev for each configured value through a table of accessors, which must keep the row
 * order of kConfigurationKeys, and tests on disk only those answered without an error.
 */
#include "ConfiguredValues.h"

#include "qel_dev.h"

namespace station {
namespace {

// Each key's accessor, by row.
TString (*const kAccessors[])(ErrorCluster*) = {
#define QEL_DEV_CONFIGURATION_KEY(key, stringId, presence, kind, accessor, defaultValue, unread) accessor,
#include "ConfigurationKeys.def"
};

}  // namespace

std::vector<ConfiguredValue> ConfiguredValues() {
  std::vector<ConfiguredValue> values;
  for (size_t row = 0; row < kConfigurationKeyCount; ++row) {
    ConfiguredValue configured;
    configured.key = &kConfigurationKeys[row];
    configured.value = kAccessors[row](&configured.error).CStr();
    const bool answered = !configured.error.Status() && configured.error.Code() == 0;
    // The pattern is appended without a separator, so a folder's value must end in one: "C:\S\" is
    // probed as "C:\S\*.*".
    const std::string probe = configured.key->folder ? configured.value + "*.*" : configured.value;
    configured.exists = answered && DoesFileExists(probe.c_str());
    values.push_back(configured);
  }
  return values;
}

bool IsRelativePath(const std::string& value) {
  // "\data" counts as relative, since it names no drive.
  return value.find(':') == std::string::npos && value.compare(0, 2, "\\\\") != 0;
}

}  // namespace station
