/*
 * Reads a file in binary mode, in pieces of 64 KB; after a read error, *bytes keeps the pieces
 * that came before it.
 */
#include "WholeFile.h"

#include <cstdio>

namespace station {

bool ReadWholeFile(const std::string& path, std::vector<unsigned char>* bytes) {
  bytes->clear();
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  unsigned char buffer[65536];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
    bytes->insert(bytes->end(), buffer, buffer + got);
  }
  bool ok = !std::ferror(file);
  std::fclose(file);
  return ok;
}

}  // namespace station
