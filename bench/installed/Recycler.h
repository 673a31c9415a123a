// Recycler.h - what qel_dev's recycler of freed blocks holds, and the bound
// docs/performance.md documents, for any kit: one from before the recycler reports none.
#pragma once

struct RecyclerState {
  bool present;    // the kit has RecycledMemory.h
  long long held;  // bytes in blocks held now; -1 without a recycler
  long long bound; // the most it may hold, as RecycledMemoryNow() reports it
};

RecyclerState RecyclerNow();

// The bound docs/performance.md gives: 32 MiB of large blocks, or the whole number of MiB from 0 to 1024
// in QEL_DEV_RECYCLE_MIB (0: off), plus 2,080 bytes of short blocks while it is on.
long long DocumentedRecyclerBound();
// The setting DocumentedRecyclerBound() read, for the report ("unset" when none).
const char* RecyclerSetting();
