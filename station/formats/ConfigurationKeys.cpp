#include "ConfigurationKeys.h"

#include <cstring>

namespace station {
namespace {

// What qel_dev makes of each key beyond the list: what it uses when an optional key is
// absent, and what a relative value is settled against (qel_dev settles the local folder
// itself; Windows settles the others against the current folder).
struct Settling {
  const char* key;
  const char* absent;
  const char* relativeTo;
};

const char kCurrentFolder[] = "the current folder";

constexpr Settling kSettling[] = {
    {"RELEASED_DLL_PATH", nullptr, kCurrentFolder},
    {"FIRMWARE_PATH", nullptr, kCurrentFolder},
    {"PROFILE_PATH", nullptr, kCurrentFolder},
    {"CONTROLLER_LIST_FILE", nullptr, kCurrentFolder},
    {"REVISION_CHECK_FILE", nullptr, kCurrentFolder},
    {"LOCAL_DLL_PATH", "the folder of the program that loads qel_dev", "this program's folder"},
    {"MENU_PATH", "the revision check file's folder", kCurrentFolder},
};
static_assert(FollowsTheList(kSettling), "one entry per key of ConfigurationKeys.def, in its order");

constexpr std::array<ConfigurationKey, kConfigurationKeyCount> Described() {
  std::array<ConfigurationKey, kConfigurationKeyCount> keys{};
  for (size_t row = 0; row < kConfigurationKeyCount; ++row) {
    keys[row] = {ConfigurationKeys::kKeys[row], kSettling[row].absent, kSettling[row].relativeTo};
  }
  return keys;
}

}  // namespace

const std::array<ConfigurationKey, kConfigurationKeyCount> kConfigurationKeys = Described();

const ConfigurationKey* FindConfigurationKey(const char* name) {
  for (const ConfigurationKey& key : kConfigurationKeys) {
    if (std::strcmp(key.name, name) == 0) return &key;
  }
  return nullptr;
}

}  // namespace station
