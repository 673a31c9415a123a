// The combination counter against the division formula it replaces.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Odometer.h"

namespace {

struct Shape {
  const char* name;
  std::vector<int32_t> sizes;
  // Product of the sizes above zero, and 1 when there are none, so even a table without values has
  // one combination.
  uint64_t total;
};

TEST(Odometer, EveryCombinationMatchesTheDivisionFormulaAndWrapsAround) {
  const Shape shapes[] = {
      {"no rows", {}, 1},
      {"one row", {4}, 4},
      {"two rows", {2, 3}, 6},
      {"three rows", {3, 1, 4}, 12},
      {"rows of one value never step", {1, 2, 1, 1, 3, 1}, 6},
      {"empty rows take no part", {0, 2, 0, 3, 0}, 6},
      {"only empty rows", {0, 0}, 1},
  };
  for (const Shape& shape : shapes) {
    const size_t n = shape.sizes.size();
    // Built from the last row back, since a row steps once per full turn of the rows behind it:
    // sizes {3, 1, 4} give strides 4, 4, 1 and the product 12.
    std::vector<uint64_t> strides(n);
    uint64_t product = 1;
    for (size_t r = n; r-- > 0;) {
      strides[r] = product;
      if (shape.sizes[r] > 0) product *= uint64_t(shape.sizes[r]);
    }
    Odometer odometer(shape.sizes);
    ASSERT_EQ(odometer.Total(), shape.total) << shape.name;
    for (uint64_t i = 0; i <= shape.total; ++i) {
      uint64_t combination = i % shape.total;  // the last step wraps to the first
      for (size_t r = 0; r < n; ++r) {
        int32_t expected =
            shape.sizes[r] > 0 ? int32_t((combination / strides[r]) % uint64_t(shape.sizes[r])) : 0;
        ASSERT_EQ(odometer.Index(r), expected) << shape.name << ", combination " << i << ", row " << r;
      }
      std::vector<int32_t> before(n);
      for (size_t r = 0; r < n; ++r) before[r] = odometer.Index(r);
      const int stepped = odometer.Advance();
      // The row that stepped on is the first that changed; -1 when all went back.
      int firstChanged = -1;
      for (size_t r = 0; r < n && firstChanged < 0; ++r)
        if (odometer.Index(r) != before[r]) firstChanged = int(r);
      // The wrap needs its own case: with sizes {4}, going from 3 to 0 changes row 0, yet Advance
      // must return -1. Otherwise the first changed row counts: {2, 3} goes from (0, 2) to (1, 0)
      // and must return 0.
      const bool wrapped = combination + 1 == shape.total;
      ASSERT_EQ(stepped, wrapped ? -1 : firstChanged) << shape.name << ", combination " << i;
    }
  }
}

TEST(Odometer, TotalIsCountedPast32BitsAndSaturates) {
  EXPECT_EQ(Odometer({65536, 65536}).Total(), uint64_t(1) << 32)
      << "a 32-bit count would be 0 and write no combination";
  EXPECT_EQ(Odometer({1000, 1000, 1000, 1000}).Total(), uint64_t(1000000000000));
  // 2^64 is one more than a uint64_t holds, so the count must stop at the maximum instead of
  // wrapping to 0.
  EXPECT_EQ(Odometer(std::vector<int32_t>(64, 2)).Total(), UINT64_MAX);
}

}  // namespace
