// TemporaryFile.h - an anonymous read-write file that goes away when it is closed.
#pragma once

#include <cstdio>

#if defined(_WIN32)
#  include <windows.h>
#endif

namespace testing_support {

// Null when no file could be made. On Windows not std::tmpfile: msvcrt (and Wine's) picks
// a name, deletes the file and opens it again, so tests running side by side can end up
// with the same file, or with none.
inline std::FILE* NewTemporaryFile() {
#if defined(_WIN32)
  char folder[MAX_PATH], name[MAX_PATH];
  DWORD length = GetTempPathA(MAX_PATH, folder);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  // Unique number 0: the name is reserved by creating the file, across processes.
  if (GetTempFileNameA(folder, "qtf", 0, name) == 0) return nullptr;
  return std::fopen(name, "w+bD");  // D: removed when closed
#else
  return std::tmpfile();
#endif
}

}  // namespace testing_support
