// ResourceLock.h - the station-wide device lock shared by every process that loads qel_dev.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "ErrorCluster.h"
#include "QelDevApi.h"

// Who holds the lock now, in bytes 8-15 of the shared block: the holder's process id and
// the system tick count (GetTickCount) at which it took the lock; both zero while nobody
// holds it. Written and cleared under the mutex; others read it only as a hint.
struct ResourceLockHolder {
  uint32_t processId;
  uint32_t acquiredTick;
};
const unsigned ResourceLockHolderOffset = 8;

// A scoped hold on the named mutex "QEL_DEV Lock". The shared block "QEL_DEV Mem" records
// which qel_dev instance took it last; when that changes, every state cache of this
// process is invalidated before Lock returns.
class QEL_DEV_API ResourceLock {
 public:
  ResourceLock(ErrorCluster* error, bool lockNow);
  ~ResourceLock();
  ResourceLock(const ResourceLock&) = delete;  // one object, one acquisition
  ResourceLock& operator=(const ResourceLock&) = delete;

  void Lock(ErrorCluster* error);  // waits at most 60000 ms
  void UnLock();

  static void* LockHandle;        // the mutex; null when it could not be made
  static void* SharedMemHandle;   // the 16-byte mapping; null when it could not be made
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
