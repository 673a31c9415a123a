// Harness.h - a library operation timed against the same work done by hand in the same
// process: both sides interleaved, several repetitions, medians, one table.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Options {
  bool quick = false;  // small sizes and one repetition: proves that every figure runs
  int repetitions = 7;
};

// One row of the table. Each side is one operation; `units` divides its time (the appends
// of a build-up figure), so both columns read as time per unit of work.
struct Figure {
  std::string name;
  double units = 1;
  int repetitions = 0;  // 0: as the options say
  std::function<void()> library;
  std::function<void()> baseline;
};

// A measured row: median seconds per unit of each side, and the bytes that qel_dev's
// recycler of freed blocks held after it (negative: not a measured figure).
struct Row {
  std::string name;
  double library;
  double baseline;
  double held = -1;
};

Row Measure(const Figure& figure, const Options& options);
void PrintTable(const std::vector<Row>& rows);

// Keeps a result alive, so that the optimiser cannot drop the work that made it.
void Consume(const void* data, size_t bytes);

}  // namespace bench
