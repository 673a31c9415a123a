// UniqueAny.h - one owner template for every kind of handle, in the shape of WIL's
// unique_any: a kind is a traits type that names the handle type, its "none" value and
// how it is released, and the owner releases what it holds exactly once.
#pragma once

#include <utility>

namespace qel {

// Traits: using Type = ...; static Type None(); static void Close(Type value).
template <typename Traits>
class unique_any {
 public:
  using pointer = typename Traits::Type;

  unique_any() noexcept : value_(Traits::None()) {}
  explicit unique_any(pointer value) noexcept : value_(value) {}
  ~unique_any() { reset(); }
  unique_any(unique_any&& other) noexcept : value_(other.release()) {}
  unique_any& operator=(unique_any&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  unique_any(const unique_any&) = delete;
  unique_any& operator=(const unique_any&) = delete;

  pointer get() const noexcept { return value_; }
  explicit operator bool() const noexcept { return value_ != Traits::None(); }

  // Releases what is held, then holds value.
  void reset(pointer value = Traits::None()) noexcept {
    pointer old = std::exchange(value_, value);
    if (old != Traits::None()) Traits::Close(old);
  }
  // Gives up what is held without releasing it.
  pointer release() noexcept { return std::exchange(value_, Traits::None()); }

 private:
  pointer value_;
};

// The usual traits: "none" is a null value of T.
template <typename T>
struct NullIsNone {
  using Type = T;
  static constexpr Type None() { return nullptr; }
};

}  // namespace qel
