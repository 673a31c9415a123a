// BlockRecycler.h - freed heap blocks kept for the next allocation of the same size.
//
// The heap gives a freed block of 512 KiB or more back to the system, so a new block of
// that size comes back as fresh pages and every page faults when it is first touched: a
// value made from a large LabVIEW array costs several times the copy itself. A held block
// comes back warm. Short and medium blocks (a formatted message, a string or an array of
// a few KiB) skip the heap's lock and search, which cost more than copying a KiB.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace heapblock {

struct RecyclerBounds {
  int largeSlots = 0;     // large blocks held at most (up to BlockRecycler::kMaxLargeSlots)
  size_t largeBytes = 0;  // their bytes in all
  bool small = false;     // whether a short block is held, one of each size
  bool medium = false;    // whether a medium block is held, one of each size class
};

struct RecyclerHeld {
  size_t bytes = 0;
  int blocks = 0;
};

// Thread-safe. Large blocks (from kLargeFrom bytes) are held in the order they came and
// the oldest goes back to the heap first when a new one needs its slot or its bytes;
// short blocks (1 to kSmallUpTo bytes) are held one for each size, and medium blocks (up
// to kMediumUpTo bytes) one for each of two size classes an octave (from 2^k to 1.5 2^k
// bytes and from there to 2^(k+1)), handed out only for a request of the held block's
// exact size; both lock-free. The recycler only holds blocks; it never makes one.
class BlockRecycler {
 public:
  static constexpr size_t kLargeFrom = 128 * 1024;
  static constexpr size_t kSmallUpTo = 64;
  static constexpr size_t kMediumUpTo = 16 * 1024;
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
    if (bytes - 1 < kMediumUpTo) {
      if (!bounds_.medium) return nullptr;
      std::atomic<uint64_t>& slot = medium_[MediumClass(bytes)];
      uint64_t held = slot.load(std::memory_order_relaxed);
      if (held == 0 || BytesOf(held) != bytes) return nullptr;
      return slot.compare_exchange_strong(held, 0, std::memory_order_acquire, std::memory_order_relaxed)
                 ? BlockOf(held)
                 : nullptr;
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
    if (bytes - 1 < kMediumUpTo) {
      if (!bounds_.medium) return false;
      std::atomic<uint64_t>& slot = medium_[MediumClass(bytes)];
      uint64_t empty = 0;
      if (slot.load(std::memory_order_relaxed) != 0) return false;
      return slot.compare_exchange_strong(empty, Packed(block, bytes), std::memory_order_release,
                                          std::memory_order_relaxed);
    }
    return bytes >= kLargeFrom && bytes <= bounds_.largeBytes && KeepLarge(block, bytes);
  }
  // Every held block back to the heap (before memory is given up for lost, at unload).
  void Flush();
  RecyclerHeld Held();
  // The most it ever holds: the large blocks' bound, one short block of each size and
  // one medium block of each class at its largest.
  size_t MostHeld() const;

 private:
  struct Large {
    void* block;
    size_t bytes;
  };

  // A medium slot holds its block's address and size in one word, so that a request
  // sees the size without touching the block, and Held() reads both at once.
  static_assert(sizeof(void*) == 4, "a medium slot packs an address and a size into 64 bits");
  static constexpr int kMediumClasses = 16;  // from 65 bytes (octave 6) to 16 KiB (octave 13)
  static int MediumClass(size_t bytes) {
    const int octave = 31 - __builtin_clz(uint32_t(bytes - 1));  // 2^octave < bytes <= 2^(octave+1)
    const size_t between = (size_t(1) << octave) + (size_t(1) << (octave - 1));
    return 2 * (octave - 6) + (bytes > between ? 1 : 0);
  }
  static uint64_t Packed(void* block, size_t bytes) {
    return uint64_t(bytes) << 32 | uint64_t(reinterpret_cast<uintptr_t>(block));
  }
  static size_t BytesOf(uint64_t held) { return size_t(held >> 32); }
  static void* BlockOf(uint64_t held) { return reinterpret_cast<void*>(uintptr_t(uint32_t(held))); }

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
  std::atomic<uint64_t> medium_[kMediumClasses] = {};  // by MediumClass; 0 is empty
};

}  // namespace heapblock
