#include "StationLock.h"

#include <windows.h>

#include <cstdio>

#include "JsonReport.h"
#include "WindowsHandles.h"
#include "qel_dev.h"

namespace station {
namespace {

std::string ProgramOf(uint32_t processId) {
  const qel::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
  if (!process) return "";
  char path[MAX_PATH];
  DWORD length = MAX_PATH;
  return QueryFullProcessImageNameA(process.get(), 0, path, &length) ? path : "";
}

double MsSince(const LARGE_INTEGER& start) {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return 1000.0 * (now.QuadPart - start.QuadPart) / frequency.QuadPart;
}

}  // namespace

bool CurrentHolder(LockHolder* holder) {
  const qel::UniqueHandle mapping(OpenFileMappingA(FILE_MAP_READ, FALSE, ResourceLockBlockName));
  if (!mapping) return false;
  ResourceLockHolder record = {0, 0};
  if (const qel::UniqueView view{MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0)}) {
    const volatile uint32_t* words =
        static_cast<const volatile uint32_t*>(view.get()) + ResourceLockHolderOffset / sizeof(uint32_t);
    record.processId = words[0];
    record.acquiredTick = words[1];
  }
  if (record.processId == 0) return false;
  holder->processId = record.processId;
  holder->program = ProgramOf(record.processId);
  holder->heldSeconds = static_cast<uint32_t>(GetTickCount() - record.acquiredTick) / 1000.0;
  return true;
}

std::string Describe(const LockHolder& holder) {
  char text[64];
  std::snprintf(text, sizeof text, "process %lu", static_cast<unsigned long>(holder.processId));
  std::string description = text;
  description += holder.program.empty() ? " (program unknown)" : " (" + holder.program + ")";
  std::snprintf(text, sizeof text, ", for %.1f s", holder.heldSeconds);
  return description + text;
}

StationLockHold::StationLockHold() = default;
StationLockHold::~StationLockHold() { Release(); }

void StationLockHold::Release() { lock_.reset(); }

ExitStatus StationLockHold::Take(int timeoutSeconds, Console& console) {
  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  // Our own handle on the mutex does the waiting, in slices, so that the wait is seen and
  // its limit is ours; qel_dev's lock then takes it at once, the mutex being recursive.
  const qel::UniqueHandle mutex(CreateMutexA(nullptr, FALSE, ResourceLockName));
  if (!mutex) {
    console.Line("taking the station lock: cannot open the mutex \"%s\" (Windows error %lu)", ResourceLockName,
                 GetLastError());
    return kExitError;
  }
  const DWORD limitMs = static_cast<DWORD>(timeoutSeconds) * 1000;
  uint32_t shownHolder = 0;
  bool abandoned = false, acquired = false;
  for (;;) {
    const double waited = MsSince(start);
    const DWORD left = waited >= limitMs ? 0 : limitMs - static_cast<DWORD>(waited);
    const DWORD result = WaitForSingleObject(mutex.get(), left < 500 ? left : 500);
    if (result == WAIT_OBJECT_0 || result == WAIT_ABANDONED) {
      acquired = true;
      abandoned = result == WAIT_ABANDONED;
      break;
    }
    if (result != WAIT_TIMEOUT) {
      console.Line("taking the station lock: waiting on \"%s\" failed (Windows error %lu)", ResourceLockName,
                   GetLastError());
      break;
    }
    LockHolder holder;
    const bool known = CurrentHolder(&holder);
    if (left == 0) {
      console.Line("taking the station lock: timed out after %d s; %s", timeoutSeconds,
                   known ? ("held by " + Describe(holder)).c_str() : "its holder is unknown");
      console.Line("  wait longer with --lock-timeout SECONDS, or end the holder");
      break;
    }
    if (known && holder.processId != shownHolder) {
      shownHolder = holder.processId;
      if (JsonReport* report = console.Report()) {
        report->Add("holders", {{"process_id", holder.processId}, {"program", holder.program},
                                {"held_seconds", holder.heldSeconds}});
      }
      console.Line("waiting for the station lock, held by %s (up to %d s)", Describe(holder).c_str(),
                   timeoutSeconds);
    } else if (!known && shownHolder == 0) {
      shownHolder = 1;  // nobody recorded: an instance that does not say who it is
      console.Line("waiting for the station lock (up to %d s); its holder does not say who it is",
                   timeoutSeconds);
    }
  }
  waitedMs_ = MsSince(start);
  if (!acquired) return kExitError;
  ErrorCluster error;
  lock_.reset(new ResourceLock(&error, true));
  ReleaseMutex(mutex.get());  // our own acquisition; qel_dev's keeps the mutex
  console.Outcome("taking the station lock", error);
  if (error.Status()) {
    lock_.reset();
    return StatusOf(error);
  }
  if (abandoned) {
    console.Line("  its last holder ended without letting go: what it left on the device is unknown");
    return kExitFindings;
  }
  return kExitClean;
}

}  // namespace station
