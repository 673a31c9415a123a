// Harness.h - times a figure's two sides in turn in one process and prints its line.
//
// A figure is the library's way of doing a piece of work and a baseline doing the same
// work another way. Each side is timed over a sample of calls; the sides alternate
// (library, baseline, library, baseline ...; the side that opens a run alternates too),
// after one warm-up sample each. A side's figure is the median over the runs of its
// median sample in each run, per unit of work (a transfer, an append, a call).
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Recycler.h"

struct Plan {
  bool quick;  // small sizes, one run of one sample pair: shows that it runs
  int runs;
  int pairsPerRun;
  std::string only;  // when not empty, only the figures whose name contains it
};

// A printed line, kept for the Markdown table: medians per unit, the lowest and highest
// ratio of one run's medians, the goal (0: none) and what the recycler held after it.
struct Line {
  std::string name;
  std::string unit;
  std::string family;
  double library;
  double baseline;
  double lowRatio;
  double highRatio;
  double maxRatio;
  long long held;
};

Plan FullPlan();
Plan QuickPlan();

// Seconds on the performance counter.
double Now();

// The results reach memory the compiler cannot see through, so no side's work is dropped.
void Keep(double value);
void Keep(const void* value);

// "1 Mi" for powers of two from 1024 on, "100k" and "1M" for round decimal counts.
std::string CountText(long count);

// Empties the substitute host's log of memory-manager calls, which grows by one entry a
// call and would otherwise make later figures pay for its growth. Outside the timing.
void ForgetHostCalls();

// Makes the memory at pointer reachable from outside: stores into it before this
// point stay, even into a buffer freed right after.
inline void Escape(const void* pointer) { asm volatile("" : : "g"(pointer) : "memory"); }

class Table {
 public:
  explicit Table(Plan plan);

  const Plan& plan() const { return plan_; }

  // Times library(call) and baseline(call) for call = 0 .. calls-1 per sample, each call
  // doing unitsPerCall units, and prints the line.
  template <typename Library, typename Baseline>
  void Figure(const std::string& name, const char* unit, double unitsPerCall, int calls,
              Library library, Baseline baseline) {
    if (!plan_.only.empty() && name.find(plan_.only) == std::string::npos) return;
    auto sample = [&](auto& side) {
      double start = Now();
      for (int call = 0; call < calls; ++call) side(call);
      double perUnit = (Now() - start) / (calls * unitsPerCall);
      NoteHeld();
      ForgetHostCalls();
      return perUnit;
    };
    sample(library);
    sample(baseline);
    std::vector<double> libraryRuns, baselineRuns, ratios;
    for (int run = 0; run < plan_.runs; ++run) {
      std::vector<double> librarySamples, baselineSamples;
      for (int pair = 0; pair < plan_.pairsPerRun; ++pair) {
        if (run % 2 == 0) {
          librarySamples.push_back(sample(library));
          baselineSamples.push_back(sample(baseline));
        } else {
          baselineSamples.push_back(sample(baseline));
          librarySamples.push_back(sample(library));
        }
      }
      libraryRuns.push_back(Median(librarySamples));
      baselineRuns.push_back(Median(baselineSamples));
      ratios.push_back(libraryRuns.back() / baselineRuns.back());
    }
    PrintLine(name, unit, Median(libraryRuns), Median(baselineRuns), ratios);
  }

  // The figures from here on belong to family, which description explains.
  void Describe(const std::string& family, const std::string& description);
  // The next figure's goal: the most its ratio may be.
  void Goal(double maxRatio) { nextGoal_ = maxRatio; }
  // The table in Markdown, then what each family measures.
  void WriteMarkdown(std::FILE* out) const;

  // The largest amount the recycler held at the end of any sample (-1: no recycler).
  long long largestHeld() const { return largestHeld_; }

  void PrintHeading() const;

 private:
  static double Median(std::vector<double> values);
  void NoteHeld();
  void PrintLine(const std::string& name, const char* unit, double library, double baseline,
                 const std::vector<double>& ratios);

  Plan plan_;
  long long largestHeld_ = -1;
  std::vector<Line> lines_;
  std::vector<std::pair<std::string, std::string>> families_;
  double nextGoal_ = 0;
};

// Stops the benchmark: a side that failed measured nothing worth printing.
[[noreturn]] void Fail(const std::string& what);
