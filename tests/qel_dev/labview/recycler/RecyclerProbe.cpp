// recycler_probe: the process-wide recycler of freed blocks in a fresh process, as the
// environment at attach set it up.
//   held COUNT MIB  makes COUNT arrays of MIB MiB of doubles at once, drops them, and
//                   prints "held BYTES BLOCKS bound BOUND"
//   exhaust         fills the address space with blocks of its own while the recycler
//                   holds four 32 MiB blocks (it needs a bound of 128 MiB), then makes
//                   a 24 MiB array, which fits only where those were (the recycler
//                   hands out no block that much larger); prints "made COUNT" and what
//                   is held before and after
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "qel_dev.h"

namespace {

constexpr int kDoublesPerMiB = (1 << 20) / sizeof(double);

void PrintHeld() {
  const RecycledMemory memory = RecycledMemoryNow();
  std::printf("held %llu %d bound %llu\n", memory.heldBytes, memory.heldBlocks, memory.boundBytes);
  std::fflush(stdout);
}

void MakeAndDrop(int count, int mib) {
  std::vector<TFloat64Array*> arrays;
  for (int i = 0; i < count; ++i) arrays.push_back(new TFloat64Array(mib * kDoublesPerMiB));
  for (TFloat64Array* array : arrays) delete array;
}

int Exhaust() {
  MakeAndDrop(4, 32);
  PrintHeld();
  // Everything else the address space has, in pieces down to 8 MiB: then no hole of
  // 24 MiB is left outside the recycler's blocks.
  std::vector<void*> taken;
  for (size_t piece = size_t(256) << 20; piece >= (size_t(8) << 20); piece /= 2) {
    while (void* block = std::malloc(piece)) taken.push_back(block);
  }
  {
    TFloat64Array made(24 * kDoublesPerMiB);
    made[made.GetUpperBound()] = 1.5;
    std::printf("made %d\n", made.GetSize());
  }
  for (void* block : taken) std::free(block);
  PrintHeld();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "held") == 0) {
    MakeAndDrop(std::atoi(argv[2]), std::atoi(argv[3]));
    PrintHeld();
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "exhaust") == 0) return Exhaust();
  std::fprintf(stderr, "usage: recycler_probe held COUNT MIB | exhaust\n");
  return 2;
}
