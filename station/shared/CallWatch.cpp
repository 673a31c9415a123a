/*
 * Ends the process when a call into a plug-in does not return in time. Start and Done only change
 * the shared state under lock_ and wake the Watch thread, which sleeps while no call runs and
 * otherwise waits for a deadline. With seconds at zero or below no such thread is started.
 */
#include "CallWatch.h"

#include <windows.h>

#include <cstdio>

#include "ExitStatus.h"
#include "JsonReport.h"

namespace station {

CallWatch::CallWatch(int seconds, Console& console) : seconds_(seconds), console_(console) {
  if (seconds_ > 0) thread_ = qel::Thread([this] { Watch(); });
}

CallWatch::~CallWatch() {
  AcquireSRWLockExclusive(&lock_);
  // Set under the lock, so that it cannot fall between Watch's test and its sleep, where the
  // wake-up would be lost.
  ending_ = true;
  ReleaseSRWLockExclusive(&lock_);
  WakeAllConditionVariable(&changed_);
  thread_.Join();
}

void CallWatch::Start(const std::string& call, const std::string& entryPoints) {
  AcquireSRWLockExclusive(&lock_);
  call_ = call;
  entryPoints_ = entryPoints;
  running_ = true;
  // Lets Watch tell a new call from the one it was timing, even if Done and Start both ran before
  // it woke; the new call then gets a full deadline.
  ++generation_;
  ReleaseSRWLockExclusive(&lock_);
  WakeAllConditionVariable(&changed_);
}

void CallWatch::Done() {
  AcquireSRWLockExclusive(&lock_);
  running_ = false;
  ReleaseSRWLockExclusive(&lock_);
  WakeAllConditionVariable(&changed_);
}

void CallWatch::Watch() {
  AcquireSRWLockExclusive(&lock_);
  for (;;) {
    while (!ending_ && !running_) SleepConditionVariableSRW(&changed_, &lock_, INFINITE, 0);
    if (ending_) break;
    // Until the call returns, another starts or the time is up.
    const unsigned long watched = generation_;
    const ULONGLONG deadline = GetTickCount64() + 1000ULL * static_cast<ULONGLONG>(seconds_);
    bool returned = false;
    for (;;) {
      returned = ending_ || !running_ || generation_ != watched;
      const ULONGLONG now = GetTickCount64();
      if (returned || now >= deadline) break;
      SleepConditionVariableSRW(&changed_, &lock_, static_cast<DWORD>(deadline - now), 0);
    }
    if (returned) continue;
    // The calling thread is inside the plug-in and does not come back: say so and end,
    // without running anybody's exit code.
    char text[512];
    std::snprintf(text, sizeof text, "%s has not returned within %d s: the plug-in hangs in %s; "
                  "wait longer with load --timeout SECONDS", call_.c_str(), seconds_, entryPoints_.c_str());
    if (JsonReport* report = console_.Report()) {
      report->Error(text);
      report->Document()["exit_code"] = static_cast<int>(kExitTimedOut);
      report->Document()["exit_meaning"] = "timed out";
      std::fprintf(console_.Out(), "%s\n", report->Text().c_str());
    } else {
      std::fprintf(console_.Out(), "qelstation: %s\n", text);
    }
    // TerminateProcess does not flush C streams, so the message would be lost without this.
    std::fflush(console_.Out());
    TerminateProcess(GetCurrentProcess(), kExitTimedOut);
  }
  ReleaseSRWLockExclusive(&lock_);
}

}  // namespace station
