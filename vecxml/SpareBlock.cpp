// SpareBlock: one block between exports, taken and given back by one atomic operation.
#include "SpareBlock.h"

#include <new>

// The block's size sits in front of it, so that the holder needs no second word that
// would have to change together with the pointer; the block starts 16 bytes in, as
// aligned as the heap's own blocks.
struct SpareBlock::Held {
  size_t bytes;
  char padding[16 - sizeof(size_t)];

  char* Data() { return reinterpret_cast<char*>(this + 1); }
  static Held* Make(size_t bytes) {
    Held* held = static_cast<Held*>(::operator new(sizeof(Held) + bytes));
    held->bytes = bytes;
    return held;
  }
  static void Free(Held* held) { ::operator delete(held); }
};

SpareBlock::Lease::Lease(SpareBlock& spare, size_t bytes)
    : spare_(spare), held_(spare.held_.exchange(nullptr, std::memory_order_acquire)) {
  if (bytes == 0) bytes = 1;
  if (held_ != nullptr && held_->bytes == bytes) return;
  // A held block of another size goes first: it is never needed beside the new one.
  Held::Free(held_);
  held_ = Held::Make(bytes);
}

SpareBlock::Lease::~Lease() {
  Held* empty = nullptr;
  if (!spare_.held_.compare_exchange_strong(empty, held_, std::memory_order_release,
                                            std::memory_order_relaxed)) {
    Held::Free(held_);
  }
}

char* SpareBlock::Lease::Data() const { return held_->Data(); }

SpareBlock::~SpareBlock() { Held::Free(held_.exchange(nullptr, std::memory_order_acquire)); }
