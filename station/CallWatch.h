// CallWatch.h - load --timeout: a call into qel_dev (and so into a plug-in) that does not
// return in time ends the tool, naming the entry points it was running.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "Console.h"

namespace station {

class CallWatch {
 public:
  // seconds 0: no watch.
  CallWatch(int seconds, Console& console);
  ~CallWatch();
  CallWatch(const CallWatch&) = delete;
  CallWatch& operator=(const CallWatch&) = delete;

  // From now until Done, call (such as "LoadControllerLibrary('x.dll')") must return
  // within the time; entryPoints names what it runs in the plug-in.
  void Start(const std::string& call, const std::string& entryPoints);
  void Done();

 private:
  void Watch();

  const int seconds_;
  Console& console_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string call_, entryPoints_;
  bool running_ = false, ending_ = false;
  unsigned long generation_ = 0;
  std::thread thread_;
};

}  // namespace station
