// LockCommand.cpp - lock: the station lock as a device call takes it.
#include <windows.h>

#include <stdint.h>

#include "CommandFunctions.h"
#include "JsonReport.h"
#include "StationLock.h"
#include "WindowsHandles.h"

namespace station {
namespace {

// The owner stamp that the last holder left in the shared block, read through a view of
// our own. It is read without the lock: a hint of who held it, not a fact to act on.
uint32_t OwnerStampNow() {
  const qel::UniqueHandle mapping(OpenFileMappingA(FILE_MAP_READ, FALSE, ResourceLockBlockName));
  if (!mapping) return 0;
  const qel::UniqueView view(MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0));
  return view ? static_cast<volatile uint32_t*>(view.get())[ResourceLockOwnerStampOffset / sizeof(uint32_t)] : 0;
}

}  // namespace

ExitStatus RunLock(const Options& options, Console& console) {
  const uint32_t before = OwnerStampNow();
  StationLockHold lock;
  int seconds = options.lockTimeoutSeconds < 0 ? kDeviceCallWaitSeconds : options.lockTimeoutSeconds;
  if (options.given.count("--timeout") != 0 && options.given.count("--lock-timeout") == 0) seconds = options.timeoutSeconds;
  const ExitStatus taken = lock.Take(seconds, console);
  console.Line("waited %.1f ms", lock.WaitedMs());
  if (JsonReport* report = console.Report()) report->Document()["waited_ms"] = lock.WaitedMs();
  if (!lock.Held()) return taken;

  const uint32_t after = OwnerStampNow();
  if (before == 0) {
    console.Line("last holder: none, no qel_dev instance had taken the lock yet");
  } else if (before != after) {
    console.Line("last holder: another qel_dev instance");
  } else {
    console.Line("last holder: this qel_dev instance");
  }
  if (options.holdSeconds > 0) {
    console.Line("holding the lock for %d s", options.holdSeconds);
    ::Sleep(static_cast<DWORD>(options.holdSeconds) * 1000);
  }
  lock.Release();
  console.Line("lock released");
  return taken;
}

}  // namespace station
