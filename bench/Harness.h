// Harness.h - a library operation timed against the same work done another way in the
// same process: both sides interleaved, several repetitions, medians, one table.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Options {
  bool quick = false;  // small sizes and one repetition: proves that every figure runs
  int repetitions = 7;
};

// One row of the table. Each side is one operation; `units` divides its time (the appends
// of a build-up figure), so both columns read as time per unit of work. Figures of one
// family share the description that says what they measure and against what.
struct Figure {
  std::string name;
  std::string family;
  std::string description;
  double units = 1;
  int repetitions = 0;  // 0: as the options say
  // The goal, when the figure has one: the most the ratio may be, and the most time the
  // library may take beyond the baseline per operation (its fixed cost); 0 for none.
  double maxRatio = 0;
  double maxExtraSeconds = 0;
  // Around the timing, untimed: what the sides need only while this figure runs (the
  // bytes of a large document). setUp returns false when the figure cannot run.
  std::function<bool()> setUp;
  std::function<void()> tearDown;
  std::function<void()> library;
  std::function<void()> baseline;
};

// A measured row: median seconds per unit of each side, the lowest and highest ratio of
// one repetition's two sides, and the bytes that qel_dev's recycler of freed blocks held
// after it (negative: not a measured figure).
struct Row {
  std::string name;
  std::string family;
  double library;
  double baseline;
  double lowRatio;
  double highRatio;
  double held = -1;
  double maxRatio = 0;
  double maxExtraSeconds = 0;

  double Ratio() const { return library / baseline; }
  bool HasGoal() const { return maxRatio > 0 || maxExtraSeconds > 0; }
  bool MeetsGoal() const;
  std::string Goal() const;  // "<= 1.30", "+<= 100 us", or ""
};

// False when the figure's setUp failed; row is then left alone.
bool Measure(const Figure& figure, const Options& options, Row* row);
void PrintTable(const std::vector<Row>& rows);
// The same table in Markdown, then each family's description.
void WriteMarkdown(std::FILE* out, const std::vector<Row>& rows,
                   const std::vector<std::pair<std::string, std::string>>& descriptions);

// Keeps a result alive, so that the optimiser cannot drop the work that made it.
void Consume(const void* data, size_t bytes);

}  // namespace bench
