// VersionStrings.h - the strings of a version resource as qel_dev reads them.
#pragma once

#include <string>

namespace qel {

// The one string table qel_dev reads: language 0409, code page 04B0.
constexpr char kVersionStringTable[] = "040904B0";

// key's value in block (as GetFileVersionInfo filled it), cut at its terminator or at the
// reported length and trimmed; false when the table or the key is missing.
bool ReadVersionString(const void* block, const char* key, std::string* value);

}  // namespace qel
