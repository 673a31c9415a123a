#include "ConfigurationKeys.h"

#include <cstring>

namespace station {

const ConfigurationKey kConfigurationKeys[kConfigurationKeyCount] = {
    {"RELEASED_DLL_PATH", 1, true, true, nullptr},
    {"FIRMWARE_PATH", 2, true, true, nullptr},
    {"PROFILE_PATH", 3, true, true, nullptr},
    {"CONTROLLER_LIST_FILE", 4, true, false, nullptr},
    {"REVISION_CHECK_FILE", 5, true, false, nullptr},
    {"LOCAL_DLL_PATH", 100, false, true, "the folder of the program that loads qel_dev"},
    {"MENU_PATH", 101, false, true, "the revision check file's folder"},
};

const ConfigurationKey* FindConfigurationKey(const char* name) {
  for (const ConfigurationKey& key : kConfigurationKeys) {
    if (std::strcmp(key.name, name) == 0) return &key;
  }
  return nullptr;
}

}  // namespace station
