// StateCache.h - remembered device values, all linked in one chain to be invalidated at once.
#pragma once

#include <cstddef>

#include <type_traits>

#include "ErrorCluster.h"
#include "QelDevApi.h"
#include "TArray.h"
#include "TString.h"
#include "TStringArray.h"

// Every live StateCache of the process, newest first. What a caller sees as valid is the
// object's flag combined with the process-wide switch, which is off at load.
class QEL_DEV_API StateCache {
 public:
  StateCache();
  virtual ~StateCache();

  bool Valid() const;       // flag and switch
  bool ValueValid() const;  // flag alone
  bool Valid(bool state);               // sets the flag; returns the validity before
  bool Valid(ErrorCluster* error);      // flag = no error; returns the validity before

  static bool CacheEnable();
  static bool CacheEnable(bool enable);  // returns the previous setting
  static void InvalidateAll();

  static StateCache* ChainStart;
  static bool GlobalEnable;

 private:
  StateCache(const StateCache&) = delete;  // an object is linked by its address
  StateCache& operator=(const StateCache&) = delete;

  template <typename>
  friend struct QelDevLayout;

  StateCache* Previous;
  StateCache* Next;
  bool ValidFlag;
};

#if QEL_DEV_PINS_LAYOUT
QEL_DEV_LAYOUT_CHECKS_BEGIN
template <>
struct QelDevLayout<StateCache> {
  QEL_DEV_FROZEN_SIZE(StateCache, 16);
  QEL_DEV_FROZEN_OFFSET(StateCache, Previous, 4);
  QEL_DEV_FROZEN_OFFSET(StateCache, Next, 8);
  QEL_DEV_FROZEN_OFFSET(StateCache, ValidFlag, 12);
};
QEL_DEV_LAYOUT_CHECKS_END
#endif

// A StateCache that holds the last value stored by Update.
//
// Valid names three operations here: the comparison Valid(const T&) and the base's two
// setters, Valid(bool) and Valid(ErrorCluster*). The setters take exactly a bool or an
// ErrorCluster*, so a value that merely converts (Valid(1) or Valid(0) on a long cache)
// compares. On
// Value_StateCache<bool> the two meanings meet: Valid(true) on a non-const object sets
// the flag, as on every StateCache (Invalidate() is Valid(false)); on a const object it
// compares.
template <typename T>
class QEL_DEV_API Value_StateCache : public StateCache {
 public:
  Value_StateCache();
  virtual ~Value_StateCache();

  bool Valid() const;
  bool ValueValid() const;
  bool Valid(const T& value) const;  // valid and holding an equal value
  // StateCache::Valid(bool) and Valid(ErrorCluster*), for exactly those argument types.
  template <typename State,
            typename = std::enable_if_t<std::is_same<State, bool>::value ||
                                        std::is_same<State, ErrorCluster*>::value>>
  bool Valid(State state) {
    return StateCache::Valid(state);
  }
  // Stores value (always), becomes valid exactly when error holds no error, and returns
  // the validity from before.
  bool Update(ErrorCluster* error, const T& value);
  const T& Value() const;
  void Invalidate();

 private:
  template <typename>
  friend struct QelDevLayout;

  T CachedValue;
};

#define QEL_DEV_STATECACHE_INSTANCES(X) \
  X(char)                               \
  X(unsigned char)                      \
  X(short)                              \
  X(unsigned short)                     \
  X(long)                               \
  X(unsigned long)                      \
  X(float)                              \
  X(double)                             \
  X(bool)                               \
  X(TString)                            \
  X(TStringArray)                       \
  X(TInt8Array)                         \
  X(TUInt8Array)                        \
  X(TInt16Array)                        \
  X(TUInt16Array)                       \
  X(TInt32Array)                        \
  X(TUInt32Array)                       \
  X(TFloat32Array)                      \
  X(TFloat64Array)                      \
  X(TBoolArray)

#if QEL_DEV_PINS_LAYOUT
QEL_DEV_LAYOUT_CHECKS_BEGIN
template <typename T>
struct QelDevLayout<Value_StateCache<T>> {
  static constexpr size_t valueAt = offsetof(Value_StateCache<T>, CachedValue);
};
QEL_DEV_LAYOUT_CHECKS_END
// Each instance's value, placed after the base's 13 bytes as its alignment allows.
#define QEL_DEV_PIN_STATECACHE(T, at, bytes)                                               \
  static_assert(QelDevLayout<Value_StateCache<T>>::valueAt == (at) &&                        \
                    sizeof(Value_StateCache<T>) == (bytes),                                  \
                "Value_StateCache<" #T "> keeps its value at byte " #at " of " #bytes " for major version 1");
QEL_DEV_PIN_STATECACHE(char, 13, 16)
QEL_DEV_PIN_STATECACHE(unsigned char, 13, 16)
QEL_DEV_PIN_STATECACHE(short, 14, 16)
QEL_DEV_PIN_STATECACHE(unsigned short, 14, 16)
QEL_DEV_PIN_STATECACHE(long, 16, 20)
QEL_DEV_PIN_STATECACHE(unsigned long, 16, 20)
QEL_DEV_PIN_STATECACHE(float, 16, 20)
QEL_DEV_PIN_STATECACHE(double, 16, 24)
QEL_DEV_PIN_STATECACHE(bool, 13, 16)
QEL_DEV_PIN_STATECACHE(TString, 16, 28)
QEL_DEV_PIN_STATECACHE(TStringArray, 16, 28)
QEL_DEV_PIN_STATECACHE(TInt8Array, 16, 28)
QEL_DEV_PIN_STATECACHE(TUInt8Array, 16, 28)
QEL_DEV_PIN_STATECACHE(TInt16Array, 16, 28)
QEL_DEV_PIN_STATECACHE(TUInt16Array, 16, 28)
QEL_DEV_PIN_STATECACHE(TInt32Array, 16, 28)
QEL_DEV_PIN_STATECACHE(TUInt32Array, 16, 28)
QEL_DEV_PIN_STATECACHE(TFloat32Array, 16, 28)
QEL_DEV_PIN_STATECACHE(TFloat64Array, 16, 28)
QEL_DEV_PIN_STATECACHE(TBoolArray, 16, 28)
#undef QEL_DEV_PIN_STATECACHE
#endif

#if !defined(QEL_DEV_INSTANTIATING_STATECACHE)
#define QEL_DEV_DECLARE_STATECACHE(T) extern template class Value_StateCache<T>;
QEL_DEV_STATECACHE_INSTANCES(QEL_DEV_DECLARE_STATECACHE)
#undef QEL_DEV_DECLARE_STATECACHE
#endif
