/*
 * Supplies the clock, the text formatting and the table output behind the timing loop of
 * Table::Figure. That template takes its samples with Now, reduces them with Median and hands the
 * results to PrintLine, which prints a line at once and also stores it. WriteMarkdown later
 * renders the stored lines, so it has to come after the figures. Family and goal are state set
 * ahead of a figure: Describe and Goal affect what PrintLine records next.
 */
#include "Harness.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "LVHost.h"

namespace {

// Writes to volatile objects count as observable behaviour, so the compiler must compute each
// value handed to Keep.
volatile double keptValue;
const void* volatile keptPointer;

// Column widths of the table.
constexpr int kNameWidth = 66;
constexpr int kTimeWidth = 10;

// The unit is chosen before rounding: 2.5e-7 s prints as "250.00 ns" and 0.0025 s as "2.50 ms".
// Milliseconds are the largest unit, so two seconds read "2000.00 ms".
std::string Duration(double seconds) {
  char text[32];
  if (seconds < 1e-6) {
    std::snprintf(text, sizeof text, "%.2f ns", seconds * 1e9);
  } else if (seconds < 1e-3) {
    std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
  }
  return text;
}

}  // namespace

// Seven runs of five pairs: a side's figure is the median of seven medians, each over five
// samples.
Plan FullPlan() { return Plan{false, 7, 5, ""}; }
Plan QuickPlan() { return Plan{true, 1, 1, ""}; }

double Now() {
  // The counter's frequency is fixed while the system runs, so one query on the first call is
  // enough.
  static const double frequency = [] {
    LARGE_INTEGER value;
    QueryPerformanceFrequency(&value);
    return static_cast<double>(value.QuadPart);
  }();
  LARGE_INTEGER count;
  QueryPerformanceCounter(&count);
  return static_cast<double>(count.QuadPart) / frequency;
}

void ForgetHostCalls() { lvhost::ClearCalls(); }

void Keep(double value) { keptValue = value; }
void Keep(const void* value) { keptPointer = value; }

std::string CountText(long count) {
  char text[32];
  // Clearing the lowest set bit leaves zero only for a power of two. This test comes first: 65536
  // becomes "64 Ki" and 2097152 "2 Mi", while 10000 goes on to "10k" and 1500 is printed in full.
  if (count >= 1024 && (count & (count - 1)) == 0) {
    bool mebi = count >= 1048576;
    std::snprintf(text, sizeof text, "%ld %s", count / (mebi ? 1048576 : 1024), mebi ? "Mi" : "Ki");
  } else if (count >= 1000000 && count % 1000000 == 0) {
    std::snprintf(text, sizeof text, "%ldM", count / 1000000);
  } else if (count >= 1000 && count % 1000 == 0) {
    std::snprintf(text, sizeof text, "%ldk", count / 1000);
  } else {
    std::snprintf(text, sizeof text, "%ld", count);
  }
  return text;
}

Table::Table(Plan plan) : plan_(plan) {}

// Takes a copy because it sorts, leaving the caller's run order intact. It needs at least one
// value; an even count gives the mean of the middle two, so 1, 2, 4, 9 yields 3.
double Table::Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void Table::NoteHeld() { largestHeld_ = std::max(largestHeld_, RecyclerNow().held); }

// Widths and column order have to match the format string in PrintLine, or the heading no longer
// sits over its columns.
void Table::PrintHeading() const {
  std::printf("%-*s %-9s %*s %*s %6s %11s %-16s %10s\n", kNameWidth, "figure", "per", kTimeWidth,
              "library", kTimeWidth, "baseline", "ratio", "range", "goal", "held");
}

void Table::Describe(const std::string& family, const std::string& description) {
  families_.emplace_back(family, description);
}

namespace {

// A negative amount keeps the initial "-". Plain bytes are used up to 10239; 10240 is the first to
// read "10.0 KiB".
std::string HeldText(long long held) {
  char heldText[32] = "-";
  if (held >= 1048576) {
    std::snprintf(heldText, sizeof heldText, "%.2f MiB", held / 1048576.0);
  } else if (held >= 10240) {
    std::snprintf(heldText, sizeof heldText, "%.1f KiB", held / 1024.0);
  } else if (held >= 0) {
    std::snprintf(heldText, sizeof heldText, "%lld B", held);
  }
  return heldText;
}

// The verdict uses the unrounded ratio, so 1.304 against a goal of 1.30 prints as 1.30 and still
// reads MISSED.
std::string GoalText(const Line& line) {
  if (line.maxRatio <= 0) return "";
  char text[32];
  std::snprintf(text, sizeof text, "<= %.2f %s", line.maxRatio,
                line.library / line.baseline <= line.maxRatio ? "met" : "MISSED");
  return text;
}

std::string RangeText(const Line& line) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f-%.2f", line.lowRatio, line.highRatio);
  return text;
}

}  // namespace

void Table::WriteMarkdown(std::FILE* out) const {
  std::fprintf(out, "| Figure | Per | Library | Baseline | Ratio | Range | Goal | Held |\n");
  std::fprintf(out, "|---|---|---:|---:|---:|---:|---|---:|\n");
  for (const Line& line : lines_) {
    std::fprintf(out, "| %s | %s | %s | %s | %.2f | %s | %s | %s |\n", line.name.c_str(),
                 line.unit.c_str(), Duration(line.library).c_str(), Duration(line.baseline).c_str(),
                 line.library / line.baseline, RangeText(line).c_str(), GoalText(line).c_str(),
                 HeldText(line.held).c_str());
  }
  std::fprintf(out, "\nWhat the figures measure:\n\n");
  for (const auto& family : families_)
    std::fprintf(out, "- **%s**: %s\n", family.first.c_str(), family.second.c_str());
}

// The ratio shown is the quotient of the two medians, not the median of ratios, which serves only
// for the range and must not be empty.
void Table::PrintLine(const std::string& name, const char* unit, double library, double baseline,
                      const std::vector<double>& ratios) {
  long long held = RecyclerNow().held;
  Line line{name, unit, families_.empty() ? "" : families_.back().first, library, baseline,
            *std::min_element(ratios.begin(), ratios.end()),
            *std::max_element(ratios.begin(), ratios.end()), nextGoal_, held};
  // Cleared so that a goal holds for one printed figure and does not pass to the next.
  nextGoal_ = 0;
  lines_.push_back(line);
  std::printf("%-*s %-9s %*s %*s %6.2f %11s %-16s %10s\n", kNameWidth, name.c_str(), unit,
              kTimeWidth, Duration(library).c_str(), kTimeWidth, Duration(baseline).c_str(),
              library / baseline, RangeText(line).c_str(), GoalText(line).c_str(),
              HeldText(held).c_str());
  // Shows each line as soon as it is measured, even when stdout is a fully buffered pipe or file.
  std::fflush(stdout);
}

// Leaves through std::exit, which does not unwind the stack: destructors of the callers' local
// objects do not run.
void Fail(const std::string& what) {
  std::fprintf(stderr, "FAIL: %s\n", what.c_str());
  std::exit(1);
}
