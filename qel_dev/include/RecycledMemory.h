// RecycledMemory.h - what qel_dev's recycler of freed blocks holds, for benchmarks and
// tests. Large blocks it holds come back warm to the next value of their size;
// docs/performance.md says how to bound it or switch it off.
#pragma once

#include "QelDevApi.h"

struct RecycledMemory {
  unsigned long long heldBytes;   // in blocks now held
  int heldBlocks;
  unsigned long long boundBytes;  // the most it may hold; 0 while recycling is off
};

QEL_DEV_API RecycledMemory RecycledMemoryNow();
