/*
 * Exercises StateCache, a validity flag on a process-wide chain, and Value_StateCache, which adds
 * a stored value to compare with. Valid() needs both the flag and the global caching switch, while
 * ValueValid() shows the flag alone, so many tests ask both to tell which one gave the answer.
 * Update stores a value, sets the flag from the error cluster and returns the validity before;
 * InvalidateAll walks the chain and clears the flags. The fixture switches caching on for each
 * test, and the state at load is checked in a new process. Typed tests repeat the core rules for a
 * list of value types.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "FreshProcess.h"
#include "StateCache.h"

namespace {

using testing_support::ExpectInFreshProcess;

// The chain and the caching switch are process-wide: every test starts with no live cache
// and caching on, and leaves caching off as the library has it at load.
class StateCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StateCache::ChainStart, nullptr) << "an earlier test left a cache alive";
    // With the switch off Valid() is false whatever the flag says, so the tests would not see
    // their own updates.
    StateCache::CacheEnable(true);
  }
  void TearDown() override {
    StateCache::CacheEnable(false);
    EXPECT_EQ(StateCache::ChainStart, nullptr);
  }

  ErrorCluster noError;
  // Stands for a failure earlier in the caller's sequence. The calls may read it but must leave
  // status, code and text as they are.
  ErrorCluster anError{true, 5001, "the device did not answer"};
};

// Not a TEST_F, because the fixture would switch caching on first. The lambda cannot use fixture
// members either, so it makes its own cluster.
TEST(StateCacheAsLoaded, CachingIsOffUntilSwitchedOn) {
  ExpectInFreshProcess([] {
    EXPECT_EQ(StateCache::ChainStart, nullptr);
    EXPECT_FALSE(StateCache::CacheEnable());

    ErrorCluster noError;
    Value_StateCache<long> cache;
    // The update sets the flag although caching is off: ValueValid() turns true and Valid() stays
    // false. For the same reason the second update still returns false.
    EXPECT_FALSE(cache.Update(&noError, 42));
    EXPECT_TRUE(cache.ValueValid());
    EXPECT_FALSE(cache.Valid());
    EXPECT_FALSE(cache.Valid(42));
    EXPECT_FALSE(cache.Update(&noError, 42)) << "not valid before while caching is off";

    EXPECT_FALSE(StateCache::CacheEnable(true)) << "returns the setting as loaded";
    // Nothing was updated in between, so the match comes from the value stored while caching was
    // off.
    EXPECT_TRUE(cache.Valid(42));
    EXPECT_TRUE(StateCache::CacheEnable(true));
  });
}

TEST_F(StateCacheTest, NewCacheIsValidForNothing) {
  Value_StateCache<long> cache;
  EXPECT_FALSE(cache.Valid());
  EXPECT_FALSE(cache.ValueValid());
  // 0 is the telling value here: it equals what Value() returns for a new cache, so only the clear
  // flag can refuse it.
  for (long value : {0L, 1L, -1L, LONG_MIN, LONG_MAX}) EXPECT_FALSE(cache.Valid(value)) << value;
  EXPECT_EQ(cache.Value(), 0L);
}

TEST_F(StateCacheTest, UpdateStoresAndReturnsTheValidityBefore) {
  Value_StateCache<long> cache;
  EXPECT_FALSE(cache.Update(&noError, 7));
  EXPECT_TRUE(cache.Valid(7));
  // The result tells whether the cache was valid, not whether the value is the same: it is true
  // although 7 is replaced by 8.
  EXPECT_TRUE(cache.Update(&noError, 8));
  EXPECT_TRUE(cache.Valid(8));
  EXPECT_FALSE(cache.Valid(7));
  EXPECT_FALSE(noError.Status());
}

TEST_F(StateCacheTest, UpdateUnderAnErrorStoresTheValueButLeavesItInvalid) {
  Value_StateCache<long> cache;
  cache.Update(&noError, 7);
  // The result speaks of the 7 stored before. The failed update then clears the flag, so neither 9
  // nor 7 matches, and the next update returns false.
  EXPECT_TRUE(cache.Update(&anError, 9)) << "valid before";
  EXPECT_EQ(cache.Value(), 9L);
  EXPECT_FALSE(cache.ValueValid());
  EXPECT_FALSE(cache.Valid(9));
  EXPECT_FALSE(cache.Valid(7));
  EXPECT_FALSE(cache.Update(&anError, 10));
  EXPECT_EQ(cache.Value(), 10L);

  EXPECT_TRUE(anError.Status());
  EXPECT_EQ(anError.Code(), 5001);
  EXPECT_STREQ(anError.Source().CStr(), "the device did not answer");
}

// Valid() only reads, while Valid(bool) and Valid(ErrorCluster*) set the flag and return the
// validity before. So Valid(&anError) returns true here and leaves the flag clear, and
// Valid(&noError) then returns false and sets it.
TEST_F(StateCacheTest, FlagIsSetByStateOrByTheErrorCluster) {
  StateCache cache;
  EXPECT_FALSE(cache.Valid(true));
  EXPECT_TRUE(cache.Valid());
  EXPECT_TRUE(cache.Valid(true));
  EXPECT_TRUE(cache.Valid(&anError));
  EXPECT_FALSE(cache.ValueValid());
  EXPECT_FALSE(cache.Valid(&noError));
  EXPECT_TRUE(cache.ValueValid());
  EXPECT_TRUE(cache.Valid(false));
  EXPECT_FALSE(cache.ValueValid());
}

TEST_F(StateCacheTest, SwitchingCachingOffHidesTheFlagsAndSwitchingOnRestoresThem) {
  Value_StateCache<double> kept;
  Value_StateCache<double> dropped;
  kept.Update(&noError, 1.5);
  dropped.Update(&noError, 2.5);

  // CacheEnable returns the setting before the call: true for the first switch-off, false for the
  // repeated one.
  EXPECT_TRUE(StateCache::CacheEnable(false));
  EXPECT_FALSE(StateCache::CacheEnable(false));
  EXPECT_FALSE(kept.Valid());
  EXPECT_FALSE(kept.Valid(1.5));
  EXPECT_TRUE(kept.ValueValid());
  // Invalidating works on the flag while caching is off, so this cache must not come back to life
  // when the switch goes on again.
  dropped.Invalidate();
  EXPECT_FALSE(kept.Update(&noError, 1.5)) << "not valid before while caching is off";

  EXPECT_FALSE(StateCache::CacheEnable(true));
  EXPECT_TRUE(kept.Valid(1.5));
  EXPECT_FALSE(dropped.Valid());
  EXPECT_FALSE(dropped.ValueValid());
}

TEST_F(StateCacheTest, InvalidateAllClearsEveryCacheAndKeepsTheSwitch) {
  StateCache::InvalidateAll();  // an empty chain
  EXPECT_EQ(StateCache::ChainStart, nullptr);

  // Four caches of different kinds share the base's one chain, so a single call has to reach them
  // all.
  StateCache plain;
  Value_StateCache<bool> flag;
  Value_StateCache<TString> text;
  Value_StateCache<double> number;
  plain.Valid(true);
  flag.Update(&noError, true);
  text.Update(&noError, "idle");
  number.Update(&noError, 3.0);

  StateCache::InvalidateAll();
  EXPECT_FALSE(plain.ValueValid());
  EXPECT_FALSE(flag.ValueValid());
  EXPECT_FALSE(text.ValueValid());
  EXPECT_FALSE(number.ValueValid());
  // Only the flag is cleared; the old text stays readable through Value().
  EXPECT_STREQ(text.Value().CStr(), "idle");
  EXPECT_TRUE(StateCache::CacheEnable());
}

TEST_F(StateCacheTest, FloatingPointMatchesExactly) {
  Value_StateCache<float> single;
  single.Update(&noError, 0.5f);
  EXPECT_TRUE(single.Valid(0.5f));
  // nextafter gives the closest representable neighbour, above and then below, so any tolerance in
  // the comparison would show up here.
  EXPECT_FALSE(single.Valid(std::nextafter(0.5f, 1.0f)));
  EXPECT_FALSE(single.Valid(std::nextafter(0.5f, 0.0f)));

  Value_StateCache<double> twice;
  twice.Update(&noError, 0.1);
  EXPECT_TRUE(twice.Valid(0.1));
  EXPECT_FALSE(twice.Valid(std::nextafter(0.1, 1.0)));
  // 0.1f widened to double is about 0.1000000015, which is not the double nearest to 0.1.
  EXPECT_FALSE(twice.Valid(double(0.1f)));

  // A NaN equals nothing, so a cache holding one never spares a device read.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  twice.Update(&noError, nan);
  EXPECT_TRUE(twice.ValueValid());
  EXPECT_FALSE(twice.Valid(nan));
}

TEST_F(StateCacheTest, TextMatchesCaseSensitivelyAndWhole) {
  Value_StateCache<TString> cache;
  cache.Update(&noError, "Range A");
  EXPECT_TRUE(cache.Valid(TString("Range A")));
  // Besides the two changes of case, "Range" is a prefix of the stored text and "Range A " has one
  // blank more, so a comparison that stops at the shorter text would fail.
  for (const char* other : {"range a", "RANGE A", "Range", "Range A ", ""}) {
    EXPECT_FALSE(cache.Valid(TString(other))) << '"' << other << '"';
  }
}

// Construction order 0, 1, 2 makes the chain 2, 1, 0. Every order of destruction must keep
// the survivors reachable: a broken unlink loses one, or walks freed memory.
TEST_F(StateCacheTest, ChainHoldsTheSurvivorsInEveryOrderOfDestruction) {
  std::vector<int> order = {0, 1, 2};
  do {
    SCOPED_TRACE(::testing::Message()
                 << "destroyed in the order " << order[0] << order[1] << order[2]);
    std::vector<std::unique_ptr<Value_StateCache<long>>> caches;
    for (int i = 0; i < 3; ++i) caches.push_back(std::make_unique<Value_StateCache<long>>());
    EXPECT_EQ(StateCache::ChainStart, caches[2].get());

    for (int doomed : order) {
      caches[doomed].reset();
      // Collected in construction order, so the last survivor is the newest and must head the
      // chain. With 2 destroyed first, 0 and 1 remain and the head is 1.
      std::vector<Value_StateCache<long>*> survivors;
      for (auto& cache : caches) {
        if (cache) survivors.push_back(cache.get());
      }
      EXPECT_EQ(StateCache::ChainStart, survivors.empty() ? nullptr : survivors.back());
      // Sets the flags again so that InvalidateAll has something to clear. A survivor that fell
      // off the chain would keep its flag and be caught below.
      for (auto* cache : survivors) cache->Update(&noError, 1);
      StateCache::InvalidateAll();
      for (auto* cache : survivors) EXPECT_FALSE(cache->ValueValid());
    }
    EXPECT_EQ(StateCache::ChainStart, nullptr);
  } while (std::next_permutation(order.begin(), order.end()));
}

// Every exported instance, with two values that differ by the instance's own comparison.
template <typename T>
struct Samples {
  static T First() { return T(1); }
  static T Second() { return T(0); }
};
// Serves the array types. First() is {1, 0} and Second() is {1}, so the two differ in length
// alone, and a comparison over the shorter length would call them equal.
template <typename E, int C, typename H>
struct Samples<TArray<E, C, H>> {
  static TArray<E, C, H> First() {
    const E values[] = {E(1), E(0)};
    return TArray<E, C, H>(values, 2);
  }
  static TArray<E, C, H> Second() {  // a prefix of First
    const E values[] = {E(1)};
    return TArray<E, C, H>(values, 1);
  }
};
template <>
struct Samples<TString> {
  static TString First() { return "alpha"; }
  static TString Second() { return "Alpha"; }
};
// The two arrays differ only in the case of their second element, so the comparison has to go past
// the first one.
template <>
struct Samples<TStringArray> {
  static TStringArray First() { return TStringArray(2, "a", "b"); }
  static TStringArray Second() { return TStringArray(2, "a", "B"); }
};

template <typename T>
class EveryValueStateCache : public StateCacheTest {};

// A type added here runs through both typed tests. It needs two Samples values that compare
// unequal; the general template offers T(1) and T(0).
typedef ::testing::Types<char, unsigned char, short, unsigned short, long, unsigned long, float,
                         double, bool, TString, TStringArray, TInt8Array, TUInt8Array, TInt16Array,
                         TUInt16Array, TInt32Array, TUInt32Array, TFloat32Array, TFloat64Array,
                         TBoolArray>
    ExportedInstances;
TYPED_TEST_SUITE(EveryValueStateCache, ExportedInstances);

// Compared through a const reference: on the bool instance a non-const Valid(bool) sets.
TYPED_TEST(EveryValueStateCache, HoldsTheLastValueAndMatchesOnlyIt) {
  typedef Samples<TypeParam> S;
  Value_StateCache<TypeParam> cache;
  const Value_StateCache<TypeParam>& reader = cache;
  EXPECT_EQ(StateCache::ChainStart, &cache);
  EXPECT_FALSE(reader.Valid(S::First()));

  // The fixture is a dependent base in a typed test, so its members are found only through this->.
  EXPECT_FALSE(cache.Update(&this->noError, S::First()));
  EXPECT_TRUE(cache.Value() == S::First());
  EXPECT_TRUE(reader.Valid(S::First()));
  EXPECT_FALSE(reader.Valid(S::Second()));

  EXPECT_TRUE(cache.Update(&this->noError, S::Second()));
  EXPECT_TRUE(reader.Valid(S::Second()));
  EXPECT_FALSE(reader.Valid(S::First()));

  cache.Invalidate();
  EXPECT_FALSE(cache.ValueValid());
  // The value still equals Second(), as the last line shows; it is the cleared flag that refuses
  // the match.
  EXPECT_FALSE(reader.Valid(S::Second()));
  EXPECT_TRUE(cache.Value() == S::Second());
}

// The base's setters reach every instance under the name of the comparison.
TYPED_TEST(EveryValueStateCache, SettersOfTheBaseSetTheFlag) {
  // An argument of type bool selects the setter for each listed type, the numeric ones included,
  // so true is not compared with the stored value.
  Value_StateCache<TypeParam> cache;
  EXPECT_FALSE(cache.Valid(true)) << "returns the validity before";
  EXPECT_TRUE(cache.ValueValid());
  EXPECT_TRUE(cache.Valid(&this->anError));
  EXPECT_FALSE(cache.ValueValid());
  EXPECT_FALSE(cache.Valid(&this->noError));
  EXPECT_TRUE(cache.ValueValid());
  EXPECT_TRUE(cache.Valid(false));
  EXPECT_FALSE(cache.ValueValid());
}

TEST_F(StateCacheTest, AValueThatOnlyConvertsToBoolIsCompared) {
  Value_StateCache<long> cache;
  cache.Update(&noError, 1);
  EXPECT_TRUE(cache.Valid(1));
  // Were 0 taken as a flag, this call would return the earlier validity, true, and clear the flag;
  // the next line rules that out as well.
  EXPECT_FALSE(cache.Valid(0)) << "compared, not stored as the flag";
  EXPECT_TRUE(cache.ValueValid());
  EXPECT_TRUE(cache.Valid(1L));
}

// On the bool instance Valid(bool) sets the flag on a non-const object and compares on a
// const one.
TEST_F(StateCacheTest, BoolCacheSetsThroughNonConstAndComparesThroughConst) {
  Value_StateCache<bool> cache;
  const Value_StateCache<bool>& reader = cache;
  cache.Update(&noError, false);
  EXPECT_TRUE(reader.Valid(false));
  EXPECT_FALSE(reader.Valid(true));
  EXPECT_TRUE(cache.ValueValid()) << "comparing changed nothing";

  EXPECT_TRUE(cache.Valid(false)) << "set: returns the validity before";
  EXPECT_FALSE(cache.ValueValid());
  EXPECT_FALSE(reader.Valid(false));
  // Sets the flag and returns the validity before, false. The stored value remains false, so the
  // comparison through reader matches false and not true.
  EXPECT_FALSE(cache.Valid(true));
  EXPECT_TRUE(reader.Valid(false)) << "the flag set again; the value kept";
  EXPECT_FALSE(cache.Value());
}

}  // namespace
