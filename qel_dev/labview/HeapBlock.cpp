// The process-wide recycler, its settings at attach, and the deliberate end of the
// process when a value class cannot get memory.
#include "HeapBlock.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#endif

#include "ExitCodes.h"
#include "RecycledMemory.h"

namespace heapblock {

std::atomic<BlockRecycler*> processRecycler{nullptr};

namespace {

// Recycling stays off in the sanitizer build: a held block would hide a use after free.
#if !defined(__SANITIZE_ADDRESS__)
// Constant-initialized room for the one recycler: it is made at attach and destroyed at
// unload, never by the runtime's static constructors and destructors.
alignas(BlockRecycler) unsigned char recyclerStorage[sizeof(BlockRecycler)];

const char kRecycleVariable[] = "QEL_DEV_RECYCLE_MIB";

// The bound in MiB that the variable asks for: the default when it is not set, -1 when
// it is not a whole number from 0 to kMaxRecycleMiB.
int RequestedMiB(const char* value) {
  if (value == nullptr) return kDefaultRecycleMiB;
  if (*value == '\0') return -1;
  int mib = 0;
  for (const char* c = value; *c != '\0'; ++c) {
    if (*c < '0' || *c > '9') return -1;
    mib = mib * 10 + (*c - '0');
    if (mib > kMaxRecycleMiB) return -1;
  }
  return mib;
}
#endif

}  // namespace

void StartRecycling() {
#if !defined(__SANITIZE_ADDRESS__)
  if (Recycler() != nullptr) return;
  const char* value = std::getenv(kRecycleVariable);
  int mib = RequestedMiB(value);
  if (mib < 0) {
    std::fprintf(stderr,
                 "qel_dev: %s='%s' is not a whole number of MiB from 0 to %d; recycling "
                 "freed blocks up to the default %d MiB (0 switches it off)\n",
                 kRecycleVariable, value, kMaxRecycleMiB, kDefaultRecycleMiB);
    std::fflush(stderr);
    mib = kDefaultRecycleMiB;
  }
  if (mib == 0) return;
  RecyclerBounds bounds;
  bounds.largeSlots = kDefaultRecycleSlots;
  bounds.largeBytes = size_t(mib) << 20;
  bounds.small = true;
  bounds.medium = true;
  processRecycler.store(new (recyclerStorage) BlockRecycler(bounds), std::memory_order_release);
#endif
}

void StopRecycling() {
  BlockRecycler* recycler = processRecycler.exchange(nullptr, std::memory_order_acq_rel);
  if (recycler != nullptr) recycler->~BlockRecycler();
}

}  // namespace heapblock

RecycledMemory RecycledMemoryNow() {
  RecycledMemory memory{0, 0, 0};
  if (heapblock::BlockRecycler* recycler = heapblock::Recycler()) {
    const heapblock::RecyclerHeld held = recycler->Held();
    memory.heldBytes = held.bytes;
    memory.heldBlocks = held.blocks;
    memory.boundBytes = recycler->MostHeld();
  }
  return memory;
}

namespace heapblock {

void* AllocateZeroed(uint64_t bytes) {
  if (bytes > SIZE_MAX) OutOfMemory(bytes);
  if (BlockRecycler* recycler = Recycler()) {
    if (void* held = recycler->Take(size_t(bytes))) return std::memset(held, 0, size_t(bytes));
  }
  void* block = std::calloc(1, size_t(bytes));
  return block != nullptr ? block : AllocateAfterFlush(bytes, true);
}

void* AllocateAfterFlush(uint64_t bytes, bool zeroed) {
  if (bytes > SIZE_MAX) OutOfMemory(bytes);
  if (BlockRecycler* recycler = Recycler()) recycler->Flush();
  void* block = zeroed ? std::calloc(1, size_t(bytes)) : std::malloc(size_t(bytes));
  if (block == nullptr) OutOfMemory(bytes);
  return block;
}

void* ResizeAfterFlush(void* block, uint64_t bytes) {
  if (bytes > SIZE_MAX) OutOfMemory(bytes);
  if (BlockRecycler* recycler = Recycler()) recycler->Flush();
  void* resized = std::realloc(block, size_t(bytes));
  if (resized == nullptr) OutOfMemory(bytes);
  return resized;
}

void* SwappedForHeld(BlockRecycler& recycler, void* block, size_t oldBytes, size_t bytes) {
  void* held = recycler.Take(bytes);
  if (held == nullptr) return nullptr;
  std::memcpy(held, block, oldBytes < bytes ? oldBytes : bytes);
  Release(block, oldBytes);
  return held;
}

#if defined(__SANITIZE_ADDRESS__)
void CheckSize(const void* block, uint64_t bytes) {
  const size_t usable = block != nullptr ? malloc_usable_size(const_cast<void*>(block)) : 0;
  if (block == nullptr || usable == bytes) return;
  std::fprintf(stderr, "qel_dev: a block of %zu bytes released as one of %llu bytes\n", usable,
               static_cast<unsigned long long>(bytes));
  std::abort();
}
#endif

void OutOfMemory(uint64_t bytes) {
  // Digits by hand: the runtime's printf may not know a 64-bit conversion.
  char digits[24];
  char* first = digits + sizeof digits - 1;
  *first = '\0';
  do {
    *--first = char('0' + bytes % 10);
    bytes /= 10;
  } while (bytes != 0);
  std::fputs("qel_dev: out of memory: ", stderr);
  std::fputs(first, stderr);
  std::fputs(" bytes requested\n", stderr);
  std::fflush(stderr);
  std::_Exit(qel::kExitOutOfMemory);
}

}  // namespace heapblock
