// The deliberate end of the process when a value class cannot get memory.
#include "HeapBlock.h"

#include <cstdio>

#include "ExitCodes.h"

namespace heapblock {

void OutOfMemory(uint64_t bytes) {
  // Digits by hand: the runtime's printf may not know a 64-bit conversion.
  char digits[24];
  char* first = digits + sizeof digits - 1;
  *first = '\0';
  do {
    *--first = char('0' + bytes % 10);
    bytes /= 10;
  } while (bytes != 0);
  std::fputs("qel_dev: out of memory: ", stderr);
  std::fputs(first, stderr);
  std::fputs(" bytes requested\n", stderr);
  std::fflush(stderr);
  std::_Exit(qel::kExitOutOfMemory);
}

}  // namespace heapblock
