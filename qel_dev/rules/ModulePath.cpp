// ModulePath.cpp - asks the loader for a module's path with a buffer that fits.
#include "ModulePath.h"

#include <windows.h>

#include <vector>

namespace qel {
namespace {
// Past the longest path Windows can name (32767 characters) the answer is no name at all.
constexpr DWORD kLongestAcceptedName = 65536;
}  // namespace

std::string ModulePath(void* module) {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    const DWORD size = static_cast<DWORD>(buffer.size());
    const DWORD length = GetModuleFileNameA(static_cast<HMODULE>(module), buffer.data(), size);
    if (length == 0) return std::string();
    // A name that fills the buffer was cut (and may lack its terminator).
    if (length < size) return std::string(buffer.data(), length);
    if (size >= kLongestAcceptedName) return std::string();
    buffer.resize(size * 2);
  }
}

void* ModuleHolding(const void* address) {
  // The call takes a null address for the program itself; a jump to 0 lies in no module.
  if (address == nullptr) return nullptr;
  HMODULE module = nullptr;
  const DWORD flags = GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT;
  return GetModuleHandleExA(flags, static_cast<LPCSTR>(address), &module) ? module : nullptr;
}

}  // namespace qel
