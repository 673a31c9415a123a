// The station lock, uncontended, against the raw mutex calls it wraps.
#include <windows.h>

#include <memory>

#include "Figures.h"
#include "qel_dev.h"

namespace bench {

void AddLockFigures(std::vector<Figure>& figures, const Options&) {
  auto error = std::make_shared<ErrorCluster>();
  auto lock = std::make_shared<ResourceLock>(error.get(), false);
  Figure f;
  f.name = "ResourceLock Lock + UnLock, uncontended";
  f.family = "the station lock";
  f.description =
      "ResourceLock's Lock and UnLock on a lock no other thread or process holds, against "
      "WaitForSingleObject and ReleaseMutex on the named mutex it wraps.";
  // The capture by value copies both shared pointers into the closure, so the cluster and the lock
  // live as long as a copy of the figure does, well after this function returned.
  f.library = [=] {
    lock->Lock(error.get());
    lock->UnLock();
  };
  // Captures nothing: the handle is read from the class at every call, so the side waits on
  // whatever mutex LockHandle names when it runs.
  f.baseline = [] {
    WaitForSingleObject(static_cast<HANDLE>(ResourceLock::LockHandle), ResourceLockWaitMs);
    ReleaseMutex(static_cast<HANDLE>(ResourceLock::LockHandle));
  };
  figures.push_back(f);
}

}  // namespace bench
