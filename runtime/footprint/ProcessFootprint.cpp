#include "ProcessFootprint.h"

#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qel {
namespace {

unsigned long TlsProbe() {
  DWORD slot = TlsAlloc();
  if (slot != TLS_OUT_OF_INDEXES) TlsFree(slot);
  return slot;
}

// What Wine's /proc/self/status says of this process: VmData and the thread count.
struct WineStatus {
  long long dataBytes = -1;
  long threads = -1;
};

// False outside Wine, where Z:\proc does not exist.
bool ReadWineStatus(WineStatus* status) {
  FILE* file = std::fopen("Z:\\proc\\self\\status", "r");
  if (file == nullptr) return false;
  char line[256];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (std::strncmp(line, "VmData:", 7) == 0) status->dataBytes = std::atoll(line + 7) * 1024;
    if (std::strncmp(line, "Threads:", 8) == 0) status->threads = std::atol(line + 8);
  }
  std::fclose(file);
  return true;
}

long long PrivateUsage() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                            sizeof counters)) {
    return -1;
  }
  return static_cast<long long>(counters.PrivateUsage);
}

long long CommittedPrivateBytes() {
  long long total = 0;
  MEMORY_BASIC_INFORMATION region;
  for (const char* at = nullptr; VirtualQuery(at, &region, sizeof region) == sizeof region;) {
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
  return static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(probe) / 4);
}

// Through a snapshot of every process's threads: under Wine its buffer grows with the
// whole prefix's thread count and raises the heap's high-water mark, so Wine's own count
// is read there instead.
unsigned long SnapshotThreads() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  THREADENTRY32 entry{};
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
  WineStatus wine;
  if (ReadWineStatus(&wine)) {
    footprint.privateBytes = wine.dataBytes;
    footprint.threads = wine.threads < 0 ? 0 : static_cast<unsigned long>(wine.threads);
  } else {
    footprint.privateBytes = PrivateUsage();
    footprint.threads = SnapshotThreads();
  }
  return footprint;
}

FootprintGrowth GrowthBetween(const ProcessFootprint& before, const ProcessFootprint& after) {
  FootprintGrowth growth;
  growth.tlsSlots = static_cast<long>(after.tlsProbe) - static_cast<long>(before.tlsProbe);
  growth.privateBytes = after.privateBytes - before.privateBytes;
  growth.handles = static_cast<long>(after.handles) - static_cast<long>(before.handles);
  growth.threads = static_cast<long>(after.threads) - static_cast<long>(before.threads);
  growth.committedBytes = after.committedBytes - before.committedBytes;
  growth.liveThreads = static_cast<long>(after.liveThreads) - static_cast<long>(before.liveThreads);
  return growth;
}

std::string Describe(const FootprintGrowth& growth) {
  char text[200];
  std::snprintf(text, sizeof text,
                "slots %+ld, private bytes %+lld, handles %+ld, threads %+ld, committed bytes %+lld, live threads %+ld",
                growth.tlsSlots, growth.privateBytes, growth.handles, growth.threads, growth.committedBytes,
                growth.liveThreads);
  return text;
}

}  // namespace qel
