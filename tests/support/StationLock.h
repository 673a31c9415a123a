// StationLock.h - the station lock seen from outside qel_dev, and the named events with
// which tests step their child processes.
#pragma once

#include <windows.h>

#include <string>

#include "ResourceLock.h"
#include "Thread.h"
#include "WindowsHandles.h"

namespace testing_support {

// What another thread finds when it tries "QEL_DEV Lock" at once: "free", "held",
// "abandoned", or "unknown" (no such mutex, or the wait failed). It gives back what it got.
inline const char* StationLockState() {
  const qel::UniqueHandle mutex(OpenMutexA(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, ResourceLockName));
  DWORD result = WAIT_FAILED;
  if (mutex) {
    qel::Thread([&] {
      result = WaitForSingleObject(mutex.get(), 0);
      if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) ReleaseMutex(mutex.get());
    }).Join();
  }
  switch (result) {
    case WAIT_OBJECT_0:
      return "free";
    case WAIT_TIMEOUT:
      return "held";
    case WAIT_ABANDONED:
      return "abandoned";
    default:
      return "unknown";
  }
}

// A manual-reset event that child processes open by name; the name is unique to this
// process.
class NamedEvent {
 public:
  explicit NamedEvent(const std::string& purpose)
      : name_("qel_dev test " + purpose + " " + std::to_string(GetCurrentProcessId())),
        handle_(CreateEventA(nullptr, TRUE, FALSE, name_.c_str())) {}

  const std::string& Name() const { return name_; }
  void Set() { SetEvent(handle_.get()); }

 private:
  std::string name_;
  qel::UniqueHandle handle_;
};

}  // namespace testing_support
