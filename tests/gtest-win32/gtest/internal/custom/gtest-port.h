// gtest-port.h - GoogleTest's customisation point: its Notification over a Win32 event.
//
// GoogleTest's own Notification uses std::mutex and std::condition_variable, which GCC's
// win32 thread model (the Windows build's) does not have. This header comes first on
// GoogleTest's include path and provides the class in their place.
#pragma once

#if defined(_WIN32)
#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

// Lets a controller thread hold new threads until it notifies them (GoogleTest's contract).
class Notification {
 public:
  Notification();
  ~Notification();
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify();
  void WaitForNotification();

 private:
  void* event_;  // a manual-reset event
};

}  // namespace internal
}  // namespace testing
#endif
