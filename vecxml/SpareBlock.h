// SpareBlock.h - the document block that one export leaves to the next.
#pragma once

#include <atomic>
#include <cstddef>

// The heap hands a freed block of 128 KiB or more back as fresh pages (it decommits the
// free end of its region), so an export's block would fault page by page as it is first
// written: several times the cost of writing the block itself, most of the time of a
// small export. A SpareBlock holds the block of the last export instead, one at most,
// handed out again for a request of exactly its size (every export of the module asks
// for the same size, and the sanitizer build then still sees each block's true end).
// Thread-safe: an export that runs while another holds the block makes its own, and of
// two that come back the second goes back to the heap.
class SpareBlock {
  struct Held;

 public:
  // A block of exactly `bytes` (0 counts as 1), the held one when it has that size;
  // otherwise a new one (std::bad_alloc when none can be had). Offered back when it goes.
  class Lease {
   public:
    Lease(SpareBlock& spare, size_t bytes);
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    char* Data() const;

   private:
    SpareBlock& spare_;
    Held* held_;
  };

  SpareBlock() = default;
  ~SpareBlock();  // the held block back to the heap
  SpareBlock(const SpareBlock&) = delete;
  SpareBlock& operator=(const SpareBlock&) = delete;

 private:
  std::atomic<Held*> held_{nullptr};
};
