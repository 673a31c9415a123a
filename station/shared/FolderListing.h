// FolderListing.h - the names of the files that a wildcard pattern finds.
#pragma once

#include <set>
#include <string>

namespace station {

// File names without their folder, such as "mockctl.dll" for "C:\Local\*.dll"; empty
// when nothing matches or the folder does not exist.
std::set<std::string> FilesMatching(const std::string& pattern);

}  // namespace station
