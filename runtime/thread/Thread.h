// Thread.h - a thread that runs one callable and is joined before it is destroyed.
//
// Every Windows module here is built with GCC's win32 thread model, whose runtime gives
// back at unload what it took (see ModuleRuntime.h); GCC 12's libstdc++ has no
// std::thread (nor std::mutex) in that model. This is the part of std::thread the tree
// uses: over CreateThread on Windows, over std::thread in the Linux sanitizer build. A
// thread that cannot be started ends the process with a message, as std::thread's
// exception would with nothing to catch it.
#pragma once

#if defined(_WIN32)
#include <windows.h>
#else
#include <thread>
#endif

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

namespace qel {

class Thread {
 public:
  Thread() = default;
  explicit Thread(std::function<void()> work) { Start(std::move(work)); }
  ~Thread() { Join(); }
  Thread(Thread&& other) noexcept { TakeFrom(other); }
  Thread& operator=(Thread&& other) noexcept {
    if (this != &other) {
      Join();
      TakeFrom(other);
    }
    return *this;
  }
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Lets other threads run before the caller goes on (std::this_thread::yield).
  static void LetOthersRun();

  bool Joinable() const;
  // Waits for the end of the callable; nothing when there is no thread.
  void Join();

 private:
  void Start(std::function<void()> work);
  void TakeFrom(Thread& other);

#if defined(_WIN32)
  static DWORD WINAPI Run(LPVOID parameter) {
    auto* work = static_cast<std::function<void()>*>(parameter);
    (*work)();
    delete work;
    return 0;
  }

  HANDLE handle_ = nullptr;
#else
  std::thread thread_;
#endif
};

#if defined(_WIN32)
inline void Thread::Start(std::function<void()> work) {
  auto* owned = new std::function<void()>(std::move(work));
  handle_ = CreateThread(nullptr, 0, &Run, owned, 0, nullptr);
  if (handle_ == nullptr) {
    std::fprintf(stderr, "qel::Thread: CreateThread failed (error %lu)\n", GetLastError());
    std::abort();
  }
}
inline void Thread::TakeFrom(Thread& other) { handle_ = std::exchange(other.handle_, nullptr); }
inline void Thread::LetOthersRun() { SwitchToThread(); }
inline bool Thread::Joinable() const { return handle_ != nullptr; }
inline void Thread::Join() {
  if (handle_ == nullptr) return;
  WaitForSingleObject(handle_, INFINITE);
  CloseHandle(handle_);
  handle_ = nullptr;
}
#else
inline void Thread::Start(std::function<void()> work) { thread_ = std::thread(std::move(work)); }
inline void Thread::TakeFrom(Thread& other) { thread_ = std::move(other.thread_); }
inline void Thread::LetOthersRun() { std::this_thread::yield(); }
inline bool Thread::Joinable() const { return thread_.joinable(); }
inline void Thread::Join() {
  if (thread_.joinable()) thread_.join();
}
#endif

}  // namespace qel
