// Numeric and boolean arrays: every instance's LabVIEW layout and type code, the
// promoted variadic arguments, exact equality and the write into a handle.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>
#include <vector>

#include "ArrayTestSupport.h"

namespace {

using arraytest::Values;

// What each instance must hand the memory manager: its type code and element width.
template <typename A>
struct Layout;
// The primary template is only declared, so an instance without a LAYOUT line fails to compile.
// Booleans share code 1 with the signed bytes, while unsigned bytes take 5.
#define LAYOUT(A, code)                                \
  template <>                                          \
  struct Layout<A> {                                   \
    static constexpr int32_t kTypeCode = code;         \
  };
LAYOUT(TInt8Array, 1)
LAYOUT(TUInt8Array, 5)
LAYOUT(TInt16Array, 2)
LAYOUT(TUInt16Array, 6)
LAYOUT(TInt32Array, 3)
LAYOUT(TUInt32Array, 7)
LAYOUT(TFloat32Array, 9)
LAYOUT(TFloat64Array, 10)
LAYOUT(TBoolArray, 1)
#undef LAYOUT

// Values that fill every byte of the wider elements and include zero and negatives.
template <typename T>
T Varied(int i) {
  // For i from 0 to 4 the first factor is 2, -3, -1, 1, 3; unsigned element types wrap the
  // negatives to large values. Elements wider than two bytes are scaled by 1000003, so the largest
  // becomes 3000009, below 2^24 and therefore still exact in a float.
  return static_cast<T>((i * 37 + 5) % 7 - 3) * static_cast<T>(sizeof(T) > 2 ? 1000003 : 1);
}
// Here the remainders 5, 0, 2, 4, 6 give true, false, false, true, true. The general form yields
// five non-zero numbers for these i, which would all convert to true.
template <>
bool Varied<bool>(int i) {
  return (i * 37 + 5) % 7 > 3;
}

template <typename A>
class EveryInstance : public arraytest::HostTest {};

typedef ::testing::Types<TInt8Array, TUInt8Array, TInt16Array, TUInt16Array, TInt32Array,
                         TUInt32Array, TFloat32Array, TFloat64Array, TBoolArray>
    Instances;
TYPED_TEST_SUITE(EveryInstance, Instances);

// Writes an array through a null handle, checks the raw block against the source values, then
// reads the block back through the handle constructor. The middle step matters because a wrong
// layout shared by writer and reader would cancel out in the round trip.
TYPED_TEST(EveryInstance, RoundTripsThroughAHandleOfItsTypeCode) {
  typedef TypeParam A;
  typedef typename A::ElementType T;
  T v[5];
  for (int i = 0; i < 5; ++i) v[i] = Varied<T>(i);
  const std::vector<T> values(v, v + 5);
  const A array(5, v[0], v[1], v[2], v[3], v[4]);
  EXPECT_EQ(Values(array), values);

  typename A::HandleType handle = nullptr;
  ErrorCluster error;
  array.SetLV_Array(&error, &handle);
  ASSERT_FALSE(error.Status());
  ASSERT_NE(handle, nullptr);
  const std::vector<lvhost::Call> calls = lvhost::Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].typeCode, Layout<A>::kTypeCode);
  EXPECT_EQ(calls[0].count, 5);
  // Elements are packed right behind the count, also the 8-byte ones.
  EXPECT_EQ(lvhost::DimSize(handle), 5);
  std::vector<unsigned char> bytes = lvhost::ReadBytes(handle, sizeof(T));
  ASSERT_EQ(bytes.size(), 5 * sizeof(T));
  for (int i = 0; i < 5; ++i) {
    T element;
    std::memcpy(&element, bytes.data() + i * sizeof(T), sizeof element);
    EXPECT_EQ(element, values[i]) << "element " << i;
  }

  const A back(handle);
  EXPECT_TRUE(back == array);
  EXPECT_EQ(Values(back), values);
  lvhost::Free(handle);
}

TYPED_TEST(EveryInstance, NullHandleOrBlockGivesAnEmptyArray) {
  typedef TypeParam A;
  typename A::HandleType none = nullptr;
  EXPECT_EQ(A(none).GetSize(), 0);
  // Stripping one pointer from the handle type leaves the block pointer, so &nullBlock is a handle
  // whose block is missing. The constructor has to test this second level before it reads a count.
  typename std::remove_pointer<typename A::HandleType>::type nullBlock = nullptr;
  EXPECT_EQ(A(&nullBlock).GetSize(), 0);
}

class TArrayWriteBooleans : public arraytest::HostTest {};

