// StationLock.h - the station lock as the tool takes it: waiting in view, with a time-out
// of the caller's choosing, and saying who holds it meanwhile.
#pragma once

#include <stdint.h>

#include <memory>
#include <string>

#include "Console.h"
#include "ExitStatus.h"
#include "ResourceLock.h"

namespace station {

// How long a device call of qel_dev waits for the lock, and the tool by default.
const int kDeviceCallWaitSeconds = ResourceLockWaitSeconds;

// The process that holds the lock now, from the shared block's holder record.
struct LockHolder {
  uint32_t processId = 0;
  std::string program;  // its executable's full path; "" when it cannot be asked
  double heldSeconds = 0;
};

// False when nobody holds the lock or no qel_dev instance has made the shared block.
bool CurrentHolder(LockHolder* holder);

// "process 1234 (C:\Station\qelstation.exe), for 2.5 s"
std::string Describe(const LockHolder& holder);

// Holds qel_dev's ResourceLock from Take until destruction.
class StationLockHold {
 public:
  StationLockHold();
  ~StationLockHold();
  StationLockHold(const StationLockHold&) = delete;
  StationLockHold& operator=(const StationLockHold&) = delete;

  // Waits for the lock for at most timeoutSeconds, with a line when it has to wait and
  // whenever the holder changes, then takes it as a device call does. Prints the outcome
  // under "taking the station lock"; clean, findings (the last holder ended without
  // letting go) or error (time-out, qel_dev's error).
  ExitStatus Take(int timeoutSeconds, Console& console);
  bool Held() const { return lock_ != nullptr; }
  double WaitedMs() const { return waitedMs_; }
  // Lets go before destruction.
  void Release();

 private:
  std::unique_ptr<ResourceLock> lock_;
  double waitedMs_ = 0;
};

// The device sequence of load and verify under the station lock, as a device call takes
// it; without (noLock) it is not taken. An error taking it ends the command before
// anything is loaded.
class DeviceSequenceLock {
 public:
  // lockTimeoutSeconds -1: as long as a device call waits.
  DeviceSequenceLock(bool noLock, int lockTimeoutSeconds, Console& console) {
    if (!noLock) status_ = hold_.Take(lockTimeoutSeconds < 0 ? kDeviceCallWaitSeconds : lockTimeoutSeconds, console);
  }
  bool Failed() const { return status_ == kExitError; }
  ExitStatus Status() const { return status_; }

 private:
  StationLockHold hold_;
  ExitStatus status_ = kExitClean;
};

}  // namespace station
