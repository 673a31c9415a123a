// StateCache.cpp - the chain of state caches and the one body of every Value_StateCache.
#define QEL_DEV_INSTANTIATING_STATECACHE
#include "StateCache.h"

#include "cache/IntrusiveChain.h"

// Pairs a valid flag in each cache with one global switch, and chains the caches so that
// InvalidateAll can clear every flag. Value_StateCache adds the value: Update stores it, and
// Valid(value) tells whether the same value is already held. The switch starts off, so Valid()
// stays false until CacheEnable(true); switching it off hides the flags without clearing them.
StateCache* StateCache::ChainStart = nullptr;
bool StateCache::GlobalEnable = false;

StateCache::StateCache() : Previous(nullptr), Next(nullptr), ValidFlag(false) {
  LinkAsHead(ChainStart, this, &StateCache::Previous, &StateCache::Next);
}

StateCache::~StateCache() { Unlink(ChainStart, this, &StateCache::Previous, &StateCache::Next); }

bool StateCache::Valid() const { return ValidFlag && GlobalEnable; }

bool StateCache::ValueValid() const { return ValidFlag; }

// Returns the earlier state as seen through the switch: a set flag reports false while caching is
// off, though the new flag is still stored.
bool StateCache::Valid(bool state) {
  bool before = Valid();
  ValidFlag = state;
  return before;
}

bool StateCache::Valid(ErrorCluster* error) { return Valid(!error->Status()); }

bool StateCache::CacheEnable() { return GlobalEnable; }

bool StateCache::CacheEnable(bool enable) {
  bool before = GlobalEnable;
  GlobalEnable = enable;
  return before;
}

void StateCache::InvalidateAll() {
  for (StateCache* cache = ChainStart; cache != nullptr; cache = cache->Next) {
    cache->ValidFlag = false;
  }
}

// Numeric values start at zero, so Value() before the first Update is defined.
template <typename T>
Value_StateCache<T>::Value_StateCache() : CachedValue() {}

template <typename T>
Value_StateCache<T>::~Value_StateCache() = default;

template <typename T>
bool Value_StateCache<T>::Valid() const {
  return StateCache::Valid();
}

template <typename T>
bool Value_StateCache<T>::ValueValid() const {
  return StateCache::ValueValid();
}

// Plain ==: floating point compares exactly, so a NaN never matches.
template <typename T>
bool Value_StateCache<T>::Valid(const T& value) const {
  return Valid() && CachedValue == value;
}

template <typename T>
bool Value_StateCache<T>::Update(ErrorCluster* error, const T& value) {
  // The value is stored even when the cluster holds an error; only the flag then turns false. The
  // result is the validity before this call, not after it.
  CachedValue = value;
  return StateCache::Valid(error);
}

template <typename T>
const T& Value_StateCache<T>::Value() const {
  return CachedValue;
}

template <typename T>
void Value_StateCache<T>::Invalidate() {
  StateCache::Valid(false);
}

#define QEL_DEV_DEFINE_STATECACHE(T) template class Value_StateCache<T>;
// The member bodies exist only in this file, so a type needs its instantiation here for other
// files to link.
QEL_DEV_STATECACHE_INSTANCES(QEL_DEV_DEFINE_STATECACHE)
#undef QEL_DEV_DEFINE_STATECACHE
