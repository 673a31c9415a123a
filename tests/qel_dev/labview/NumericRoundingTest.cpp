/*
 * Checks the rounding of doubles to signed and unsigned integers of 8, 16 and 32 bits: halves go
 * away from zero, values outside the range stop at its nearest limit, and NaN gives the lowest
 * value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "NumericRounding.h"

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

TEST(NumericRounding, HalvesRoundAwayFromZero) {
  // The unary plus turns each lambda into a plain function pointer, giving the list the single
  // element type it needs.
  for (auto round : {+[](double v) { return long(int8Round(v)); },
                     +[](double v) { return long(int16Round(v)); },
                     +[](double v) { return int32Round(v); }}) {
    EXPECT_EQ(round(2.5), 3);
    EXPECT_EQ(round(-2.5), -3);
    EXPECT_EQ(round(0.5), 1);
    EXPECT_EQ(round(-0.5), -1);
    EXPECT_EQ(round(0.0), 0);
    EXPECT_EQ(round(-0.0), 0);
  }
  // x + 0.5 is formed in double precision before floor.
  EXPECT_EQ(int32Round(0.49999999999999994), 1);
}

TEST(NumericRounding, SaturatesAtEachWidth) {
  // Rounding away from zero would give -1, which is then held at 0.
  EXPECT_EQ(uInt8Round(-0.5), 0);
  EXPECT_EQ(uInt8Round(-0.4), 0);
  EXPECT_EQ(uInt8Round(254.5), 255);
  EXPECT_EQ(uInt8Round(255.49), 255);
  EXPECT_EQ(uInt8Round(300.0), 255);
  EXPECT_EQ(uInt8Round(-300.0), 0);
  EXPECT_EQ(int8Round(127.4), 127);
  EXPECT_EQ(int8Round(127.5), 127);
  EXPECT_EQ(int8Round(-128.5), -128);
  EXPECT_EQ(uInt16Round(65535.6), 65535);
  EXPECT_EQ(int16Round(-32768.6), -32768);
  EXPECT_EQ(uInt32Round(4294967294.6), 4294967295UL);
  EXPECT_EQ(int32Round(2147483647.5), 2147483647L);
  // Written as a subtraction because 2147483648 does not fit a 32-bit long.
  EXPECT_EQ(int32Round(-2147483648.5), -2147483647L - 1);
}

TEST(NumericRounding, NaNGivesTheLowestAndInfinitiesTheLimits) {
  EXPECT_EQ(uInt8Round(kNaN), 0);
  EXPECT_EQ(uInt16Round(kNaN), 0);
  EXPECT_EQ(uInt32Round(kNaN), 0UL);
  // The signed widths tell the lowest value apart from zero, which the unsigned ones cannot.
  EXPECT_EQ(int8Round(kNaN), -128);
  EXPECT_EQ(int16Round(kNaN), -32768);
  EXPECT_EQ(int32Round(kNaN), -2147483647L - 1);
  EXPECT_EQ(uInt8Round(kInf), 255);
  EXPECT_EQ(int32Round(kInf), 2147483647L);
  EXPECT_EQ(uInt32Round(-kInf), 0UL);
  EXPECT_EQ(int16Round(-kInf), -32768);
}

}  // namespace
