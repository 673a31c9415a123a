// recycler_unload_probe: loads recycler_client.dll (and with it qel_dev), lets the
// recycler hold large blocks, releases both and prints the process's committed private
// memory in KiB at each step: "held BYTES", "loaded KIB", "unloaded KIB". (The heap
// gives large blocks their own committed regions, and VirtualFree at release.)
#include <windows.h>

#include <cstdio>

namespace {

long CommittedKiB() {
  unsigned long long bytes = 0;
  MEMORY_BASIC_INFORMATION region;
  const char* at = nullptr;
  while (VirtualQuery(at, &region, sizeof region) == sizeof region) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) bytes += region.RegionSize;
    const char* next = static_cast<const char*>(region.BaseAddress) + region.RegionSize;
    if (next <= at) break;  // the top of the address space
    at = next;
  }
  return long(bytes / 1024);
}

}  // namespace

int main() {
  HMODULE client = LoadLibraryA("recycler_client.dll");
  if (client == nullptr) {
    std::printf("cannot load recycler_client.dll: error %lu\n", GetLastError());
    return 1;
  }
  using Drop = unsigned long long (*)(int, int);
  Drop drop = reinterpret_cast<Drop>(reinterpret_cast<void*>(GetProcAddress(client, "DropArrays")));
  if (drop == nullptr) return 1;
  std::printf("held %llu\n", drop(3, 8));
  std::printf("loaded %ld\n", CommittedKiB());
  FreeLibrary(client);
  std::printf("still loaded %d\n", GetModuleHandleA("qel_dev.dll") != nullptr ? 1 : 0);
  std::printf("unloaded %ld\n", CommittedKiB());
  return 0;
}
