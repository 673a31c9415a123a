// The library's entry point: the attach routine makes qel_dev's process-wide objects in a
// fixed order, and unload destroys them in the reverse order.
#include <windows.h>

#include "cache/FailureList.h"
#include "config/CommonDllResourceFile.h"
#include "lock/LockObjects.h"
#include "lifetime/ModuleHandle.h"
#include "labview/HeapBlock.h"
#include "plugins/FrameHook.h"

void* ModuleHandle = nullptr;

namespace {

// Each object may use those made before it; the handle is stored last.
void AttachLibrary(HINSTANCE instance) {
  heapblock::StartRecycling();
  TheResourceFile.Create();  // empty; the file is read on first use
  EmptyFailureList();
  OpenLockObjects();
  InstallFrameHook();  // its exit sequence takes the lock
  ModuleHandle = instance;
}

void DetachLibrary() {
  RemoveFrameHook();
  CloseLockObjects();
  EmptyFailureList();
  TheResourceFile.Destroy();
  heapblock::StopRecycling();  // last: the objects above may give blocks back
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) AttachLibrary(instance);
  if (reason == DLL_PROCESS_DETACH) DetachLibrary();
  return TRUE;
}
