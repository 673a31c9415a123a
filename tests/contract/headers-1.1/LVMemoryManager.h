// LVMemoryManager.h - the two LabVIEW memory-manager functions that external code calls.
//
// LabVIEW's import library provides them; without LabVIEW the substitute host's import
// shim does (it binds them through the LVRTTable that the host executable exports).
#pragma once

#include "LVTypes.h"

extern "C" {
// Resizes *handle to count elements of the given type (allocating it when *handle is
// null). The caller writes the new count itself.
MgErr NumericArrayResize(int32_t typeCode, int32_t numDims, UHandle* handle, int32_t count);
MgErr DSDisposeHandle(UHandle handle);
}
