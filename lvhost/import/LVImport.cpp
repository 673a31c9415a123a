// Stand-in for LabVIEW's import library: binds the memory-manager functions to the
// table that the host executable exports. A real deployment links LabVIEW's own
// import library in place of this one.
#include "LVMemoryManager.h"
#include "LVRTTable.h"

namespace {

const LVRuntimeTable* Table() {
  // Looked up at the first call and kept; every thread finds the same table.
  static const LVRuntimeTable* const table = FindLVRTTable();
  return table;
}

}  // namespace

extern "C" MgErr NumericArrayResize(int32_t typeCode, int32_t numDims, UHandle* handle,
                                    int32_t count) {
  return Table()->NumericArrayResize(typeCode, numDims, handle, count);
}

extern "C" MgErr DSDisposeHandle(UHandle handle) { return Table()->DSDisposeHandle(handle); }
