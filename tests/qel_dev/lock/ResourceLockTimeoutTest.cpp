#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "LockStation.h"

namespace {

using lock_testing::ExpectTranscript;
using lock_testing::LockStation;
using lock_testing::NamedEvent;
using testing_support::ChildProcess;

// Another process holds the lock past the full 60-second wait. The failed wait leaves the
// object not holding: its destructor has nothing to give back, and the same object can
// take the lock once the holder lets go.
TEST(ResourceLockTimeout, AnotherProcessHoldsPastTheLimit) {
  LockStation station;
  NamedEvent release("release");
  ChildProcess holder(station.Probe(), {"hold", release.Name()}, station.Path());
  ASSERT_TRUE(holder.WaitForOutput("holding: no error", 40000)) << holder.OutputSoFar();

  ExpectTranscript(station.Run({"timeout", release.Name()}, 150000),
                   "lock: error 72 QEL_DEV.dll Resource Lock Timeout!\n"
                   "after the wait: held\n"
                   "holder let go: free\n"
                   "retry: no error\n"
                   "retry holds: held\n"
                   "after unlock: free\n");
  release.Set();
  ExpectTranscript(holder.Wait(40000),
                   "holding: no error\n"
                   "released by parent: yes\n");
}

}  // namespace
