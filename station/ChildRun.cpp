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

ChildOutcome RunWithTimeout(const std::string& exe, const std::vector<std::string>& arguments,
                            const std::string& workingFolder, unsigned long timeoutMs) {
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
  if (WaitForSingleObject(child.hProcess, timeoutMs) != WAIT_OBJECT_0) {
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
