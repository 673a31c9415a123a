// DocumentBuffer.h - a fixed block of memory between a document writer and its ByteSink.
#pragma once

#include <cstddef>

#include "ByteSink.h"
#include "CopyBytes.h"

// Appends go into the block; a full block goes to the sink in one Write. The block is
// the caller's, made before writing starts, so writing costs no allocation whatever the
// document's length. After the sink refuses a block, appends are dropped and Failed()
// is true.
class DocumentBuffer {
 public:
  // block: capacity bytes (at least 1), which must outlive the buffer.
  DocumentBuffer(ByteSink& sink, char* block, size_t capacity);
  DocumentBuffer(const DocumentBuffer&) = delete;
  DocumentBuffer& operator=(const DocumentBuffer&) = delete;

  void Append(const char* data, size_t size) {
    if (size <= size_t(end_ - cursor_)) {
      CopyBytes(cursor_, data, size);
      cursor_ += size;
    } else {
      Spill(data, size);
    }
  }

  // Sends what the block holds; true when the sink took every byte ever appended.
  bool Flush();
  bool Failed() const { return failed_; }

 private:
  void Spill(const char* data, size_t size);

  ByteSink& sink_;
  char* block_;
  char* cursor_;
  char* end_;
  bool failed_ = false;
};
