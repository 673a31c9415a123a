// RuntimeSemaphores.cpp - the unnamed semaphores of the module's runtime, closed at unload.
//
// libgcc's mutexes (the frame registry's, which every module with exception tables locks
// at start-up, and others) are unnamed semaphores made on first use and never closed.
// The link redirects the module's calls of CreateSemaphoreW and CloseHandle through the
// import table to the two functions below (ld --wrap on the import symbols, see
// ModuleRuntime.h), which keep the set of such semaphores still open; the release closes
// them.
//
// Another module may close one of them without passing here, and Windows may then give
// the same handle value to an unrelated object. So each entry keeps a duplicate of its
// own (the twin), which keeps the semaphore alive, and the release closes a handle only
// when it still names the twin's object; a platform that cannot compare two handles
// leaves such a handle open rather than close what may not be the module's.
#include "ModuleRuntime.h"

#include <windows.h>

#include <cstdlib>

#include "OutOfMemory.h"

namespace {

using CreateSemaphoreWFunction = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, LONG, LONG, LPCWSTR);
using CloseHandleFunction = BOOL(WINAPI*)(HANDLE);

}  // namespace

// The import-table entries themselves, and the ones the link routes the module's calls to.
extern "C" CreateSemaphoreWFunction realCreateSemaphoreW __asm__("___real__imp__CreateSemaphoreW@16");
extern "C" CloseHandleFunction realCloseHandle __asm__("___real__imp__CloseHandle@4");

namespace {

struct OpenSemaphore {
  HANDLE handle;  // as the module got it
  HANDLE twin;    // ours alone: the same object for as long as the entry lives
};

SRWLOCK lock = SRWLOCK_INIT;
OpenSemaphore* open = nullptr;  // the semaphores still open, in no order
size_t openCount = 0;
size_t openCapacity = 0;

// An unnamed semaphore without attributes: nothing outside the module can reach it by
// name, so one left open at unload is lost. Named ones belong to the caller's design.
bool IsPrivate(LPSECURITY_ATTRIBUTES attributes, LPCWSTR name) {
  return attributes == nullptr && name == nullptr;
}

// Under the lock.
void Forget(size_t i) {
  realCloseHandle(open[i].twin);
  open[i] = open[--openCount];
}

// Under the lock: the entry of handle, or openCount.
size_t Find(HANDLE handle) {
  size_t i = 0;
  while (i < openCount && open[i].handle != handle) ++i;
  return i;
}

HANDLE WINAPI CreateTrackedSemaphore(LPSECURITY_ATTRIBUTES attributes, LONG initial,
                                     LONG maximum, LPCWSTR name) {
  HANDLE semaphore = realCreateSemaphoreW(attributes, initial, maximum, name);
  if (!semaphore || !IsPrivate(attributes, name)) return semaphore;
  const DWORD lastError = GetLastError();
  HANDLE process = GetCurrentProcess(), twin = nullptr;
  // Without a twin the semaphore cannot be told from a stranger later: it is not tracked.
  if (DuplicateHandle(process, semaphore, process, &twin, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    AcquireSRWLockExclusive(&lock);
    // An entry with this value was closed elsewhere, since Windows gave the value again.
    size_t stale = Find(semaphore);
    if (stale < openCount) Forget(stale);
    if (openCount == openCapacity) {
      size_t capacity = openCapacity ? 2 * openCapacity : 8;
      auto* grown = static_cast<OpenSemaphore*>(realloc(open, capacity * sizeof(OpenSemaphore)));
      if (!grown) qel_runtime::OutOfMemory("the list of the runtime's semaphores");
      open = grown;
      openCapacity = capacity;
    }
    open[openCount++] = OpenSemaphore{semaphore, twin};
    ReleaseSRWLockExclusive(&lock);
  }
  SetLastError(lastError);
  return semaphore;
}

BOOL WINAPI CloseTrackedHandle(HANDLE handle) {
  AcquireSRWLockExclusive(&lock);
  size_t i = Find(handle);
  if (i < openCount) Forget(i);
  ReleaseSRWLockExclusive(&lock);
  return realCloseHandle(handle);
}

// Whether two handles name one object: CompareObjectHandles (Windows 10 and later, and
// Wine), else ntdll's call under it; false where neither exists.
bool SameObject(HANDLE first, HANDLE second) {
  using Compare = BOOL(WINAPI*)(HANDLE, HANDLE);
  using NtCompare = LONG(NTAPI*)(HANDLE, HANDLE);
  if (HMODULE kernelBase = GetModuleHandleW(L"kernelbase.dll")) {
    if (auto compare = reinterpret_cast<Compare>(
            reinterpret_cast<void (*)()>(GetProcAddress(kernelBase, "CompareObjectHandles")))) {
      return compare(first, second) != FALSE;
    }
  }
  if (HMODULE ntdll = GetModuleHandleW(L"ntdll.dll")) {
    if (auto compare = reinterpret_cast<NtCompare>(
            reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "NtCompareObjects")))) {
      return compare(first, second) == 0;  // STATUS_SUCCESS
    }
  }
  return false;
}

}  // namespace

extern "C" {

CreateSemaphoreWFunction wrappedCreateSemaphoreW __asm__("___wrap__imp__CreateSemaphoreW@16") =
    CreateTrackedSemaphore;
CloseHandleFunction wrappedCloseHandle __asm__("___wrap__imp__CloseHandle@4") = CloseTrackedHandle;

void QelReleaseRuntimeSemaphores() {
  AcquireSRWLockExclusive(&lock);
  for (size_t i = 0; i < openCount; ++i) {
    if (SameObject(open[i].handle, open[i].twin)) realCloseHandle(open[i].handle);
    realCloseHandle(open[i].twin);
  }
  free(open);
  open = nullptr;
  openCount = openCapacity = 0;
  ReleaseSRWLockExclusive(&lock);
}

}  // extern "C"
