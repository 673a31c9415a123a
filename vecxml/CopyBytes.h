// CopyBytes.h - copies of the short pieces a document is made of, kept inline.
#pragma once

#include <cstddef>
#include <cstring>

// Pieces are mostly a few dozen bytes: fixed-size copies the compiler keeps inline beat a
// library call for each. The last chunk overlaps the previous one rather than reading or
// writing past either end. Longer pieces go to memcpy.
inline void CopyBytes(char* to, const char* from, size_t size) {
  if (size > 256) {
    std::memcpy(to, from, size);
  } else if (size >= 16) {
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