// A C caller may put any byte into a LabVIEW boolean: every non-zero byte is true.
TEST_F(TArrayWriteBooleans, AnyNonZeroByteReadsAsTrueAndIsWrittenAsOne) {
  const unsigned char raw[] = {0, 1, 2, 255, 0x80};
  const TBoolArray expected(5, false, true, true, true, true);
  UHandle block = lvhost::NewBlock(LVTypeInt8, 5, raw);
  const TBoolArray fromHandle(reinterpret_cast<LV_boolArray**>(block));
  const TBoolArray fromBuffer(reinterpret_cast<const bool*>(raw), 5);
  // Both sources must reduce each byte to plain true or false on the way in. If 2, 255 or 0x80
  // were kept as numbers, they would compare as different from the 1 in expected, although all
  // count as true.
  for (const TBoolArray* array : {&fromHandle, &fromBuffer}) {
    EXPECT_TRUE(*array == expected);
    EXPECT_FALSE(*array < expected);
    EXPECT_FALSE(*array > expected);
    EXPECT_EQ(Values(*array), Values(expected));

    LV_boolArray** written = nullptr;
    ErrorCluster error;
    array->SetLV_Array(&error, &written);
    EXPECT_EQ(lvhost::ReadBytes(written, 1), (std::vector<unsigned char>{0, 1, 1, 1, 1}));
    lvhost::Free(written);
  }
  lvhost::Free(block);
}

TEST(TArrayVariadic, FurtherArgumentsArriveAsTheirPromotedTypes) {
  // Floats travel through "..." as doubles.
  EXPECT_EQ(Values(TFloat32Array(3, 1.5f, 2.5f, 3.5)), (std::vector<float>{1.5f, 2.5f, 3.5f}));
  EXPECT_EQ(Values(TFloat64Array(2, 0.1, DBL_MAX)), (std::vector<double>{0.1, DBL_MAX}));
  // Narrow integers and booleans as int, at the ends of their ranges.
  EXPECT_EQ(Values(TInt8Array(3, 'a', char(-128), char(127))), (std::vector<char>{'a', -128, 127}));
  EXPECT_EQ(Values(TUInt8Array(2, 0, 255)), (std::vector<unsigned char>{0, 255}));
  EXPECT_EQ(Values(TInt16Array(2, short(-32768), short(32767))),
            (std::vector<short>{-32768, 32767}));
  EXPECT_EQ(Values(TUInt16Array(2, 1, 65535)), (std::vector<unsigned short>{1, 65535}));
  EXPECT_EQ(Values(TBoolArray(3, true, false, true)), (std::vector<bool>{true, false, true}));
  // The 32-bit integers as themselves.
  EXPECT_EQ(Values(TInt32Array(2, long(LONG_MIN), long(LONG_MAX))),
            (std::vector<long>{LONG_MIN, LONG_MAX}));
  // 4000000000 exceeds 2147483647, the largest signed 32-bit value, and would turn negative if it
  // were read as one.
  EXPECT_EQ(Values(TUInt32Array(2, 0ul, 4000000000ul)), (std::vector<unsigned long>{0, 4000000000ul}));
}

// No tolerance is applied: 1.0 + DBL_EPSILON is the next double above 1.0 and already counts as
// different and larger. Values are compared as numbers and not as bytes, since 0.0 and -0.0 differ
// in the sign bit and yet are equal.
TEST(TArrayEquality, FloatingPointIsComparedExactly) {
  EXPECT_TRUE(TFloat64Array(2, 0.0, 1.0) == TFloat64Array(2, -0.0, 1.0));
  EXPECT_FALSE(TFloat64Array(2, 0.0, 1.0) != TFloat64Array(2, -0.0, 1.0));
  EXPECT_FALSE(TFloat64Array(1, 1.0) == TFloat64Array(1, 1.0 + DBL_EPSILON));
  EXPECT_TRUE(TFloat32Array(1, -0.0f) == TFloat32Array(1, 0.0f));
  EXPECT_TRUE(TFloat64Array(1, 1.0) < TFloat64Array(1, 1.0 + DBL_EPSILON));
  // Equal but for the sign of zero: neither orders before the other.
  EXPECT_FALSE(TFloat64Array(1, -0.0) < TFloat64Array(1, 0.0));
  EXPECT_TRUE(TFloat64Array(1, -0.0) <= TFloat64Array(1, 0.0));
}

