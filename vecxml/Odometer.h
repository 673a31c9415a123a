// Odometer.h - steps through every combination of one value per row, last row fastest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Row n - 1 turns fastest and row 0 slowest, so combination i shows in row r the value
// (i / stride[r]) mod size[r], where stride[r] is the product of the sizes of the rows
// after r. A row with no values takes no part: it neither counts in Total() nor carries,
// and its Index() stays 0. No rows at all make exactly one (empty) combination.
class Odometer {
 public:
  explicit Odometer(std::vector<int32_t> rowSizes);

  // The number of combinations, 64 bits wide because a few rows of a few dozen values
  // already pass 2^32; a product beyond 2^64 - 1 saturates there.
  uint64_t Total() const { return total_; }

  int32_t Index(size_t row) const { return indexes_[row]; }

  // To the next combination; after the last one, back to the first. Returns the row
  // that stepped on (the rows after it that have several values went back to their
  // first), or -1 when every row went back. A row of one value never changes.
  int Advance();

 private:
  std::vector<int32_t> sizes_;
  std::vector<int32_t> indexes_;
  uint64_t total_;
};
