// Helpers that make and read LabVIEW strings, arrays and error clusters for tests.
#include <cstring>

#include "LVHost.h"

namespace lvhost {
namespace {

// A handle points to a pointer to the block, which opens with an int32 count; the elements are
// taken to follow at offset 4, without padding.
const char* Elements(const void* handle) {
  return static_cast<const char*>(*static_cast<void* const*>(handle)) + sizeof(int32_t);
}

}  // namespace

// A null handle gives -1, which tells it from an empty array's 0; loops up to DimSize run zero
// times for both.
int32_t DimSize(const void* handle) {
  if (handle == nullptr) return -1;
  int32_t count;
  std::memcpy(&count, *static_cast<void* const*>(handle), sizeof count);
  return count;
}

// Checks neither handle nor index: the caller keeps index within 0 to DimSize - 1. The element
// still belongs to the array.
UHandle ElementHandle(const void* handle, int32_t index) {
  UHandle element;
  // Copied bytewise because a pointer at offset 4 may not be aligned for a direct read.
  std::memcpy(&element, Elements(handle) + size_t(index) * sizeof(UHandle), sizeof element);
  return element;
}

// elementSize must match the stored type: three elements of 8 bytes give 24 bytes.
std::vector<unsigned char> ReadBytes(const void* handle, size_t elementSize) {
  if (handle == nullptr || DimSize(handle) <= 0) return {};
  const unsigned char* first = reinterpret_cast<const unsigned char*>(Elements(handle));
  return std::vector<unsigned char>(first, first + size_t(DimSize(handle)) * elementSize);
}

// The size is passed along with the data, so the text's length does not depend on a NUL inside it.
LStr** NewString(const std::string& text) {
  return reinterpret_cast<LStr**>(NewBlock(LVTypeUInt8, int32_t(text.size()), text.data()));
}

std::string ReadString(LStr** handle) {
  std::vector<unsigned char> bytes = ReadBytes(handle, 1);
  return std::string(bytes.begin(), bytes.end());
}

// Built from the bottom up: the array holds the string handles, so freeing it must cover that one
// level too.
LV_stringArray** NewStringArray(const std::vector<std::string>& values) {
  std::vector<LStr**> elements;
  for (const std::string& value : values) elements.push_back(NewString(value));
  return NewArray<LV_stringArray>(LVTypeUInt32, elements);
}

// A null element reads as an empty text, so it cannot be told from an empty string here.
std::vector<std::string> ReadStringArray(LV_stringArray** handle) {
  std::vector<std::string> values;
  for (int32_t i = 0; i < DimSize(handle); ++i)
    values.push_back(ReadString(reinterpret_cast<LStr**>(ElementHandle(handle, i))));
  return values;
}

LV_stringArrayArray** NewStringTable(const std::vector<std::vector<std::string>>& rows) {
  std::vector<LV_stringArray**> elements;
  for (const auto& row : rows) elements.push_back(NewStringArray(row));
  return NewArray<LV_stringArrayArray>(LVTypeUInt32, elements);
}

// Rows keep their own lengths, and a null row reads as an empty one.
std::vector<std::vector<std::string>> ReadStringTable(LV_stringArrayArray** handle) {
  std::vector<std::vector<std::string>> rows;
  for (int32_t i = 0; i < DimSize(handle); ++i)
    rows.push_back(ReadStringArray(reinterpret_cast<LV_stringArray**>(ElementHandle(handle, i))));
  return rows;
}

// The caller owns the source handle. Copies of the cluster share it, so pass just one of them to
// FreeCluster.
LV_ErrorCluster NewCluster(bool status, int32_t code, const std::string& source) {
  LV_ErrorCluster cluster;
  cluster.status = status ? 1 : 0;
  cluster.code = code;
  cluster.source = NewString(source);
  return cluster;
}

void FreeCluster(LV_ErrorCluster& cluster) {
  Free(cluster.source);
  // Leaves no pointer to the freed string in the cluster; status and code keep their values.
  cluster.source = nullptr;
}

}  // namespace lvhost
