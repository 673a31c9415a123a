// FileSink: document blocks straight into a stream.
#include "FileSink.h"

FileSink::FileSink(std::FILE* file) : file_(file) { std::setvbuf(file_, nullptr, _IONBF, 0); }

bool FileSink::Write(const char* data, size_t size) {
  return std::fwrite(data, 1, size, file_) == size && !std::ferror(file_);
}
