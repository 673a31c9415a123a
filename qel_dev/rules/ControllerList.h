// ControllerList.h - the entries of a controller list file, as qel_dev reads them.
#pragma once

#include <string>
#include <vector>

namespace qel {

// The most characters qel_dev reads as one entry; the rest of a longer line becomes the
// next entry.
constexpr size_t kLongestListEntry = 100;

// Runs of up to 100 characters other than line ends, white space before each skipped,
// each cut at a NUL and trimmed at its right end (kTrimmedCharacters). A UTF-8 byte-order
// mark (as Notepad writes) opens no entry.
std::vector<std::string> ControllerListEntries(const std::string& bytes);

}  // namespace qel
