// ProcessWide.h - room for a process-wide object that the attach routine creates and
// unload destroys, at the points that routine chooses.
//
// A plain static object is built by the runtime before the library's entry point runs, in
// the order the linker happened to lay the files out; this holder is constant-initialized
// and has no destructor of its own, so nothing happens to the object but through Create
// and Destroy.
#pragma once

#include <new>
#include <utility>

template <typename T>
class ProcessWide {
 public:
  constexpr ProcessWide() : storage_{}, created_(false) {}
  ProcessWide(const ProcessWide&) = delete;
  ProcessWide& operator=(const ProcessWide&) = delete;

  template <typename... Arguments>
  void Create(Arguments&&... arguments) {
    new (storage_) T(std::forward<Arguments>(arguments)...);
    created_ = true;
  }
  void Destroy() {
    if (!created_) return;
    Get().~T();
    created_ = false;
  }

  // Only between Create and Destroy.
  T& Get() { return *std::launder(reinterpret_cast<T*>(storage_)); }
  T* operator->() { return &Get(); }

 private:
  alignas(T) unsigned char storage_[sizeof(T)];
  bool created_;
};
