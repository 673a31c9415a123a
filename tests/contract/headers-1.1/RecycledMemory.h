// RecycledMemory.h - what qel_dev's recycler of freed blocks holds, for benchmarks and
// tests. Large blocks it holds come back warm to the next value of their size; the README
// (Performance) says how to bound it or switch it off.
#pragma once

#include <cstddef>

#include "QelDevApi.h"

// Returned by value from qel_dev.dll, so its layout is part of the binary contract.
struct RecycledMemory {
  unsigned long long heldBytes;   // in blocks now held
  int heldBlocks;
  unsigned long long boundBytes;  // the most it may hold; 0 while recycling is off
};

#if QEL_DEV_PINS_LAYOUT
QEL_DEV_FROZEN_SIZE(RecycledMemory, 24);
QEL_DEV_FROZEN_OFFSET(RecycledMemory, heldBytes, 0);
QEL_DEV_FROZEN_OFFSET(RecycledMemory, heldBlocks, 8);
QEL_DEV_FROZEN_OFFSET(RecycledMemory, boundBytes, 16);
#endif

QEL_DEV_API RecycledMemory RecycledMemoryNow();
