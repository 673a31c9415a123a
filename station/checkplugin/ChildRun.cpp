/*
 * Starts a program whose standard output and error share one file, waits for it under a time-out,
 * and reads the file back once the process is gone. RunWithTimeout makes the whole run and fills
 * the outcome step by step, returning early with a problem when the file or the process cannot be
 * created. WaitWhileProgressing decides from the progress file's size whether the child has
 * stalled.
 */
#include "ChildRun.h"

#include <windows.h>

#include "CommandLine.h"
#include "WholeFile.h"
#include "WindowsHandles.h"

namespace station {
namespace {

// The file's size, or -1 while there is none.
long long FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (path.empty() || !GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  // The cast comes before the shift, since the high half has only 32 bits: high 1 and low 5 give
  // 4294967301.
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Waits for the process until timeoutMs pass without progressFile growing (without one:
// timeoutMs in all). False when it is still running then.
bool WaitWhileProgressing(HANDLE process, unsigned long timeoutMs, const std::string& progressFile) {
  if (progressFile.empty()) return WaitForSingleObject(process, timeoutMs) == WAIT_OBJECT_0;
  const DWORD poll = 100;
  long long size = FileSize(progressFile);
  ULONGLONG lastProgress = GetTickCount64();
  while (WaitForSingleObject(process, poll) == WAIT_TIMEOUT) {
    long long now = FileSize(progressFile);
    // Any change restarts the clock, also the step from -1 to a size when the child first creates
    // the file.
    if (now != size) {
      size = now;
      lastProgress = GetTickCount64();
    } else if (GetTickCount64() - lastProgress >= timeoutMs) {
      return false;
    }
  }
  return true;
}

}  // namespace

ChildOutcome RunWithTimeout(const std::string& exe, const std::vector<std::string>& arguments,
                            const std::string& workingFolder, unsigned long timeoutMs,
                            const std::string& progressFile) {
  ChildOutcome outcome;
  const std::string outputPath = workingFolder + "child-output.txt";
  // TRUE makes the handle inheritable; the child gets it only because CreateProcessA below is told
  // to inherit handles as well.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  qel::UniqueFile output(CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!output) {
    outcome.problem = "cannot create " + outputPath;
    return outcome;
  }
  std::string commandLine = qel::CommandLineOf(exe, arguments);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = output.get();
  startup.hStdError = output.get();
  PROCESS_INFORMATION child{};
  if (!CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                      workingFolder.c_str(), &startup, &child)) {
    outcome.problem = "cannot start " + exe + " (Windows error " + std::to_string(GetLastError()) + ")";
    return outcome;
  }
  output.reset();  // the child holds its own copy; ours would keep the file open
  qel::UniqueHandle thread(child.hThread);
  const qel::UniqueHandle process(child.hProcess);
  outcome.started = true;
  if (!WaitWhileProgressing(process.get(), timeoutMs, progressFile)) {
    outcome.timedOut = true;
    TerminateProcess(process.get(), 1);
    // TerminateProcess returns before the process is gone; the wait makes its exit code final and
    // its hold on the output file end before both are read.
    WaitForSingleObject(process.get(), INFINITE);
  }
  DWORD code = 0;
  GetExitCodeProcess(process.get(), &code);
  outcome.exitCode = code;
  std::vector<unsigned char> bytes;
  ReadWholeFile(outputPath, &bytes);
  outcome.output.assign(bytes.begin(), bytes.end());
  DeleteFileA(outputPath.c_str());
  return outcome;
}

}  // namespace station
