// Interleaved repetitions: in each one the sides run in turn (the first side alternates),
// so drift of a shared machine falls on both; the median of each side is reported.
#include "Harness.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>

#include "LVHost.h"

namespace bench {
namespace {

double Now() {
  static const double frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return double(f.QuadPart);
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return double(t.QuadPart) / frequency;
}

// Seconds for `times` runs of side. The substitute host's log of memory-manager calls is
// emptied after, untimed: it would grow through the whole run, and each step of its
// growth would fall into whichever side is being timed.
double Time(const std::function<void()>& side, int times) {
  const double start = Now();
  for (int i = 0; i < times; ++i) side();
  const double seconds = Now() - start;
  lvhost::ClearCalls();
  return seconds;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string Duration(double seconds) {
  char text[32];
  if (seconds >= 1e-3) {
    std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
  } else if (seconds >= 1e-6) {
    std::snprintf(text, sizeof text, "%.2f us", seconds * 1e6);
  } else {
    std::snprintf(text, sizeof text, "%.1f ns", seconds * 1e9);
  }
  return text;
}

}  // namespace

volatile unsigned char sink;

void Consume(const void* data, size_t bytes) {
  if (data != nullptr && bytes != 0) sink = static_cast<const unsigned char*>(data)[bytes - 1];
}

Row Measure(const Figure& figure, const Options& options) {
  // A sample runs each side often enough to last about this long.
  const double sampleSeconds = options.quick ? 0.002 : 0.05;
  const double once = std::max(Time(figure.library, 1), Time(figure.baseline, 1));
  const int times = std::max(1, int(sampleSeconds / std::max(once, 1e-9)));
  std::vector<double> library, baseline;
  const int repetitions =
      options.quick ? 1 : figure.repetitions > 0 ? figure.repetitions : options.repetitions;
  for (int r = 0; r < repetitions; ++r) {
    const bool libraryFirst = r % 2 == 0;
    const double first = Time(libraryFirst ? figure.library : figure.baseline, times);
    const double second = Time(libraryFirst ? figure.baseline : figure.library, times);
    library.push_back((libraryFirst ? first : second) / (times * figure.units));
    baseline.push_back((libraryFirst ? second : first) / (times * figure.units));
  }
  return Row{figure.name, Median(library), Median(baseline)};
}

void PrintTable(const std::vector<Row>& rows) {
  size_t width = 6;
  for (const Row& row : rows) width = std::max(width, row.name.size());
  std::printf("%-*s  %12s  %12s  %7s  %9s\n", int(width), "figure", "library", "baseline", "ratio",
              "held");
  for (const Row& row : rows) {
    char held[16] = "";
    if (row.held >= 0) std::snprintf(held, sizeof held, "%.1f MiB", row.held / (1 << 20));
    std::printf("%-*s  %12s  %12s  %7.2f  %9s\n", int(width), row.name.c_str(),
                Duration(row.library).c_str(), Duration(row.baseline).c_str(),
                row.library / row.baseline, held);
  }
}

}  // namespace bench
