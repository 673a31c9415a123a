// Stand-in for LabVIEW's import library: binds the memory-manager functions to the
// table that the host executable exports. A real deployment links LabVIEW's own
// import library in place of this one.
#include "LVMemoryManager.h"
#include "LVRTTable.h"

#if defined(_WIN32)
#include <windows.h>

#include <cstddef>

namespace {

const LVRuntimeTable* FindTable() {
  // Looked up at the first call and kept; every thread finds the same table.
  static const LVRuntimeTable* const table = [] {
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
  }();
  return table;
}

}  // namespace

#else
// Without a dynamic loader the host is linked into the same executable.
extern "C" LVRuntimeTable LVRTTable;

namespace {
const LVRuntimeTable* FindTable() { return &LVRTTable; }
}  // namespace
#endif

extern "C" MgErr NumericArrayResize(int32_t typeCode, int32_t numDims, UHandle* handle,
                                    int32_t count) {
  return FindTable()->NumericArrayResize(typeCode, numDims, handle, count);
}

extern "C" MgErr DSDisposeHandle(UHandle handle) {
  return FindTable()->DSDisposeHandle(handle);
}
