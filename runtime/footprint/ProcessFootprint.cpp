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

// VmData of /proc/self/status in kB, or -1 outside Wine.
long long WineVmDataBytes() {
  FILE* status = std::fopen("Z:\\proc\\self\\status", "r");
  if (status == nullptr) return -1;
  long long bytes = -1;
  char line[256];
  while (std::fgets(line, sizeof line, status) != nullptr) {
    if (std::strncmp(line, "VmData:", 7) == 0) bytes = std::atoll(line + 7) * 1024;
  }
  std::fclose(status);
  return bytes;
}

long long PrivateBytes() {
  long long wine = WineVmDataBytes();
  if (wine >= 0) return wine;
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                            sizeof counters)) {
    return -1;
  }
  return static_cast<long long>(counters.PrivateUsage);
}

unsigned long Handles() {
  DWORD count = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &count) && count != 0) return count;
  HANDLE probe = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  if (probe == nullptr) return 0;
  CloseHandle(probe);
  return static_cast<unsigned long>(reinterpret_cast<ULONG_PTR>(probe) / 4);
}

unsigned long Threads() {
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
  footprint.privateBytes = PrivateBytes();
  footprint.handles = Handles();
  footprint.threads = Threads();
  return footprint;
}

FootprintGrowth GrowthBetween(const ProcessFootprint& before, const ProcessFootprint& after) {
  FootprintGrowth growth;
  growth.tlsSlots = static_cast<long>(after.tlsProbe) - static_cast<long>(before.tlsProbe);
  growth.privateBytes = after.privateBytes - before.privateBytes;
  growth.handles = static_cast<long>(after.handles) - static_cast<long>(before.handles);
  growth.threads = static_cast<long>(after.threads) - static_cast<long>(before.threads);
  return growth;
}

std::string Describe(const FootprintGrowth& growth) {
  char text[160];
  std::snprintf(text, sizeof text, "slots %+ld, private bytes %+lld, handles %+ld, threads %+ld",
                growth.tlsSlots, growth.privateBytes, growth.handles, growth.threads);
  return text;
}

}  // namespace qel
