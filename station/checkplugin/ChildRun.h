// ChildRun.h - runs a program in a child process that may take at most a given time.
#pragma once

#include <string>
#include <vector>

namespace station {

struct ChildOutcome {
  bool started = false;
  bool timedOut = false;      // still running at the time-out; it was ended then
  unsigned long exitCode = 0;
  std::string output;         // standard output and standard error, interleaved
  std::string problem;        // why it could not start
};

// Runs exe with arguments in workingFolder (which must exist; the output is collected
// in a file there, so no pipe can hold the caller once the child is gone). With a
// progressFile, the time-out counts from the last time that file grew: a child that
// reports as it goes may run as long as it keeps going.
ChildOutcome RunWithTimeout(const std::string& exe, const std::vector<std::string>& arguments,
                            const std::string& workingFolder, unsigned long timeoutMs,
                            const std::string& progressFile = "");

}  // namespace station
