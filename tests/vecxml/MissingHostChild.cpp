// Asks vecxml.dll for its header in a process that exports no LVRTTable: the module
// must stop the process with the import library's message box before it answers.
#include <windows.h>

#include <cstdio>

int main() {
  HMODULE module = LoadLibraryA("vecxml.dll");
  if (module == nullptr) {
    std::printf("vecxml.dll cannot be loaded (error %lu)\n", GetLastError());
    return 2;
  }
  auto getHeader = reinterpret_cast<void* (*)()>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, "GetLVSBHeader")));
  if (getHeader == nullptr) {
    std::printf("vecxml.dll exports no GetLVSBHeader\n");
    return 3;
  }
  getHeader();
  std::printf("GetLVSBHeader returned\n");
  return 0;
}
