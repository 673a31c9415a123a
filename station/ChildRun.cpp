#include "ChildRun.h"

#include <windows.h>

#include "WholeFile.h"

namespace station {

std::string QuoteArgument(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count double only before a quote.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');  // before the closing quote
  return quoted + "\"";
}

namespace {

// The file's size, or -1 while there is none.
long long FileSize(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (path.empty() || !GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  // The high half is widened before the shift, since a 32-bit value cannot be shifted by 32: high
  // 1 and low 5 give 4294967301.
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
    // A change in either direction counts, and so does the file's appearance, when -1 becomes 0 or
    // more.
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
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE output = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (output == INVALID_HANDLE_VALUE) {
    outcome.problem = "cannot create " + outputPath;
    return outcome;
  }
  std::string commandLine = QuoteArgument(exe);
  for (const std::string& argument : arguments) commandLine += " " + QuoteArgument(argument);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = nullptr;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION child{};
  if (!CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                      workingFolder.c_str(), &startup, &child)) {
    outcome.problem = "cannot start " + exe + " (Windows error " + std::to_string(GetLastError()) + ")";
    CloseHandle(output);
    return outcome;
  }
  CloseHandle(output);
  CloseHandle(child.hThread);
  outcome.started = true;
  if (!WaitWhileProgressing(child.hProcess, timeoutMs, progressFile)) {
    outcome.timedOut = true;
    TerminateProcess(child.hProcess, 1);
    WaitForSingleObject(child.hProcess, INFINITE);
  }
  DWORD code = 0;
  GetExitCodeProcess(child.hProcess, &code);
  outcome.exitCode = code;
  CloseHandle(child.hProcess);
  std::vector<unsigned char> bytes;
  ReadWholeFile(outputPath, &bytes);
  outcome.output.assign(bytes.begin(), bytes.end());
  DeleteFileA(outputPath.c_str());
  return outcome;
}

}  // namespace station
