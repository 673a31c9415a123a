/*
 * Takes four readings of the running process and subtracts one set from another. Each probe gives
 * back the slot, event or snapshot it took before the next reading starts, so none stays behind as
 * growth. The readings come one after another, not at one instant, so work on other threads can
 * fall between them.
 */
#include "ProcessFootprint.h"

#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>

namespace qel {
namespace {

unsigned long TlsProbe() {
  DWORD slot = TlsAlloc();
  if (slot != TLS_OUT_OF_INDEXES) TlsFree(slot);
  return slot;
}

long long CommittedPrivateBytes() {
  long long total = 0;
  MEMORY_BASIC_INFORMATION region;
  // Each query describes one region and the next starts at its end; a short result ends the walk.
  for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;) {
    // Address space that is only reserved, and mapped files or images, stay out of the sum.
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += static_cast<long long>(region.RegionSize);
    const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    if (next <= at) break;  // the top of the address space
    at = next;
  }
  return total;
}

unsigned long Handles() {
  DWORD count = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &count) && count != 0) return count;
  HANDLE probe = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (probe == nullptr) return 0;
  CloseHandle(probe);
  // Handle values go up in steps of 4, so a probe of 0x1C counts as 7.
  return static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(probe) / 4);
}

// Through a snapshot of every process's threads.
unsigned long SnapshotThreads() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  THREADENTRY32 entry{};
  // Thread32First fails unless the size is set beforehand.
  entry.dwSize = sizeof entry;
  unsigned long count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

}  // namespace

ProcessFootprint MeasureProcessFootprint() {
  ProcessFootprint footprint;
  footprint.tlsProbe = TlsProbe();
  footprint.handles = Handles();
  footprint.committedBytes = CommittedPrivateBytes();
  footprint.liveThreads = SnapshotThreads();
  return footprint;
}

FootprintGrowth GrowthBetween(const ProcessFootprint& before, const ProcessFootprint& after) {
  FootprintGrowth growth;
  // Signed operands let a drop come out negative: 5 after 7 gives -2.
  growth.tlsSlots = static_cast<long>(after.tlsProbe) - static_cast<long>(before.tlsProbe);
  growth.handles = static_cast<long>(after.handles) - static_cast<long>(before.handles);
  growth.committedBytes = after.committedBytes - before.committedBytes;
  growth.liveThreads = static_cast<long>(after.liveThreads) - static_cast<long>(before.liveThreads);
  return growth;
}

std::string Describe(const FootprintGrowth& growth) {
  char text[160];
  std::snprintf(text, sizeof text, "slots %+ld, private bytes %+lld, handles %+ld, threads %+ld", growth.tlsSlots,
                growth.committedBytes, growth.handles, growth.liveThreads);
  return text;
}

}  // namespace qel
