// LockProbeShared.h - what the station-lock tests and their probe agree on.
#pragma once

#include <windows.h>

#include <stdint.h>

const char kLockName[] = "QEL_DEV Lock";
const char kSharedMemName[] = "QEL_DEV Mem";

// The owner stamp that an instance leaves in the block: its load address with its process
// id folded in, since the load address alone is the same in every process.
inline uint32_t InstanceStampOf(uintptr_t moduleAddress, DWORD processId) {
  return static_cast<uint32_t>(moduleAddress) ^ static_cast<uint32_t>(processId);
}

// The load test's block: a counter that only the station lock protects.
struct LoadCounters {
  volatile LONG counter;
  volatile LONG inside;    // 1 while a holder is between entry and exit
  volatile LONG overlaps;  // entries that found another holder inside
  volatile LONG errors;    // acquisitions that failed
};
