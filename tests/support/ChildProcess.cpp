#include "ChildProcess.h"

#include <atomic>
#include <cstdio>

#include "CommandLine.h"
#include "ModulePath.h"
#include "PathParts.h"

namespace testing_support {
namespace {

// directory must end in a backslash, since names are appended to it directly. Contents go first,
// because RemoveDirectoryA refuses a folder that is not empty. Failures are ignored.
void RemoveTree(const std::string& directory) {
  WIN32_FIND_DATAA entry;
  const qel::UniqueFind search(FindFirstFileA((directory + "*").c_str(), &entry));
  if (search) {
    do {
      std::string name = entry.cFileName;
      if (name == "." || name == "..") continue;
      std::string path = directory + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path + "\\");
      } else {
        // DeleteFileA refuses a read-only file, so the attribute is cleared first.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search.get(), &entry));
  }
  RemoveDirectoryA(directory.c_str());
}

}  // namespace

ChildProcess::ChildProcess(const std::string& exe, const std::vector<std::string>& arguments,
                           const std::string& workingDirectory) {
  // Comes before the early return below, because the destructor deletes the critical section even
  // when no pipe could be made.
  InitializeCriticalSection(&outputLock_);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return;
  readEnd_.reset(readEnd);
  qel::UniqueHandle writer(writeEnd);
  // The pipe was created with both ends inheritable; the child needs just the write end.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

  std::string commandLine = qel::CommandLineOf(exe, arguments);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = writeEnd;
  startup.hStdError = writeEnd;
  PROCESS_INFORMATION info{};
  if (CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr,
                     workingDirectory.empty() ? nullptr : workingDirectory.c_str(), &startup,
                     &info)) {
    qel::UniqueHandle thread(info.hThread);
    process_.reset(info.hProcess);
    id_ = info.dwProcessId;
  }
  writer.reset();  // the child holds the only write end now
  // Polls instead of blocking in ReadFile: a process the child starts (Wine's desktop
  // process, say) may inherit the write end and hold it long after the child has ended.
  reader_ = qel::Thread([this] {
    char buffer[4096];
    for (;;) {
      // Sampled before the pipe is peeked. In the other order the child could write and end
      // between the two steps, and its last output would be taken for drained.
      bool ended = !process_ || WaitForSingleObject(process_.get(), 0) != WAIT_TIMEOUT;
      DWORD available = 0;
      if (!PeekNamedPipe(readEnd_.get(), nullptr, 0, nullptr, &available, nullptr)) return;
      if (available == 0) {
        if (ended) return;  // drained after the end: what is left belongs to others
        ::Sleep(5);
        continue;
      }
      DWORD got = 0;
      // Asking for no more than the available bytes keeps ReadFile from blocking; with 10000
      // waiting, one pass takes 4096.
      if (!ReadFile(readEnd_.get(), buffer, sizeof buffer < available ? sizeof buffer : available, &got,
                    nullptr) || got == 0) {
        return;
      }
      EnterCriticalSection(&outputLock_);
      output_.append(buffer, got);
      LeaveCriticalSection(&outputLock_);
    }
  });
}

ChildProcess::~ChildProcess() {
  if (process_) {
    if (WaitForSingleObject(process_.get(), 0) == WAIT_TIMEOUT) TerminateProcess(process_.get(), 99);
    WaitForSingleObject(process_.get(), INFINITE);
  }
  // The reader uses process_, readEnd_ and the lock, so it must be gone before any of them is
  // destroyed.
  if (reader_.Joinable()) reader_.Join();
  DeleteCriticalSection(&outputLock_);
}

std::string ChildProcess::OutputSoFar() {
  EnterCriticalSection(&outputLock_);
  std::string copy = output_;
  LeaveCriticalSection(&outputLock_);
  return copy;
}

bool ChildProcess::WaitForOutput(const std::string& text, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  while (OutputSoFar().find(text) == std::string::npos) {
    if (!process_ || WaitForSingleObject(process_.get(), 10) != WAIT_TIMEOUT) {
      return OutputSoFar().find(text) != std::string::npos;
    }
    // The unsigned difference stays right when the tick count wraps past zero.
    if (GetTickCount() - start > timeoutMs) return false;
  }
  return true;
}

ChildResult ChildProcess::Wait(DWORD timeoutMs) {
  ChildResult result;
  if (!process_) {
    result.output = "could not start the child process";
    return result;
  }
  if (WaitForSingleObject(process_.get(), timeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(process_.get(), 99);
    // TerminateProcess returns before the process is gone; without this wait the exit code could
    // still read as "still active" instead of 99.
    WaitForSingleObject(process_.get(), INFINITE);
  } else {
    result.finished = true;
  }
  GetExitCodeProcess(process_.get(), &result.exitCode);
  if (reader_.Joinable()) reader_.Join();
  result.output = OutputSoFar();
  return result;
}

ChildResult RunChild(const std::string& exe, const std::vector<std::string>& arguments,
                     const std::string& workingDirectory, DWORD timeoutMs) {
  ChildProcess child(exe, arguments, workingDirectory);
  return child.Wait(timeoutMs);
}

std::string BinDirectory() { return qel::DirectoryPart(qel::ModulePath(nullptr)); }

StationFolder::StationFolder(const std::string& name) {
  static std::atomic<int> counter{0};
  std::string root = BinDirectory() + "stations\\";
  CreateDirectoryA(root.c_str(), nullptr);
  char unique[64];
  // Process id and counter keep folders of parallel test processes and of one process apart:
  // "vecxml" in process 1234 first becomes "vecxml-1234-0\".
  std::snprintf(unique, sizeof unique, "-%lu-%d\\", GetCurrentProcessId(), counter++);
  path_ = root + name + unique;
  // Process ids are reused, so a folder left by an earlier process may bear this name.
  RemoveTree(path_);
  CreateDirectoryA(path_.c_str(), nullptr);
}

StationFolder::~StationFolder() { RemoveTree(path_); }

void StationFolder::Copy(const std::string& source, const std::string& asName) {
  std::string target = path_ + (asName.empty() ? qel::FileNamePart(source) : asName);
  CopyFileA(source.c_str(), target.c_str(), FALSE);
}

void StationFolder::AddProgram(const std::string& exeName) {
  Copy(BinDirectory() + "qel_dev.dll");
  Copy(BinDirectory() + exeName);
}

void StationFolder::Write(const std::string& name, const std::string& content) {
  FILE* file = std::fopen((path_ + name).c_str(), "wb");
  if (file == nullptr) return;
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
}

}  // namespace testing_support
