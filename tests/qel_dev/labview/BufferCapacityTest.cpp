// The room behind a buffer's length: the capacities, their bound of less than half the
// length more, and the quick test of a full buffer, which must agree with them.
#include <gtest/gtest.h>

#include <cstdint>

#include "BufferCapacity.h"

namespace {

using buffercapacity::Capacity;
using buffercapacity::IsFull;

TEST(BufferCapacity, RoundsUpToThePowersOfTwoAndTheirOneAndAHalf) {
  const uint64_t cases[][2] = {{0, 0},   {1, 1},   {2, 2},     {3, 3},         {4, 4},
                               {5, 6},   {7, 8},   {9, 12},    {13, 16},       {17, 24},
                               {25, 32}, {1024, 1024}, {1025, 1536}, {1537, 2048},
                               {uint64_t(1) << 31, uint64_t(1) << 31},
                               {(uint64_t(1) << 31) + 1, uint64_t(3) << 30},
                               {UINT32_MAX, uint64_t(1) << 32}};
  for (const auto& c : cases) EXPECT_EQ(Capacity(c[0]), c[1]) << c[0];
}

TEST(BufferCapacity, LeavesLessThanHalfTheLengthAndAgreesWithTheFullTest) {
  for (uint64_t count = 1; count <= 200000; ++count) {
    const uint64_t capacity = Capacity(count);
    ASSERT_GE(capacity, count);
    ASSERT_LT(2 * (capacity - count), count) << count;  // the room is less than half
    ASSERT_EQ(Capacity(capacity), capacity) << count;   // a capacity is its own
    ASSERT_EQ(IsFull(uint32_t(count)), capacity == count) << count;
  }
  EXPECT_TRUE(IsFull(0));  // no buffer: no room
  for (uint32_t count : {0x7FFFFFFFu, 0x80000000u, 0xC0000000u, 0xC0000001u, 0xFFFFFFFFu})
    EXPECT_EQ(IsFull(count), Capacity(count) == count) << count;
}

}  // namespace
