// LockProbeShared.h - what the station-lock tests and their probe agree on.
#pragma once

#include <windows.h>

#include <stdint.h>

#include "ResourceLock.h"
#include "WindowsHandles.h"

// The owner stamp that an instance leaves in the block: its load address with its process
// id folded in (bytes 0-3), since the load address alone is the same in every process,
// and the process id itself (bytes 4-7).
struct OwnerStamp {
  uint32_t instance;
  uint32_t process;
  bool operator==(const OwnerStamp& other) const {
    return instance == other.instance && process == other.process;
  }
};

inline OwnerStamp InstanceStampOf(uintptr_t moduleAddress, DWORD processId) {
  return {static_cast<uint32_t>(moduleAddress) ^ static_cast<uint32_t>(processId),
          static_cast<uint32_t>(processId)};
}

// The owner stamp in the named block, through a view of our own. Touch it only while
// holding the mutex.
class SharedBlock {
 public:
  SharedBlock()
      : mapping_(OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, ResourceLockBlockName)),
        viewOwner_(mapping_ ? MapViewOfFile(mapping_.get(), FILE_MAP_ALL_ACCESS, 0, 0, 0) : nullptr),
        view_(static_cast<volatile uint32_t*>(viewOwner_.get())) {}

  OwnerStamp Stamp() const {
    return view_ ? OwnerStamp{view_[0], view_[1]} : OwnerStamp{0xDEADBEEF, 0xDEADBEEF};
  }
  // Bytes 8-15 while someone holds the lock: the holder's process id and tick count.
  uint32_t HolderProcess() const { return view_ ? view_[2] : 0xDEADBEEF; }
  uint32_t HolderTick() const { return view_ ? view_[3] : 0xDEADBEEF; }
  void SetStamp(const OwnerStamp& stamp) {
    if (!view_) return;
    view_[0] = stamp.instance;
    view_[1] = stamp.process;
  }

 private:
  qel::UniqueHandle mapping_;
  qel::UniqueView viewOwner_;
  volatile uint32_t* view_;  // viewOwner_'s words
};

// The load test's block: a counter that only the station lock protects.
struct LoadCounters {
  volatile LONG counter;
  volatile LONG inside;    // 1 while a holder is between entry and exit
  volatile LONG overlaps;  // entries that found another holder inside
  volatile LONG errors;    // acquisitions that failed
};
