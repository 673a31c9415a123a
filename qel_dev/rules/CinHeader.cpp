/*
 * Recognises a code-interface header by its type tag alone and picks one routine from its table;
 * the version is not compared.
 */
#include "CinHeader.h"

#include <cstddef>
#include <cstring>

namespace qel {

bool IsCinHeader(const void* header) {
  const unsigned char* bytes = static_cast<const unsigned char*>(header);
  return bytes != nullptr &&
         std::memcmp(bytes + offsetof(CinHeader, typeTag), kCinTypeTag, sizeof kCinTypeTag) == 0;
}

CinRoutine CinRoutineOf(const void* header, CinRoutineIndex index) {
  if (!IsCinHeader(header)) return nullptr;
  const CinRoutine* routines = nullptr;
  // Copied bytewise, since the packed header may lie at an unaligned address.
  std::memcpy(&routines, static_cast<const unsigned char*>(header) + offsetof(CinHeader, routines),
              sizeof routines);
  // index is not checked: it must be below kCinRoutineCount.
  return routines == nullptr ? nullptr : routines[index];
}

}  // namespace qel
