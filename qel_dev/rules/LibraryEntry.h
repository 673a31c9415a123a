// LibraryEntry.h - an entry that names a plug-in library: "file|options".
#pragma once

#include <string>

namespace qel {

struct LibraryEntry {
  std::string file;     // the file name, any folder dropped, trimmed
  std::string options;  // what follows the first '|', trimmed; empty without one
};

LibraryEntry SplitLibraryEntry(const std::string& entry);

}  // namespace qel
