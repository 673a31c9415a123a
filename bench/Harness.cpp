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

bool Row::MeetsGoal() const {
  if (maxRatio > 0 && Ratio() > maxRatio) return false;
  if (maxExtraSeconds > 0 && library - baseline > maxExtraSeconds) return false;
  return true;
}

std::string Row::Goal() const {
  char text[48] = "";
  if (maxRatio > 0) {
    std::snprintf(text, sizeof text, "<= %.2f", maxRatio);
  } else if (maxExtraSeconds > 0) {
    std::snprintf(text, sizeof text, "+ <= %s", Duration(maxExtraSeconds).c_str());
  }
  return text;
}

constexpr double kTimedAlone = 50e-6;

bool Measure(const Figure& figure, const Options& options, Row* row) {
  if (figure.setUp && !figure.setUp()) return false;
  // A sample runs each side often enough to last about this long.
  const double sampleSeconds = options.quick ? 0.002 : 0.05;
  const double once = std::max(Time(figure.library, 1), Time(figure.baseline, 1));
  const int times = std::max(1, int(sampleSeconds / std::max(once, 1e-9)));
  std::vector<double> library, baseline, ratios;
  const int repetitions =
      options.quick ? 1 : figure.repetitions > 0 ? figure.repetitions : options.repetitions;
  // An operation long enough to time alone (a file written) alternates with the other
  // side call by call, and a repetition takes the median of its calls: a burst of the
  // machine's disk or cache traffic then falls on both sides alike and moves neither
  // median. Shorter ones alternate by sample.
  const bool callByCall = once >= kTimedAlone;
  for (int r = 0; r < repetitions; ++r) {
    const bool libraryFirst = r % 2 == 0;
    std::vector<double> first, second;
    for (int call = 0; call < (callByCall ? times : 1); ++call) {
      first.push_back(Time(libraryFirst ? figure.library : figure.baseline, callByCall ? 1 : times));
      second.push_back(Time(libraryFirst ? figure.baseline : figure.library, callByCall ? 1 : times));
    }
    const double perUnit = (callByCall ? 1 : times) * figure.units;
    library.push_back(Median(libraryFirst ? first : second) / perUnit);
    baseline.push_back(Median(libraryFirst ? second : first) / perUnit);
    ratios.push_back(library.back() / baseline.back());
  }
  if (figure.tearDown) figure.tearDown();
  *row = Row{figure.name, figure.family, Median(library), Median(baseline),
             *std::min_element(ratios.begin(), ratios.end()),
             *std::max_element(ratios.begin(), ratios.end())};
  row->maxRatio = figure.maxRatio;
  row->maxExtraSeconds = figure.maxExtraSeconds;
  return true;
}

namespace {

std::string Range(const Row& row) {
  char text[32] = "";
  if (row.highRatio > 0) std::snprintf(text, sizeof text, "%.2f-%.2f", row.lowRatio, row.highRatio);
  return text;
}

std::string Held(const Row& row) {
  char text[16] = "";
  if (row.held >= 0) std::snprintf(text, sizeof text, "%.1f MiB", row.held / (1 << 20));
  return text;
}

std::string Verdict(const Row& row) {
  if (!row.HasGoal()) return "";
  return row.Goal() + (row.MeetsGoal() ? " met" : " MISSED");
}

}  // namespace

void PrintTable(const std::vector<Row>& rows) {
  size_t width = 6;
  for (const Row& row : rows) width = std::max(width, row.name.size());
  std::printf("%-*s  %10s  %10s  %6s  %11s  %-20s  %9s\n", int(width), "figure", "library",
              "baseline", "ratio", "range", "goal", "held");
  for (const Row& row : rows) {
    std::printf("%-*s  %10s  %10s  %6.2f  %11s  %-20s  %9s\n", int(width), row.name.c_str(),
                Duration(row.library).c_str(), Duration(row.baseline).c_str(), row.Ratio(),
                Range(row).c_str(), Verdict(row).c_str(), Held(row).c_str());
  }
}

void WriteMarkdown(std::FILE* out, const std::vector<Row>& rows,
                   const std::vector<std::pair<std::string, std::string>>& descriptions) {
  std::fprintf(out, "| Figure | Library | Baseline | Ratio | Range | Goal | Held |\n");
  std::fprintf(out, "|---|---:|---:|---:|---:|---|---:|\n");
  for (const Row& row : rows) {
    std::fprintf(out, "| %s | %s | %s | %.2f | %s | %s | %s |\n", row.name.c_str(),
                 Duration(row.library).c_str(), Duration(row.baseline).c_str(), row.Ratio(),
                 Range(row).c_str(), Verdict(row).c_str(), Held(row).c_str());
  }
  std::fprintf(out, "\nWhat the figures measure:\n\n");
  for (const auto& family : descriptions)
    std::fprintf(out, "- **%s**: %s\n", family.first.c_str(), family.second.c_str());
}

}  // namespace bench
