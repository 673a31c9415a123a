// ChildProcess.h - runs a helper executable in a fresh process and captures what it prints.
//
// Process-wide behaviour (the configuration record, the lock, the caches) is tested in
// child processes, each in a station folder of its own.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "Thread.h"
#include "WindowsHandles.h"

namespace testing_support {

struct ChildResult {
  bool finished = false;  // false: still running at the time-out (then it is killed)
  DWORD exitCode = 0;
  std::string output;     // standard output and standard error, interleaved
};

class ChildProcess {
 public:
  // exe: a full path; arguments are quoted as needed. workingDirectory "" keeps ours.
  ChildProcess(const std::string& exe, const std::vector<std::string>& arguments,
               const std::string& workingDirectory = "");
  ~ChildProcess();  // kills a child that is still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return bool(process_); }
  DWORD Id() const { return id_; }
  // Waits for the end of the child and of its output.
  ChildResult Wait(DWORD timeoutMs = 120000);
  // Output so far (safe while the child runs).
  std::string OutputSoFar();
  // Waits until the output holds text; false at the time-out or when the child ended.
  bool WaitForOutput(const std::string& text, DWORD timeoutMs);

 private:
  qel::UniqueHandle process_;
  DWORD id_ = 0;
  qel::UniqueHandle readEnd_;
  qel::Thread reader_;
  CRITICAL_SECTION outputLock_;
  std::string output_;
};

ChildResult RunChild(const std::string& exe, const std::vector<std::string>& arguments,
                     const std::string& workingDirectory = "", DWORD timeoutMs = 120000);

// The directory of the running test executable, with a trailing backslash: the build's
// bin folder, which holds qel_dev.dll and the helper executables.
std::string BinDirectory();

// A new, empty folder that is removed again with everything in it.
class StationFolder {
 public:
  explicit StationFolder(const std::string& name);
  ~StationFolder();
  StationFolder(const StationFolder&) = delete;
  StationFolder& operator=(const StationFolder&) = delete;

  const std::string& Path() const { return path_; }  // with a trailing backslash
  std::string operator/(const std::string& name) const { return path_ + name; }
  // Copies a file in, under its own name or under asName.
  void Copy(const std::string& source, const std::string& asName = "");
  // Copies qel_dev.dll and the named executable from the bin folder.
  void AddProgram(const std::string& exeName);
  void Write(const std::string& name, const std::string& content);

 private:
  std::string path_;
};

}  // namespace testing_support
