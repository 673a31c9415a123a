// ModuleEntry.cpp - the DLL's entry point: the C runtime's, then the runtime's release.
//
// The C runtime's entry point runs DllMain, the static destructors and the atexit list
// (the frame registry's deregistration is the last of these) at unload, and TLS callbacks
// run even before DllMain. Only after it has returned is nothing of the module's runtime
// left to run, so the release comes here.
#include "ModuleRuntime.h"

#include <windows.h>

extern "C" BOOL WINAPI DllMainCRTStartup(HANDLE module, DWORD reason, LPVOID reserved);

// libstdc++'s emergency exception pool (about 19 KB, malloc'ed by a static constructor in
// every module that links the static libstdc++) has no destructor; this frees it. Weak, so
// a module whose link pulls no exception allocator in needs none.
namespace __gnu_cxx {
void __freeres() throw() __attribute__((weak));
}

extern "C" BOOL WINAPI QelModuleEntry(HANDLE module, DWORD reason, LPVOID reserved) {
  BOOL result = DllMainCRTStartup(module, reason, reserved);
  // reserved is non-null when the process ends: then the system takes everything back,
  // and other threads may have stopped holding the runtime's locks.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
    QelReleaseThreadLocals();
    QelReleaseRuntimeSemaphores();
    if (__gnu_cxx::__freeres) __gnu_cxx::__freeres();
  }
  return result;
}
