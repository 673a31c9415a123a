// FileSink.h - a ByteSink that writes into an open stdio stream.
#pragma once

#include <cstdio>

#include "ByteSink.h"

// The stream is made unbuffered: the document arrives in large blocks of its own, and a
// stream buffer would only copy them once more. The caller opens it in binary mode (the
// blocks already hold CR LF line ends), checks ferror and closes it.
class FileSink : public ByteSink {
 public:
  explicit FileSink(std::FILE* file);
  bool Write(const char* data, size_t size) override;

 private:
  std::FILE* file_;
};
