/*
 * One scan finds the cut and both parts are taken from it, so joined they give the path back.
 */
#include "PathParts.h"

#include <cstring>

namespace qel {

size_t DirectoryEnd(const char* path) {
  const size_t length = std::strlen(path);
  const size_t driveLength = (length >= 2 && path[1] == ':') ? 2 : 0;
  // For "C:a\b.txt" the end moves from 2 to 4.
  size_t end = driveLength;
  for (size_t i = driveLength; i < length; ++i) {
    if (IsPathSeparator(path[i])) end = i + 1;
  }
  return end;
}

std::string FileNamePart(const std::string& path) { return path.substr(DirectoryEnd(path.c_str())); }

std::string DirectoryPart(const std::string& path) { return path.substr(0, DirectoryEnd(path.c_str())); }

}  // namespace qel
