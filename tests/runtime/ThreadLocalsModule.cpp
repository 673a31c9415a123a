// ThreadLocalsModule.cpp - a DLL whose thread-locals and semaphores the runtime tests look
// at through its exports; built like every DLL here, so with the module runtime.
#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

thread_local int counter = 42;                    // an initial value to copy
thread_local long zeroed[1000];                   // none: zero-filled, larger than a block
alignas(64) thread_local unsigned char aligned[64];  // an alignment above the pointer size

}  // namespace

extern "C" {

// The initial values as this thread sees them first: 42, zero, aligned.
__declspec(dllexport) int InitialValuesSeen() {
  long sum = 0;
  for (long value : zeroed) sum += value;
  const bool isAligned = reinterpret_cast<uintptr_t>(aligned) % 64 == 0;
  return counter == 42 && sum == 0 && isAligned ? 1 : 0;
}

// Adds to this thread's counter and returns it.
__declspec(dllexport) int Count(int step) {
  counter += step;
  zeroed[999] += step;
  return counter;
}

// The error a failed call left is still there after a thread-local is touched.
__declspec(dllexport) DWORD LastErrorAcrossThreadLocal(DWORD error) {
  SetLastError(error);
  ++counter;
  return GetLastError();
}

// An exception thrown and caught here: 1 when caught.
__declspec(dllexport) int ThrowAndCatch() {
  try {
    throw std::runtime_error(std::string(100, 'x'));
  } catch (const std::exception& caught) {
    return caught.what()[0] == 'x' ? 1 : 0;
  }
}

// A semaphore the module creates and leaves open: unnamed, or named as given.
__declspec(dllexport) HANDLE LeaveSemaphoreOpen(const wchar_t* name) {
  return CreateSemaphoreW(nullptr, 0, 1, name);
}

}  // extern "C"
