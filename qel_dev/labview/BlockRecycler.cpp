// The recycler's kinds of slots: a short list of large blocks under a spin lock (the
// work inside it is a few comparisons; the heap calls stay outside), one atomic slot per
// short size and one per medium size class.
#include "BlockRecycler.h"

#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sched.h>
#endif

namespace heapblock {
namespace {

void YieldThread() {
#if defined(_WIN32)
  SwitchToThread();
#else
  sched_yield();
#endif
}

}  // namespace

BlockRecycler::BlockRecycler(const RecyclerBounds& bounds) : bounds_(bounds) {}

BlockRecycler::~BlockRecycler() { Flush(); }

void BlockRecycler::LockLarge() {
  while (largeBusy_.exchange(true, std::memory_order_acquire)) {
    while (largeBusy_.load(std::memory_order_relaxed)) YieldThread();
  }
}

void* BlockRecycler::TakeLarge(size_t bytes) {
  LockLarge();
  // The exact size, else the smallest block up to an eighth larger.
  int chosen = -1;
  for (int i = 0; i < largeCount_; ++i) {
    const size_t held = large_[i].bytes;
    if (held < bytes || held - bytes > bytes / 8) continue;
    if (chosen < 0 || held < large_[chosen].bytes) chosen = i;
    if (held == bytes) break;
  }
  if (chosen < 0) {
    UnlockLarge();
    return nullptr;
  }
  const Large taken = large_[chosen];
  for (int i = chosen; i + 1 < largeCount_; ++i) large_[i] = large_[i + 1];
  --largeCount_;
  largeHeld_ -= taken.bytes;
  UnlockLarge();

  if (taken.bytes == bytes) return taken.block;
  // Shrinking keeps a block where it is; the caller sees exactly the size it asked for.
  void* shrunk = std::realloc(taken.block, bytes);
  return shrunk != nullptr ? shrunk : taken.block;
}

bool BlockRecycler::KeepLarge(void* block, size_t bytes) {
  const int slots = bounds_.largeSlots < kMaxLargeSlots ? bounds_.largeSlots : kMaxLargeSlots;
  if (slots <= 0) return false;

  Large evicted[kMaxLargeSlots];
  int evictedCount = 0;
  LockLarge();
  int drop = 0;  // the oldest ones that make room
  size_t dropped = 0;
  while (largeCount_ - drop >= slots || largeHeld_ - dropped + bytes > bounds_.largeBytes) {
    dropped += large_[drop].bytes;
    evicted[evictedCount++] = large_[drop++];
  }
  for (int i = drop; i < largeCount_; ++i) large_[i - drop] = large_[i];
  largeCount_ -= drop;
  large_[largeCount_++] = Large{block, bytes};
  largeHeld_ += bytes - dropped;
  UnlockLarge();

  for (int i = 0; i < evictedCount; ++i) std::free(evicted[i].block);
  return true;
}

void BlockRecycler::Flush() {
  Large held[kMaxLargeSlots];
  LockLarge();
  const int count = largeCount_;
  for (int i = 0; i < count; ++i) held[i] = large_[i];
  largeCount_ = 0;
  largeHeld_ = 0;
  UnlockLarge();
  for (int i = 0; i < count; ++i) std::free(held[i].block);
  for (std::atomic<void*>& slot : small_) std::free(slot.exchange(nullptr, std::memory_order_acquire));
  for (std::atomic<uint64_t>& slot : medium_) {
    const uint64_t held = slot.exchange(0, std::memory_order_acquire);
    if (held != 0) std::free(BlockOf(held));
  }
}

size_t BlockRecycler::MostHeld() const {
  const size_t small = bounds_.small ? kSmallUpTo * (kSmallUpTo + 1) / 2 : 0;
  size_t medium = 0;
  if (bounds_.medium) {
    // The classes' largest sizes: 1.5 2^k and 2^(k+1) for each octave k.
    for (size_t power = 2 * kSmallUpTo; power <= kMediumUpTo; power *= 2) medium += power / 2 * 3 / 2 + power;
  }
  return (bounds_.largeSlots > 0 ? bounds_.largeBytes : 0) + small + medium;
}

RecyclerHeld BlockRecycler::Held() {
  RecyclerHeld held;
  LockLarge();
  held.bytes = largeHeld_;
  held.blocks = largeCount_;
  UnlockLarge();
  for (size_t bytes = 1; bytes <= kSmallUpTo; ++bytes) {
    if (small_[bytes].load(std::memory_order_relaxed) == nullptr) continue;
    held.bytes += bytes;
    ++held.blocks;
  }
  for (const std::atomic<uint64_t>& slot : medium_) {
    const uint64_t medium = slot.load(std::memory_order_relaxed);
    if (medium == 0) continue;
    held.bytes += BytesOf(medium);
    ++held.blocks;
  }
  return held;
}

}  // namespace heapblock
