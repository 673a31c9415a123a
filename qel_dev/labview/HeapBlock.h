// HeapBlock.h - the heap blocks behind the value classes: malloc, realloc and free, all
// inside qel_dev, with sizes computed in 64 bits, and the process-wide recycler of freed
// blocks (BlockRecycler.h) in front of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "BlockRecycler.h"

namespace heapblock {

// Nothing may throw out of qel_dev (each module has its own unwinder), and the value
// classes have no error cluster to report to: a block that cannot be had, even after the
// recycler gave back what it held, ends the process, with a message on standard error
// that names the size, and the exit code qel::kExitOutOfMemory.
[[noreturn]] void OutOfMemory(uint64_t bytes);

// The recycler that Allocate and Release use; null while recycling is off (before attach,
// after unload, with QEL_DEV_RECYCLE_MIB=0, and always in the sanitizer build, where a
// held block would hide a use after free). Inline: every allocation asks.
extern std::atomic<BlockRecycler*> processRecycler;
inline BlockRecycler* Recycler() { return processRecycler.load(std::memory_order_acquire); }

// Reads QEL_DEV_RECYCLE_MIB and switches recycling on (called at attach). A value that is
// not a whole number of MiB from 0 to kMaxRecycleMiB is reported on standard error and
// the default bound is used.
constexpr int kDefaultRecycleSlots = 4;
constexpr int kDefaultRecycleMiB = 32;
constexpr int kMaxRecycleMiB = 1024;
void StartRecycling();
// Gives every held block back and switches recycling off (called at unload).
void StopRecycling();

// The slow paths: the recycler's blocks back to the heap, one more attempt, else the end.
void* AllocateAfterFlush(uint64_t bytes, bool zeroed);
void* ResizeAfterFlush(void* block, uint64_t bytes);

// bytes as the caller computed them in 64 bits; a size the address space cannot hold
// counts as memory that cannot be had. Never null. A block from here is released with
// Release(block, bytes) and the same bytes, or resized; its old contents are undefined.
inline void* Allocate(uint64_t bytes) {
  if (bytes > SIZE_MAX) OutOfMemory(bytes);
  if (BlockRecycler* recycler = Recycler()) {
    if (void* held = recycler->Take(size_t(bytes))) return held;
  }
  void* block = std::malloc(size_t(bytes));
  return block != nullptr ? block : AllocateAfterFlush(bytes, false);
}

void* AllocateZeroed(uint64_t bytes);

// Grows or shrinks block (null: a new one) of exactly oldBytes, keeping its first bytes.
// A short block is swapped for one the recycler holds, when it holds one of the new
// size: appending to a short text or array resizes it at almost every element, and the
// heap's realloc costs several times the swap. Otherwise the heap extends a block in
// place when it can. The old block stays valid until this returns.
void* SwappedForHeld(BlockRecycler& recycler, void* block, size_t oldBytes, size_t bytes);

inline void* Resize(void* block, uint64_t oldBytes, uint64_t bytes) {
  if (block == nullptr) return Allocate(bytes);
  if (bytes <= BlockRecycler::kSmallUpTo) {
    if (BlockRecycler* recycler = Recycler()) {
      if (void* held = SwappedForHeld(*recycler, block, size_t(oldBytes), size_t(bytes)))
        return held;
    }
  }
  void* resized = bytes <= SIZE_MAX ? std::realloc(block, size_t(bytes)) : nullptr;
  return resized != nullptr ? resized : ResizeAfterFlush(block, bytes);
}

#if defined(__SANITIZE_ADDRESS__)
// Ends the process when block is not exactly `bytes` long: in the sanitizer build every
// test so checks the sizes that the recycler relies on in the Windows build.
void CheckSize(const void* block, uint64_t bytes);
#endif

// Releases a block of exactly `bytes` bytes (null: nothing); the recycler may keep it.
inline void Release(void* block, uint64_t bytes) {
#if defined(__SANITIZE_ADDRESS__)
  CheckSize(block, bytes);
#endif
  if (BlockRecycler* recycler = Recycler()) {
    if (recycler->Keep(block, size_t(bytes))) return;
  }
  std::free(block);
}

// Releases a block whose size its owner does not keep; straight back to the heap.
inline void Release(void* block) { std::free(block); }

// A count of elements a signed 32-bit size can hold, or the end of the process.
inline int CheckedCount(int64_t count, size_t elementSize) {
  if (count > INT32_MAX) OutOfMemory(uint64_t(count) * elementSize);
  return int(count);
}

}  // namespace heapblock
