// LVRTTable.h - the manager-function table a LabVIEW host process exports as "LVRTTable".
//
// Anyone can become a host by exporting one from the executable (a test bench, the
// station tool); the import shim finds it there at the first memory-manager call.
#pragma once

#include "LVTypes.h"

struct LVRuntimeTable {
  uint32_t size;  // sizeof(LVRuntimeTable), so a later, longer table can be told apart
  MgErr (*NumericArrayResize)(int32_t typeCode, int32_t numDims, UHandle* handle, int32_t count);
  MgErr (*DSDisposeHandle)(UHandle handle);
};

#define LVRT_TABLE_EXPORT_NAME "LVRTTable"

// The import shim's look-up of the host's table, made afresh on every call (a module's
// header routine checks its host each time it is asked). In a process that exports no
// table it shows the "Fatal Error" message box and ends the process with exit code 1.
extern "C" const LVRuntimeTable* FindLVRTTable();
