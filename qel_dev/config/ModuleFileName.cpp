// ModuleFileName.cpp - asks the loader for a module's path with a buffer that fits.
#include "config/ModuleFileName.h"

#include <windows.h>

#include <vector>

namespace {
// Past the longest path Windows can name (32767 characters) the answer is no name at all.
constexpr DWORD LongestAcceptedName = 65536;
}  // namespace

TString ModuleFileName(void* module) {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    DWORD size = static_cast<DWORD>(buffer.size());
    DWORD length = GetModuleFileNameA(static_cast<HMODULE>(module), buffer.data(), size);
    if (length == 0) return TString();
    // A name that fills the buffer was cut (and may lack its terminator).
    if (length < size) return TString(buffer.data(), length);
    if (size >= LongestAcceptedName) return TString();
    buffer.resize(size * 2);
  }
}
