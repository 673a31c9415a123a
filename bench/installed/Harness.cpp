/*
 * Supplies the clock, the result sinks, the text formatting and the part of Table that is not a
 * template. Table::Figure reads Now on either side of a sample and calls NoteHeld and
 * ForgetHostCalls after the second reading, so neither is timed. Medians of the samples then reach
 * PrintLine, which writes one row under the columns PrintHeading set. The largest held amount
 * builds up in the Table from figure to figure.
 */
#include "Harness.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "LVHost.h"

namespace {

volatile double keptValue;
// The pointer itself is volatile, not what it points to: the address is stored each time, the
// memory behind it is not read.
const void* volatile keptPointer;

// Column widths of the table.
constexpr int kNameWidth = 66;
constexpr int kTimeWidth = 10;

// The unit is chosen before rounding, so 999.999 ns prints as "1000.00 ns", not "1.00 us".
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

Plan FullPlan() { return Plan{false, 7, 5, ""}; }
Plan QuickPlan() { return Plan{true, 1, 1, ""}; }

double Now() {
  // Queried once, on the first call; later calls reuse it.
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
  // count & (count - 1) clears the lowest set bit, leaving zero only for a power of two: 2048
  // gives "2 Ki".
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

// Sorts its own copy, and needs at least one value: with none, middle - 1 would wrap. 1, 2, 3, 4
// gives 2.5.
double Table::Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void Table::NoteHeld() { largestHeld_ = std::max(largestHeld_, RecyclerNow().held); }

void Table::PrintHeading() const {
  std::printf("%-*s %-9s %*s %*s %6s %10s\n", kNameWidth, "figure", "per", kTimeWidth, "library",
              kTimeWidth, "baseline", "ratio", "held");
}

void Table::PrintLine(const std::string& name, const char* unit, double library, double baseline) {
  // Read at printing time, so it shows what is left after the figure's last sample, not the peak.
  long long held = RecyclerNow().held;
  // The dash stays when held is -1, that is, without a recycler.
  char heldText[32] = "-";
  if (held >= 1048576) {
    std::snprintf(heldText, sizeof heldText, "%.2f MiB", held / 1048576.0);
  } else if (held >= 10240) {
    std::snprintf(heldText, sizeof heldText, "%.1f KiB", held / 1024.0);
  } else if (held >= 0) {
    std::snprintf(heldText, sizeof heldText, "%lld B", held);
  }
  std::printf("%-*s %-9s %*s %*s %6.2f %10s\n", kNameWidth, name.c_str(), unit, kTimeWidth,
              Duration(library).c_str(), kTimeWidth, Duration(baseline).c_str(), library / baseline,
              heldText);
  std::fflush(stdout);
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "FAIL: %s\n", what.c_str());
  std::exit(1);
}
