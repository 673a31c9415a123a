// RuntimeSemaphores.cpp - the unnamed semaphores of the module's runtime, closed at unload.
//
// libgcc's mutexes (the frame registry's, which every module with exception tables locks
// at start-up, and others) are unnamed semaphores made on first use and never closed.
// The link redirects the module's calls of CreateSemaphoreW and CloseHandle through the
// import table to the two functions below (ld --wrap on the import symbols), which keep
// the set of such semaphores still open; the release closes them.
#include "ModuleRuntime.h"

#include <windows.h>

#include <cstdlib>

namespace {

using CreateSemaphoreWFunction = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, LONG, LONG, LPCWSTR);
using CloseHandleFunction = BOOL(WINAPI*)(HANDLE);

}  // namespace

// The import-table entries themselves, and the ones the link routes the module's calls to.
extern "C" CreateSemaphoreWFunction realCreateSemaphoreW __asm__("___real__imp__CreateSemaphoreW@16");
extern "C" CloseHandleFunction realCloseHandle __asm__("___real__imp__CloseHandle@4");

namespace {

SRWLOCK lock = SRWLOCK_INIT;
HANDLE* open = nullptr;  // the semaphores still open, in no order
size_t openCount = 0;
size_t openCapacity = 0;

// An unnamed semaphore without attributes: nothing outside the module can reach it by
// name, so one left open at unload is lost. Named ones belong to the caller's design.
bool IsPrivate(LPSECURITY_ATTRIBUTES attributes, LPCWSTR name) {
  return attributes == nullptr && name == nullptr;
}

HANDLE WINAPI CreateTrackedSemaphore(LPSECURITY_ATTRIBUTES attributes, LONG initial,
                                     LONG maximum, LPCWSTR name) {
  HANDLE semaphore = realCreateSemaphoreW(attributes, initial, maximum, name);
  if (!semaphore || !IsPrivate(attributes, name)) return semaphore;
  AcquireSRWLockExclusive(&lock);
  if (openCount == openCapacity) {
    size_t capacity = openCapacity ? 2 * openCapacity : 8;
    HANDLE* grown = static_cast<HANDLE*>(realloc(open, capacity * sizeof(HANDLE)));
    if (!grown) abort();
    open = grown;
    openCapacity = capacity;
  }
  open[openCount++] = semaphore;
  ReleaseSRWLockExclusive(&lock);
  return semaphore;
}

BOOL WINAPI CloseTrackedHandle(HANDLE handle) {
  AcquireSRWLockExclusive(&lock);
  for (size_t i = 0; i < openCount; ++i) {
    if (open[i] == handle) {
      open[i] = open[--openCount];
      break;
    }
  }
  ReleaseSRWLockExclusive(&lock);
  return realCloseHandle(handle);
}

}  // namespace

extern "C" {

CreateSemaphoreWFunction wrappedCreateSemaphoreW __asm__("___wrap__imp__CreateSemaphoreW@16") =
    CreateTrackedSemaphore;
CloseHandleFunction wrappedCloseHandle __asm__("___wrap__imp__CloseHandle@4") = CloseTrackedHandle;

void QelReleaseRuntimeSemaphores() {
  AcquireSRWLockExclusive(&lock);
  for (size_t i = 0; i < openCount; ++i) realCloseHandle(open[i]);
  free(open);
  open = nullptr;
  openCount = openCapacity = 0;
  ReleaseSRWLockExclusive(&lock);
}

}  // extern "C"
