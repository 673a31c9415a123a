// PathParts.h - where a path's drive and directory end and its file name begins.
//
// As the C runtime's path splitting does, without its fixed-size buffers: the directory
// part ends after a leading "X:" and after the last '\' or '/' that follows it.
#pragma once

#include <cstddef>
#include <string>

namespace qel {

inline bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// The length of path's drive and directory, trailing separator included.
size_t DirectoryEnd(const char* path);

// The file name with extension, without drive and directory.
std::string FileNamePart(const std::string& path);
// The drive and directory with the trailing separator, without the file name.
std::string DirectoryPart(const std::string& path);

}  // namespace qel
