// BlockRecycler.h - freed heap blocks kept for the next allocation of the same size.
//
// The heap gives a freed block of 512 KiB or more back to the system, so a new block of
// that size comes back as fresh pages and every page faults when it is first touched: a
// value made from a large LabVIEW array costs several times the copy itself. A held block
// comes back warm. Short blocks (a formatted message, a small string) skip the heap's
// lock and search.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace heapblock {

struct RecyclerBounds {
  int largeSlots = 0;     // large blocks held at most (up to BlockRecycler::kMaxLargeSlots)
  size_t largeBytes = 0;  // their bytes in all
  bool small = false;     // whether a short block is held, one of each size
};

struct RecyclerHeld {
  size_t bytes = 0;
  int blocks = 0;
};

// Thread-safe. Large blocks (from kLargeFrom bytes) are held in the order they came and
// the oldest goes back to the heap first when a new one needs its slot or its bytes;
// short blocks (1 to kSmallUpTo bytes) are held one for each size, lock-free. The
// recycler only holds blocks; it never makes one.
class BlockRecycler {
 public:
  static constexpr size_t kLargeFrom = 128 * 1024;
  static constexpr size_t kSmallUpTo = 64;
  static constexpr int kMaxLargeSlots = 16;

  explicit BlockRecycler(const RecyclerBounds& bounds);
  ~BlockRecycler();  // every held block back to the heap
  BlockRecycler(const BlockRecycler&) = delete;
  BlockRecycler& operator=(const BlockRecycler&) = delete;

  // A held block of exactly `bytes` usable bytes (its old contents are left), or null.
  // A large block may also come from one up to an eighth larger, shrunk in place.
  // Inline up to the large blocks: every allocation of a value asks, and most sizes are
  // answered without a call.
  void* Take(size_t bytes) {
    if (bytes - 1 < kSmallUpTo) {
      if (!bounds_.small) return nullptr;
      std::atomic<void*>& slot = small_[bytes];
      // A plain read first: an empty slot costs no locked instruction.
      if (slot.load(std::memory_order_relaxed) == nullptr) return nullptr;
      return slot.exchange(nullptr, std::memory_order_acquire);
    }
    return bytes >= kLargeFrom ? TakeLarge(bytes) : nullptr;
  }
  // Offers a block of exactly `bytes` bytes that its owner is done with: true when it is
  // held now, false when the owner frees it.
  bool Keep(void* block, size_t bytes) {
    if (block == nullptr) return false;
    if (bytes - 1 < kSmallUpTo) {
      if (!bounds_.small) return false;
      std::atomic<void*>& slot = small_[bytes];
      if (slot.load(std::memory_order_relaxed) != nullptr) return false;
      void* empty = nullptr;
      return slot.compare_exchange_strong(empty, block, std::memory_order_release,
                                          std::memory_order_relaxed);
    }
    return bytes >= kLargeFrom && bytes <= bounds_.largeBytes && KeepLarge(block, bytes);
  }
  // Every held block back to the heap (before memory is given up for lost, at unload).
  void Flush();
  RecyclerHeld Held();
  // The most it ever holds: the large blocks' bound and one short block of each size.
  size_t MostHeld() const;

 private:
  struct Large {
    void* block;
    size_t bytes;
  };

  void* TakeLarge(size_t bytes);
  bool KeepLarge(void* block, size_t bytes);
  void LockLarge();
  void UnlockLarge() { largeBusy_.store(false, std::memory_order_release); }

  const RecyclerBounds bounds_;
  std::atomic<bool> largeBusy_{false};
  Large large_[kMaxLargeSlots] = {};  // oldest first
  int largeCount_ = 0;
  size_t largeHeld_ = 0;
  std::atomic<void*> small_[kSmallUpTo + 1] = {};  // by size; [0] unused
};

}  // namespace heapblock
