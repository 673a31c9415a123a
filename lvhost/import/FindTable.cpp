// The import shim's look-up of the host's manager table, on its own so that a module
// which only checks its host links this and not the memory-manager functions.
#include "LVRTTable.h"

#if defined(_WIN32)
#include <windows.h>

#include <cstddef>

extern "C" const LVRuntimeTable* FindLVRTTable() {
  auto* found = reinterpret_cast<const LVRuntimeTable*>(
      GetProcAddress(GetModuleHandleA(nullptr), LVRT_TABLE_EXPORT_NAME));
  // A table too short to hold both functions is no table we can call through.
  const size_t needed = offsetof(LVRuntimeTable, DSDisposeHandle) + sizeof found->DSDisposeHandle;
  if (found == nullptr || found->size < needed) {
    MessageBoxA(nullptr, "LABVIEW.LIB was not called from a LabVIEW process.", "Fatal Error",
                MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    ExitProcess(1);
  }
  return found;
}

#else
// Without a dynamic loader the host is linked into the same executable.
extern "C" LVRuntimeTable LVRTTable;

extern "C" const LVRuntimeTable* FindLVRTTable() { return &LVRTTable; }
#endif
