// ByteSink.h - where a document's bytes go, one block at a time.
#pragma once

#include <cstddef>

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Takes all size bytes, or returns false; after a false the writer sends nothing more.
  virtual bool Write(const char* data, size_t size) = 0;
};
