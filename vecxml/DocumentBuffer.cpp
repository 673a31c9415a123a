// DocumentBuffer: the slow path, taken once per block.
#include "DocumentBuffer.h"

DocumentBuffer::DocumentBuffer(ByteSink& sink, char* block, size_t capacity)
    : sink_(sink), block_(block), cursor_(block), end_(block + capacity) {}

bool DocumentBuffer::Flush() {
  size_t held = size_t(cursor_ - block_);
  if (!failed_ && held > 0 && !sink_.Write(block_, held)) failed_ = true;
  cursor_ = block_;
  return !failed_;
}

// Fills the block, sends it, and goes on with the rest; a piece longer than a whole
// block goes through it in block-sized parts, so the sink always sees full blocks.
void DocumentBuffer::Spill(const char* data, size_t size) {
  while (size > 0 && !failed_) {
    size_t room = size_t(end_ - cursor_);
    size_t part = size < room ? size : room;
    std::memcpy(cursor_, data, part);
    cursor_ += part;
    data += part;
    size -= part;
    if (cursor_ == end_) Flush();
  }
  if (failed_) cursor_ = block_;
}
