#include "CallWatch.h"

#include <windows.h>

#include <chrono>
#include <cstdio>

#include "ExitStatus.h"
#include "JsonReport.h"

namespace station {

CallWatch::CallWatch(int seconds, Console& console) : seconds_(seconds), console_(console) {
  if (seconds_ > 0) thread_ = std::thread([this] { Watch(); });
}

CallWatch::~CallWatch() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ending_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void CallWatch::Start(const std::string& call, const std::string& entryPoints) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    call_ = call;
    entryPoints_ = entryPoints;
    running_ = true;
    ++generation_;
  }
  changed_.notify_all();
}

void CallWatch::Done() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = false;
  }
  changed_.notify_all();
}

void CallWatch::Watch() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return ending_ || running_; });
    if (ending_) return;
    const unsigned long watched = generation_;
    if (changed_.wait_for(lock, std::chrono::seconds(seconds_),
                          [&] { return ending_ || !running_ || generation_ != watched; })) {
      continue;
    }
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
    std::fflush(console_.Out());
    TerminateProcess(GetCurrentProcess(), kExitTimedOut);
  }
}

}  // namespace station
