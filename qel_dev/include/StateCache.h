// StateCache.h - remembered device values, all linked in one chain to be invalidated at once.
#pragma once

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

  StateCache* Previous;
  StateCache* Next;
  bool ValidFlag;
};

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

#if !defined(QEL_DEV_INSTANTIATING_STATECACHE)
#define QEL_DEV_DECLARE_STATECACHE(T) extern template class Value_StateCache<T>;
QEL_DEV_STATECACHE_INSTANCES(QEL_DEV_DECLARE_STATECACHE)
#undef QEL_DEV_DECLARE_STATECACHE
#endif
