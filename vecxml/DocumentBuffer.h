// DocumentBuffer.h - a fixed block of memory between a document writer and its ByteSink.
#pragma once

#include <cstddef>
#include <cstring>

#include "ByteSink.h"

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
      CopySmall(cursor_, data, size);
      cursor_ += size;
    } else {
      Spill(data, size);
    }
  }

  // Sends what the block holds; true when the sink took every byte ever appended.
  bool Flush();
  bool Failed() const { return failed_; }

 private:
  // Pieces are mostly a few dozen bytes: fixed-size copies the compiler keeps inline
  // beat a library call for each. The last chunk overlaps the previous one rather than
  // reading or writing past either end.
  static void CopySmall(char* to, const char* from, size_t size) {
    if (size >= 16) {
      size_t done = 0;
      for (; done + 16 <= size; done += 16) std::memcpy(to + done, from + done, 16);
      if (done < size) std::memcpy(to + size - 16, from + size - 16, 16);
    } else if (size >= 4) {
      for (size_t done = 0; done + 4 <= size; done += 4) std::memcpy(to + done, from + done, 4);
      std::memcpy(to + size - 4, from + size - 4, 4);
    } else {
      for (size_t i = 0; i < size; ++i) to[i] = from[i];
    }
  }

  void Spill(const char* data, size_t size);

  ByteSink& sink_;
  char* block_;
  char* cursor_;
  char* end_;
  bool failed_ = false;
};
