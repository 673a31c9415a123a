// LVHost.h - a substitute LabVIEW host: its memory manager, with fault injection and
// live-handle accounting, and helpers that make and read LabVIEW data.
//
// Linking the lvhost library into an executable makes that process a "LabVIEW process":
// the executable exports LVRTTable, through which qel_dev's memory-manager calls arrive.
// Handles are laid out as LVTypes.h describes. New and grown blocks are filled with the
// byte 0xA5, so code that reads what it never wrote is caught.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "LVTypes.h"

namespace lvhost {

// --- accounting --------------------------------------------------------------------

// Handles allocated (by the manager or the helpers below) and not yet disposed of.
size_t LiveHandles();
bool IsLive(const void* handle);

// --- fault injection ---------------------------------------------------------------

// The nth call from now on (1: the next one) fails with code and changes nothing.
// nth 0 cancels. One pending fault per function; each fires once.
void FailResize(int nth, MgErr code);
void FailDispose(int nth, MgErr code);
void ClearFaults();

// --- call log ----------------------------------------------------------------------

enum class CallKind { Resize, Dispose };

struct Call {
  CallKind kind;
  const void* handle;  // the handle as given (null for a resize that allocates)
  int32_t typeCode;    // resize only
  int32_t count;       // resize only
  MgErr result;
};

// Every NumericArrayResize and DSDisposeHandle since the last ClearCalls, in order.
std::vector<Call> Calls();
void ClearCalls();

// --- making and reading LabVIEW data -------------------------------------------------
// The helpers allocate like the manager (their handles count as live) but are neither
// logged nor subject to injected faults.

// A block of count elements of typeCode's size; elements copied from values when given.
UHandle NewBlock(int32_t typeCode, int32_t count, const void* values);
int32_t ElementSize(int32_t typeCode);

LStr** NewString(const std::string& text);
std::string ReadString(LStr** handle);  // "" for a null handle

template <typename Array, typename Element>
Array** NewArray(int32_t typeCode, const std::vector<Element>& values) {
  static_assert(sizeof(Element) == sizeof((*static_cast<Array*>(nullptr)).elt[0]), "element size");
  return reinterpret_cast<Array**>(
      NewBlock(typeCode, static_cast<int32_t>(values.size()), values.data()));
}

// The dimSize elements of a one-dimensional array (empty for a null handle).
std::vector<unsigned char> ReadBytes(const void* handle, size_t elementSize);
template <typename Element, typename Array>
std::vector<Element> ReadArray(Array** handle) {
  std::vector<unsigned char> bytes = ReadBytes(handle, sizeof(Element));
  std::vector<Element> values(bytes.size() / sizeof(Element));
  if (!values.empty()) std::memcpy(values.data(), bytes.data(), bytes.size());
  return values;
}

int32_t DimSize(const void* handle);            // -1 for a null handle
UHandle ElementHandle(const void* handle, int32_t index);  // element of an array of handles

LV_stringArray** NewStringArray(const std::vector<std::string>& values);
std::vector<std::string> ReadStringArray(LV_stringArray** handle);

template <typename Outer, typename Element>
Outer** NewArrayOfArrays(int32_t rowTypeCode, const std::vector<std::vector<Element>>& rows) {
  Outer** outer = reinterpret_cast<Outer**>(
      NewBlock(LVTypeUInt32, static_cast<int32_t>(rows.size()), nullptr));
  for (size_t i = 0; i < rows.size(); ++i) {
    UHandle row = NewBlock(rowTypeCode, static_cast<int32_t>(rows[i].size()), rows[i].data());
    std::memcpy(reinterpret_cast<char*>(*outer) + 4 + i * sizeof(UHandle), &row, sizeof row);
  }
  return outer;
}
template <typename Element, typename Outer>
std::vector<std::vector<Element>> ReadArrayOfArrays(Outer** handle) {
  std::vector<std::vector<Element>> rows;
  for (int32_t i = 0; i < DimSize(handle); ++i)
    rows.push_back(ReadArray<Element>(reinterpret_cast<LV_Block<Element>**>(ElementHandle(handle, i))));
  return rows;
}

LV_stringArrayArray** NewStringTable(const std::vector<std::vector<std::string>>& rows);
std::vector<std::vector<std::string>> ReadStringTable(LV_stringArrayArray** handle);

// The levels of handles nested below a handle.
constexpr int kPlainHandles = 1;  // an array of plain handles: a string array, an array of arrays
constexpr int kTableHandles = 2;  // an array of arrays of handles: a string table

// Disposes of a handle; levels of nested handles below it go first. Null is ignored.
void Free(const void* handle, int levels = 0);

// An error cluster as LabVIEW hands it in; FreeCluster disposes of its source handle.
LV_ErrorCluster NewCluster(bool status, int32_t code, const std::string& source);
void FreeCluster(LV_ErrorCluster& cluster);

}  // namespace lvhost
