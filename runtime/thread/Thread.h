// Thread.h - a thread that runs one callable and is joined before it is destroyed.
//
// Every module here is built with GCC's win32 thread model, whose runtime gives back at
// unload what it took (see ModuleRuntime.h); GCC 12's libstdc++ has no std::thread (nor
// std::mutex) in that model. This is the part of std::thread the tree uses, over
// CreateThread. A thread that cannot be started ends the process with a message, as
// std::thread's exception would with nothing to catch it.
#pragma once

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

namespace qel {

class Thread {
 public:
  Thread() = default;
  explicit Thread(std::function<void()> work) {
    auto* owned = new std::function<void()>(std::move(work));
    handle_ = CreateThread(nullptr, 0, &Run, owned, 0, nullptr);
    if (handle_ == nullptr) {
      std::fprintf(stderr, "qel::Thread: CreateThread failed (error %lu)\n", GetLastError());
      std::abort();
    }
  }
  ~Thread() { Join(); }
  Thread(Thread&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Thread& operator=(Thread&& other) noexcept {
    if (this != &other) {
      Join();
      handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
  }
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  bool Joinable() const { return handle_ != nullptr; }
  // Waits for the end of the callable; nothing when there is no thread.
  void Join() {
    if (handle_ == nullptr) return;
    WaitForSingleObject(handle_, INFINITE);
    CloseHandle(handle_);
    handle_ = nullptr;
  }

 private:
  static DWORD WINAPI Run(LPVOID parameter) {
    auto* work = static_cast<std::function<void()>*>(parameter);
    (*work)();
    delete work;
    return 0;
  }

  HANDLE handle_ = nullptr;
};

}  // namespace qel