TEST(TArrayOrder, IntegersOrderBySignednessOfTheInstance) {
  EXPECT_TRUE(TInt8Array(1, char(-1)) < TInt8Array(1, char(0)));
  // Read as a signed byte, 255 would be -1 and sort below 0; the 0xFFFFFFFF case checks the same
  // for 32 bits.
  EXPECT_TRUE(TUInt8Array(1, 255) > TUInt8Array(1, 0));
  EXPECT_TRUE(TInt32Array(1, -1L) < TInt32Array(1, 0L));
  EXPECT_TRUE(TUInt32Array(1, 0xFFFFFFFFul) > TUInt32Array(1, 0ul));
  // Elements are compared from the front, and length counts only when one array is a prefix of the
  // other: {1, 2, 3} sorts before {1, 2, 3, 0}, but {1, 3} sorts after {1, 2, 9} because 3 against
  // 2 decides at the second element.
  EXPECT_TRUE(TInt32Array(3, 1L, 2L, 3L) < TInt32Array(4, 1L, 2L, 3L, 0L));
  EXPECT_TRUE(TInt32Array(2, 1L, 3L) > TInt32Array(3, 1L, 2L, 9L));
}

class TArrayWrite : public arraytest::HostTest {};

TEST_F(TArrayWrite, ReusesTheHandleAndReplacesItsContents) {
  LV_float64Array** handle = lvhost::NewArray<LV_float64Array>(LVTypeFloat64, std::vector<double>{9, 8, 7});
  LV_float64Array** const original = handle;
  ErrorCluster error;
  TFloat64Array(2, 0.5, -2.25).SetLV_Array(&error, &handle);
  EXPECT_FALSE(error.Status());
  EXPECT_EQ(handle, original);
  EXPECT_EQ(lvhost::ReadArray<double>(handle), (std::vector<double>{0.5, -2.25}));
  // Blocks made with NewArray do not show up in the call log, so the one entry is the resize made
  // by the write.
  ASSERT_EQ(lvhost::Calls().size(), 1u);
  EXPECT_EQ(lvhost::Calls()[0].handle, original);

  // An empty array still resizes, to a block of count 0.
  TFloat64Array().SetLV_Array(&error, &handle);
  EXPECT_EQ(lvhost::DimSize(handle), 0);
  EXPECT_EQ(lvhost::Calls().size(), 2u);
  lvhost::Free(handle);
}

TEST_F(TArrayWrite, AnOrdinaryErrorDoesNotStopTheWrite) {
  LV_int16Array** handle = nullptr;
  ErrorCluster error;
  error.SetError(5, "earlier");
  TInt16Array(2, short(3), short(-4)).SetLV_Array(&error, &handle);
  EXPECT_EQ(lvhost::ReadArray<short>(handle), (std::vector<short>{3, -4}));
  // The earlier code survives, so a successful write does not clear the cluster.
  EXPECT_EQ(error.Code(), 5);
  EXPECT_FALSE(error.FatalStatus());
  lvhost::Free(handle);
}

TEST_F(TArrayWrite, AFatalCodeLeavesTheHandleUntouched) {
  LV_int32Array** handle = lvhost::NewArray<LV_int32Array>(LVTypeInt32, std::vector<long>{1, 2});
  LV_int32Array** const original = handle;
  ErrorCluster error;
  error.SetFatal(42);
  TInt32Array(3, 7L, 8L, 9L).SetLV_Array(&error, &handle);
  EXPECT_EQ(handle, original);
  EXPECT_EQ(lvhost::ReadArray<long>(handle), (std::vector<long>{1, 2}));
  // The fatal code is tested before the memory manager is called, hence the empty log.
  EXPECT_TRUE(lvhost::Calls().empty());
  EXPECT_EQ(error.FatalCode(), 42);
  lvhost::Free(handle);
}

TEST_F(TArrayWrite, AFailedResizeBecomesTheFatalCodeAndKeepsTheBlock) {
  LV_uInt8Array** handle = lvhost::NewArray<LV_uInt8Array>(LVTypeUInt8, std::vector<unsigned char>{1, 2});
  ErrorCluster error;
  error.SetWarning(3, "a warning");
  // The first resize from here on fails with code 2. A warning already in the cluster must not
  // keep that code from being recorded, and elements may only be copied after a successful resize,
  // or 7 and 8 would overwrite 1 and 2.
  lvhost::FailResize(1, 2);
  TUInt8Array(3, 7, 8, 9).SetLV_Array(&error, &handle);
  EXPECT_EQ(error.FatalCode(), 2);
  EXPECT_TRUE(error.Status());
  EXPECT_EQ(lvhost::ReadArray<unsigned char>(handle), (std::vector<unsigned char>{1, 2}));
  lvhost::Free(handle);
}

}  // namespace
