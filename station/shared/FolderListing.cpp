/*
 * Runs a Windows wildcard search and gathers the names of entries that are not folders, in a set
 * and therefore sorted and without repeats.
 */
#include "FolderListing.h"

#include <windows.h>

#include "WindowsHandles.h"

namespace station {

std::set<std::string> FilesMatching(const std::string& pattern) {
  std::set<std::string> names;
  WIN32_FIND_DATAA entry;
  const qel::UniqueFind search(FindFirstFileA(pattern.c_str(), &entry));
  if (!search) return names;
  do {
    if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.insert(entry.cFileName);
  } while (FindNextFileA(search.get(), &entry));
  return names;
}

}  // namespace station
