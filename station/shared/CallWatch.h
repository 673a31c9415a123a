// CallWatch.h - load --timeout: a call into qel_dev (and so into a plug-in) that does not
// return in time ends the tool, naming the entry points it was running.
#pragma once

#include <windows.h>

#include <string>

#include "Console.h"
#include "Thread.h"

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
  // Win32's lock and condition variable: GCC's win32 thread model has no std::mutex.
  SRWLOCK lock_ = SRWLOCK_INIT;
  CONDITION_VARIABLE changed_ = CONDITION_VARIABLE_INIT;
  std::string call_, entryPoints_;
  bool running_ = false, ending_ = false;
  unsigned long generation_ = 0;
  qel::Thread thread_;
};

}  // namespace station
