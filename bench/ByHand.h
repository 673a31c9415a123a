// ByHand.h - the baselines' own tools: LabVIEW blocks read and written with memcpy and the
// memory manager, and a buffer that grows by doubling, as careful C code would do it.
#pragma once

#include <cstdlib>
#include <cstring>

#include "LVMemoryManager.h"
#include "LVTypes.h"

namespace byhand {

inline int32_t Count(const void* handle) {
  int32_t count;
  std::memcpy(&count, *static_cast<void* const*>(handle), sizeof count);
  return count;
}

inline char* Elements(const void* handle) {
  return static_cast<char*>(*static_cast<void* const*>(handle)) + sizeof(int32_t);
}

// Resizes *handle to count elements, copies bytes in and sets the count.
inline void Write(int32_t typeCode, void* handle, const void* bytes, int32_t count, size_t size) {
  UHandle* target = static_cast<UHandle*>(handle);
  NumericArrayResize(typeCode, 1, target, count);
  std::memcpy(Elements(*target), bytes, size_t(count) * size);
  std::memcpy(**target, &count, sizeof count);
}

// A raw buffer that doubles its capacity from 16 elements: what the value classes are
// measured against when they are built one element at a time.
template <typename T>
struct Growing {
  T* data = nullptr;
  size_t size = 0;
  size_t capacity = 0;

  ~Growing() { std::free(data); }
  void Append(const T& value) {
    Reserve(size + 1);
    data[size++] = value;
  }
  // A character behind the text, which stays NUL-terminated after every append, as a
  // C string that is read between appends must.
  void AppendTerminated(char c) {
    Reserve(size + 2);
    data[size++] = c;
    data[size] = '\0';
  }

 private:
  void Reserve(size_t needed) {
    if (needed <= capacity) return;
    capacity = capacity == 0 ? 16 : 2 * capacity;
    data = static_cast<T*>(std::realloc(data, capacity * sizeof(T)));
  }
};

}  // namespace byhand
