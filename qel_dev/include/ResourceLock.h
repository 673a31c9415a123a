// ResourceLock.h - the station-wide device lock shared by every process that loads qel_dev.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "ErrorCluster.h"
#include "QelDevApi.h"

// The lock's objects, named for every process of the station (the station tool and the
// tests open them too): a mutex, and a shared block of ResourceLockBlockSize bytes.
constexpr char ResourceLockName[] = "QEL_DEV Lock";
constexpr char ResourceLockBlockName[] = "QEL_DEV Mem";
constexpr unsigned ResourceLockBlockSize = 16;

// How long Lock waits while another thread or process holds the mutex.
constexpr unsigned ResourceLockWaitSeconds = 60;
constexpr unsigned long ResourceLockWaitMs = ResourceLockWaitSeconds * 1000ul;

// The shared block's layout, in 32-bit words written under the mutex:
// - bytes 0-3, the owner stamp of the qel_dev instance that took the lock last: its load
//   address with its process id folded in (xor), as it always was;
// - bytes 4-7, that instance's process id, since the stamp alone can collide;
// - bytes 8-15, who holds the lock now (ResourceLockHolder).
constexpr unsigned ResourceLockOwnerStampOffset = 0;
constexpr unsigned ResourceLockOwnerProcessOffset = 4;
const unsigned ResourceLockHolderOffset = 8;

// Who holds the lock now: the holder's process id and the system tick count (GetTickCount)
// at which it took the lock; both zero while nobody holds it. Written and cleared under
// the mutex; others read it only as a hint.
struct ResourceLockHolder {
  uint32_t processId;
  uint32_t acquiredTick;
};

// A scoped hold on the named mutex ResourceLockName. The shared block records which
// qel_dev instance took it last; when that changes, every state cache of this process is
// invalidated before Lock returns.
class QEL_DEV_API ResourceLock {
 public:
  ResourceLock(ErrorCluster* error, bool lockNow);
  ~ResourceLock();
  ResourceLock(const ResourceLock&) = delete;  // one object, one acquisition
  ResourceLock& operator=(const ResourceLock&) = delete;

  void Lock(ErrorCluster* error);  // waits at most ResourceLockWaitMs
  void UnLock();

  static void* LockHandle;        // the mutex; null when it could not be made
  static void* SharedMemHandle;   // the block's mapping; null when it could not be made
  static void* SharedMemAddress;  // its view; null when it could not be mapped
  static bool SharedMemStatus;    // this process has stamped the block at least once

 private:
  template <typename>
  friend struct QelDevLayout;

  bool Locked;
};

#if QEL_DEV_PINS_LAYOUT
QEL_DEV_LAYOUT_CHECKS_BEGIN
template <>
struct QelDevLayout<ResourceLock> {
  QEL_DEV_FROZEN_SIZE(ResourceLock, 1);
  QEL_DEV_FROZEN_OFFSET(ResourceLock, Locked, 0);
  QEL_DEV_FROZEN_SIZE(ResourceLockHolder, 8);
  QEL_DEV_FROZEN_OFFSET(ResourceLockHolder, processId, 0);
  QEL_DEV_FROZEN_OFFSET(ResourceLockHolder, acquiredTick, 4);
};
QEL_DEV_LAYOUT_CHECKS_END
#endif
