// SlotsExhaustedProbe.cpp - takes every thread-local-storage slot of its process, then
// makes thread_locals_module.dll use a thread-local: the module runtime must end the
// process with the out-of-memory code, not abort.
#include <windows.h>

#include <cstdio>

int main() {
  int taken = 0;
  while (TlsAlloc() != TLS_OUT_OF_INDEXES) ++taken;
  HMODULE module = LoadLibraryA("thread_locals_module.dll");
  if (module == nullptr) {
    std::printf("cannot load thread_locals_module.dll\n");
    return 1;
  }
  auto* count = reinterpret_cast<int (*)(int)>(reinterpret_cast<void (*)()>(GetProcAddress(module, "Count")));
  std::printf("%d slots taken\n", taken);
  std::fflush(stdout);
  count(1);
  std::printf("the thread-local was reached without a slot\n");
  return 0;
}
