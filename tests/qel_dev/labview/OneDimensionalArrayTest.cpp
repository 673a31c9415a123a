// The rules every one-dimensional array shares (numeric, boolean and string elements):
// construction, indexing, slices, insertion, refilling and ordering.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "ArrayTestSupport.h"

namespace {

using arraytest::Expected;
using arraytest::Make;
using arraytest::Pattern;
using arraytest::Plain;
using arraytest::Sample;
using arraytest::Values;

template <typename A>
class OneDimensionalArray : public arraytest::HostTest {};

// One of each kind of element: signed, unsigned, floating, boolean, string.
typedef ::testing::Types<TInt8Array, TUInt8Array, TFloat64Array, TBoolArray, TStringArray>
    ArrayKinds;
TYPED_TEST_SUITE(OneDimensionalArray, ArrayKinds);

TYPED_TEST(OneDimensionalArray, EmptyFormsHoldNothing) {
  typedef TypeParam A;
  typedef typename A::ElementType E;
  const E first = Sample<A>::At(0);
  // A(A()) is elided; copying a named empty array runs the copy constructor.
  const A none;
  A assigned = Make<A>({0});
  assigned = none;
  for (const A& empty : {A(), A(0), A(-3), A(&first, 0), A(static_cast<const E*>(nullptr), 4),
                         A(none), assigned}) {
    EXPECT_EQ(empty.GetSize(), 0);
    EXPECT_EQ(empty.GetUpperBound(), -1);
    EXPECT_EQ(static_cast<const E*>(empty), nullptr);
  }
}

TYPED_TEST(OneDimensionalArray, CountedConstructionGivesDefaultElements) {
  typedef TypeParam A;
  EXPECT_EQ(Values(A(3)), std::vector<Plain<A>>(3, Plain<A>()));
  // A plain constructor, as the interface lists it: copy-initialisation compiles.
  const A copyInitialised = 3;
  EXPECT_EQ(Values(copyInitialised), std::vector<Plain<A>>(3, Plain<A>()));
}

TYPED_TEST(OneDimensionalArray, VariadicConstructionHoldsAtLeastTheFirstElement) {
  typedef TypeParam A;
  const auto v0 = Sample<A>::At(0), v1 = Sample<A>::At(1), v2 = Sample<A>::At(2);
  EXPECT_EQ(Values(A(3, v0, v1, v2)), (Expected<A>({0, 1, 2})));
  EXPECT_EQ(Values(A(1, v2)), (Expected<A>({2})));
  // A count below 1 still takes the first argument.
  EXPECT_EQ(Values(A(0, v2)), (Expected<A>({2})));
  EXPECT_EQ(Values(A(-5, v2)), (Expected<A>({2})));
}

TYPED_TEST(OneDimensionalArray, CopiesAreDeep) {
  typedef TypeParam A;
  A original = Make<A>({0, 1, 2});
  A copy(original);
  A assigned;
  assigned = original;
  copy[0] = Sample<A>::At(5);
  assigned[2] = Sample<A>::At(6);
  EXPECT_EQ(Values(original), (Expected<A>({0, 1, 2})));
  EXPECT_EQ(Values(copy), (Expected<A>({5, 1, 2})));
  EXPECT_EQ(Values(assigned), (Expected<A>({0, 1, 6})));
  EXPECT_NE(static_cast<const typename A::ElementType*>(copy),
            static_cast<const typename A::ElementType*>(original));

  A& self = original;
  original = self;
  EXPECT_EQ(Values(original), (Expected<A>({0, 1, 2})));
  assigned = A();
  EXPECT_EQ(assigned.GetSize(), 0);
}

TYPED_TEST(OneDimensionalArray, ConstIndexingOutOfRangeGivesTheDefault) {
  typedef TypeParam A;
  const A array = Make<A>({0, 1, 2});
  EXPECT_EQ(arraytest::ToPlain(array[1]), Plain<A>(Sample<A>::At(1)));
  for (int index : {-1, 3, 100}) EXPECT_EQ(arraytest::ToPlain(array[index]), Plain<A>());
}

TYPED_TEST(OneDimensionalArray, WritesOutOfRangeAreDiscarded) {
  typedef TypeParam A;
  A array = Make<A>({0, 1, 2});
  array[1] = Sample<A>::At(4);
  array[10] = Sample<A>::At(7);
  array[-1] = Sample<A>::At(7);
  EXPECT_EQ(Values(array), (Expected<A>({0, 4, 2})));

  // The shared target is reset at each out-of-range access, on any array.
  A other = Make<A>({3});
  other[5] = Sample<A>::At(7);
  EXPECT_EQ(arraytest::ToPlain(array[-2]), Plain<A>());
}

struct SliceCase {
  int start;
  int count;
  std::vector<int> expected;  // sample indexes
};

TYPED_TEST(OneDimensionalArray, SubArrayCutsTheRangeAndRefusesNegativeStarts) {
  typedef TypeParam A;
  const A five = Make<A>({0, 1, 2, 3, 4});
  const SliceCase cases[] = {
      {0, 5, {0, 1, 2, 3, 4}}, {1, 3, {1, 2, 3}}, {2, -1, {2, 3, 4}}, {0, -7, {0, 1, 2, 3, 4}},
      {3, 10, {3, 4}},         {4, 1, {4}},       {5, 1, {}},         {5, -1, {}},
      {-1, 2, {}},             {-1, -1, {}},      {2, 0, {}},         {6, -1, {}},
      {1, 2147483647, {1, 2, 3, 4}},
  };
  for (const SliceCase& c : cases) {
    std::vector<Plain<A>> expected;
    for (int index : c.expected) expected.push_back(Plain<A>(Sample<A>::At(index)));
    EXPECT_EQ(Values(five.SubArray(c.start, c.count)), expected)
        << "SubArray(" << c.start << ", " << c.count << ")";
  }
  EXPECT_EQ(A().SubArray(0, -1).GetSize(), 0);
}

struct InsertCase {
  std::vector<int> inserted;  // sample indexes
  int index;
  std::vector<int> expected;
};

TYPED_TEST(OneDimensionalArray, InsertPlacesInRangeAndAppendsOtherwise) {
  typedef TypeParam A;
  const InsertCase cases[] = {
      {{5}, 0, {5, 0, 1, 2}},          {{5}, 1, {0, 5, 1, 2}},
      {{5}, 3, {0, 1, 2, 5}},          {{5}, -1, {0, 1, 2, 5}},
      {{5}, 6, {0, 1, 2, 5}},          {{5, 6}, 2, {0, 1, 5, 6, 2}},
      {{5, 6}, -100, {0, 1, 2, 5, 6}}, {{}, 1, {0, 1, 2}},
  };
  for (const InsertCase& c : cases) {
    A values(static_cast<int>(c.inserted.size()));
    for (size_t i = 0; i < c.inserted.size(); ++i) values[int(i)] = Sample<A>::At(c.inserted[i]);
    std::vector<Plain<A>> expected;
    for (int index : c.expected) expected.push_back(Plain<A>(Sample<A>::At(index)));

    A array = Make<A>({0, 1, 2});
    A& result = array.Insert(values, c.index);
    EXPECT_EQ(&result, &array);
    EXPECT_EQ(Values(array), expected) << "array insert at " << c.index;
    if (c.inserted.size() == 1) {
      A single = Make<A>({0, 1, 2});
      single.Insert(Sample<A>::At(c.inserted[0]), c.index);
      EXPECT_EQ(Values(single), expected) << "value insert at " << c.index;
    }
  }

  A empty;
  empty.Insert(Sample<A>::At(3), 5);
  EXPECT_EQ(Values(empty), (Expected<A>({3})));
}

TYPED_TEST(OneDimensionalArray, InsertIntoItselfDoublesIt) {
  typedef TypeParam A;
  A array = Make<A>({0, 1});
  array.Insert(array, 1);
  EXPECT_EQ(Values(array), (Expected<A>({0, 0, 1, 1})));
  array.Insert(array, -1);
  EXPECT_EQ(Values(array), (Expected<A>({0, 0, 1, 1, 0, 0, 1, 1})));

  // An element of the array itself, passed as the value to insert.
  A tail = Make<A>({2, 3});
  tail.Insert(tail[1], 0);
  EXPECT_EQ(Values(tail), (Expected<A>({3, 2, 3})));
}

// Growing buffers are resized in place when the heap can and moved when it cannot; a
// source inside the array itself must be read right either way. A small block made after
// each step keeps the heap from growing the buffer in place every time.
TYPED_TEST(OneDimensionalArray, SelfInsertsStayRightWhenTheBufferMoves) {
  typedef TypeParam A;
  typedef typename A::ElementType E;
  A array = Make<A>({0, 1, 2});
  std::vector<Plain<A>> model = Expected<A>({0, 1, 2});
  std::vector<A> blockers;
  int moves = 0;
  for (int round = 0; round < 10; ++round) {
    const E* before = static_cast<const E*>(array);
    const int at = (round * 5) % (array.GetSize() + 1);
    const std::vector<Plain<A>> whole = model;
    array.Insert(array, at);
    model.insert(model.begin() + at, whole.begin(), whole.end());
    blockers.push_back(Make<A>({round % 8}));

    const int source = (round * 7) % array.GetSize();
    const Plain<A> value = model[source];
    array.Insert(array[source], round % 2 == 0 ? -1 : 1);
    model.insert(round % 2 == 0 ? model.end() : model.begin() + 1, value);
    blockers.push_back(Make<A>({(round + 3) % 8}));

    ASSERT_EQ(Values(array), model) << "round " << round;
    if (static_cast<const E*>(array) != before) ++moves;
  }
  // Element objects of a string array stay where they are; only its pointer array moves.
  if (!std::is_same<A, TStringArray>::value) {
    EXPECT_GT(moves, 0) << "the buffer never moved";
  }
}

TYPED_TEST(OneDimensionalArray, InitializeKeepsOrSetsTheCount) {
  typedef TypeParam A;
  const auto v = Sample<A>::At(4);
  A array = Make<A>({0, 1, 2});
  A& result = array.Initialize(v, -1);
  EXPECT_EQ(&result, &array);
  EXPECT_EQ(Values(array), (Expected<A>({4, 4, 4})));
  array.Initialize(Sample<A>::At(2), 5);
  EXPECT_EQ(Values(array), (Expected<A>({2, 2, 2, 2, 2})));
  array.Initialize(v, 0);
  EXPECT_EQ(array.GetSize(), 0);
  EXPECT_EQ(static_cast<const typename A::ElementType*>(array), nullptr);
  array.Initialize(v, -1);
  EXPECT_EQ(array.GetSize(), 0);

  // The value may be an element of the array being refilled.
  A own = Make<A>({0, 1, 2});
  own.Initialize(own[2], -1);
  EXPECT_EQ(Values(own), (Expected<A>({2, 2, 2})));
}

struct OrderCase {
  const char* left;   // patterns of Low and High elements
  const char* right;
  int order;          // the sign of left compared with right
};

TYPED_TEST(OneDimensionalArray, OrderIsLexicographicWithPrefixesFirst) {
  typedef TypeParam A;
  const OrderCase cases[] = {
      {"", "", 0},          {"", "L", -1},       {"L", "H", -1},     {"H", "L", 1},
      {"LH", "LH", 0},      {"LH", "LHL", -1},   {"LHL", "LH", 1},   {"LH", "LLH", 1},
      {"LLH", "LH", -1},    {"H", "LHH", 1},     {"HL", "HH", -1},   {"LLL", "LLH", -1},
  };
  for (const OrderCase& c : cases) {
    const A left = Pattern<A>(c.left);
    const A right = Pattern<A>(c.right);
    SCOPED_TRACE(std::string("[") + c.left + "] vs [" + c.right + "]");
    EXPECT_EQ(left == right, c.order == 0);
    EXPECT_EQ(left != right, c.order != 0);
    EXPECT_EQ(left < right, c.order < 0);
    EXPECT_EQ(left <= right, c.order <= 0);
    EXPECT_EQ(left > right, c.order > 0);
    EXPECT_EQ(left >= right, c.order >= 0);
  }
}

}  // namespace
