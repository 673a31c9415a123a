// HeapBlock.h - the heap blocks behind the value classes: malloc, realloc and free, all
// inside qel_dev, with sizes computed in 64 bits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace heapblock {

// Nothing may throw out of qel_dev (each module has its own unwinder), and the value
// classes have no error cluster to report to: a block that cannot be had ends the
// process, with a message on standard error that names the size, and the exit code
// qel::kExitOutOfMemory.
[[noreturn]] void OutOfMemory(uint64_t bytes);

// bytes as the caller computed them in 64 bits; a size the address space cannot hold
// counts as memory that cannot be had. Never null.
inline void* Allocate(uint64_t bytes) {
  void* block = bytes <= SIZE_MAX ? std::malloc(size_t(bytes)) : nullptr;
  if (block == nullptr) OutOfMemory(bytes);
  return block;
}

inline void* AllocateZeroed(uint64_t bytes) {
  void* block = bytes <= SIZE_MAX ? std::calloc(1, size_t(bytes)) : nullptr;
  if (block == nullptr) OutOfMemory(bytes);
  return block;
}

// Grows or shrinks block (null: a new one), keeping its first bytes; the heap extends a
// block in place when it can. The old block stays valid until this returns.
inline void* Resize(void* block, uint64_t bytes) {
  void* resized = bytes <= SIZE_MAX ? std::realloc(block, size_t(bytes)) : nullptr;
  if (resized == nullptr) OutOfMemory(bytes);
  return resized;
}

inline void Release(void* block) { std::free(block); }

// A count of elements a signed 32-bit size can hold, or the end of the process.
inline int CheckedCount(int64_t count, size_t elementSize) {
  if (count > INT32_MAX) OutOfMemory(uint64_t(count) * elementSize);
  return int(count);
}

}  // namespace heapblock
