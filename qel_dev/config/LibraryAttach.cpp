// The library's entry point: it records qel_dev's own module handle at attach.
#include <windows.h>

#include "config/ModuleHandle.h"

void* ModuleHandle = nullptr;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) ModuleHandle = instance;
  return TRUE;
}
