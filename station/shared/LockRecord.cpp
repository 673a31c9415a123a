/*
 * Keeps a small text file that names the process holding the station lock, so that a later process
 * can tell when the holder ended without letting go. RecordThisHolder writes it, ForgetThisHolder
 * removes it, and TakeEndedHolder reports and removes one whose process is gone. A process counts
 * as the same only when both its id and its start time match.
 */
#include "LockRecord.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "LockFile.h"
#include "ModulePath.h"
#include "WholeFile.h"
#include "WindowsHandles.h"

namespace station {
namespace {

// Empty when Windows gives no usable temporary folder; a length of MAX_PATH or more means the
// buffer was not filled.
std::string RecordPath() {
  char folder[MAX_PATH];
  const DWORD length = GetTempPathA(MAX_PATH, folder);
  return length == 0 || length >= MAX_PATH ? std::string() : std::string(folder) + "qelstation-lock-holder.txt";
}

// A process's start time, which tells it apart from a later one with the same id.
unsigned long long StartOf(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return 0;
  return (static_cast<unsigned long long>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// The record: "process id, start time, since, program", one a line.
struct Record {
  uint32_t processId = 0;
  unsigned long long start = 0;
  std::string since, program;
};

// Expects the line order that RecordThisHolder writes. Carriage returns are dropped, so either
// line ending works.
bool ReadRecord(Record* record) {
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(RecordPath(), &bytes)) return false;
  std::vector<std::string> lines(1);
  for (unsigned char c : bytes) {
    if (c == '\n') {
      lines.emplace_back();
    } else if (c != '\r') {
      lines.back() += static_cast<char>(c);
    }
  }
  // The final newline adds an empty fifth line, so a whole record gives five lines here and four
  // are enough.
  if (lines.size() < 4) return false;
  record->processId = static_cast<uint32_t>(std::strtoul(lines[0].c_str(), nullptr, 10));
  record->start = std::strtoull(lines[1].c_str(), nullptr, 10);
  record->since = lines[2];
  record->program = lines[3];
  return record->processId != 0;
}

// A process that has ended can still be opened while someone holds a handle to it, so opening it
// proves nothing and the exit code is asked too.
bool StillRunning(const Record& record) {
  const qel::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, record.processId));
  if (!process) return false;
  DWORD code = 0;
  if (!GetExitCodeProcess(process.get(), &code) || code != STILL_ACTIVE) return false;
  // Windows reuses process ids: another program may run under the recorded id by now, but with a
  // different start time.
  return StartOf(process.get()) == record.start;
}

}  // namespace

void RecordThisHolder() {
  const std::string path = RecordPath();
  if (path.empty()) return;
  SYSTEMTIME now;
  GetLocalTime(&now);
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
  const std::string content = std::to_string(GetCurrentProcessId()) + "\n" +
                              std::to_string(StartOf(GetCurrentProcess())) + "\n" + text + "\n" +
                              qel::ModulePath(nullptr) + "\n";
  // Whole or not at all: a half-written record would name no one, or someone else.
  qel::WriteFileWhole(path.c_str(), content.data(), content.size());
}

// Compares the id first, so a record that another holder has written since is left alone.
void ForgetThisHolder() {
  Record record;
  if (ReadRecord(&record) && record.processId == GetCurrentProcessId()) DeleteFileA(RecordPath().c_str());
}

// Leaves the file and *holder untouched when the record is unreadable, is this process's own or
// names a process still running.
bool TakeEndedHolder(RecordedHolder* holder) {
  Record record;
  if (!ReadRecord(&record) || record.processId == GetCurrentProcessId() || StillRunning(record)) return false;
  holder->processId = record.processId;
  holder->program = record.program;
  holder->since = record.since;
  DeleteFileA(RecordPath().c_str());
  return true;
}

std::string Describe(const RecordedHolder& holder) {
  return "process " + std::to_string(holder.processId) + " (" + holder.program + "), holding since " + holder.since +
         ", ended while holding";
}

}  // namespace station
