/*
 * Looks up one version string by its path in the resource block.
 */
#include "VersionStrings.h"

#include <windows.h>

#include "Trimming.h"

namespace qel {

bool ReadVersionString(const void* block, const char* key, std::string* value) {
  // The key "FileVersion" gives "\StringFileInfo\040904B0\FileVersion".
  const std::string query = std::string("\\StringFileInfo\\") + kVersionStringTable + "\\" + key;
  void* found = nullptr;
  UINT length = 0;
  // On failure *value keeps what it held.
  if (!VerQueryValueA(block, query.c_str(), &found, &length) || found == nullptr) return false;
  *value = Trimmed(std::string(static_cast<const char*>(found), length).c_str());
  return true;
}

}  // namespace qel
