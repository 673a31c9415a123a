// Odometer: the combination counter of the vector table.
#include "Odometer.h"

#include <utility>

Odometer::Odometer(std::vector<int32_t> rowSizes)
    : sizes_(std::move(rowSizes)), indexes_(sizes_.size(), 0), total_(1) {
  for (int32_t size : sizes_) {
    if (size <= 0) continue;
    uint64_t factor = uint64_t(size);
    // Dividing before multiplying detects the overflow without causing it; the skip above keeps
    // factor at least 1.
    total_ = total_ > UINT64_MAX / factor ? UINT64_MAX : total_ * factor;
  }
}

int Odometer::Advance() {
  // With sizes {2, 3}, indexes {0, 2} become {1, 0} and the result is 0.
  for (size_t row = sizes_.size(); row-- > 0;) {
    if (sizes_[row] <= 1) continue;
    if (++indexes_[row] < sizes_[row]) return int(row);
    indexes_[row] = 0;
  }
  return -1;
}
