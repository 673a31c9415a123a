// SoakCycles.h - one cycle run many times in this process, and what the cycles kept.
//
// The soak children print, every 1,000 cycles, what the process holds more than after
// the warm-up ("after 1000 cycles: slots +0, private bytes +0, ..."), then one line
// "kept: slots=<n> private=<bytes> handles=<n> threads=<n>", and fail (exit code 1) when
// the cycles kept anything: a TLS slot (the probe index moved), more than 64 KiB of
// private memory, a handle or a thread. A slot per load ends a station process after
// about a thousand loads. Cycles are numbered from 1; the warm-up's are negative.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "LVHost.h"
#include "ProcessFootprint.h"

namespace soak {

// Cycles before the baseline: the first loads grow the heap and Wine's own tables once.
constexpr long kWarmUpCycles = 50;

// Committed private memory the cycles may grow by (the address-space walk: under Wine the
// status file is the wineserver's): heap fragmentation, not a leak per cycle.
constexpr long long kPrivateBytesAllowed = 64 * 1024;

inline void SayKept(const qel::FootprintGrowth& kept) {
  std::printf("kept: slots=%ld private=%lld handles=%ld threads=%ld\n", kept.tlsSlots,
              kept.committedBytes, kept.handles, kept.liveThreads);
}

// Says which of slots, handles and threads the cycles kept; true when none.
inline bool KeptNoObjects(const qel::FootprintGrowth& kept) {
  bool clean = true;
  if (kept.tlsSlots != 0) {
    std::printf("FAIL: the TLS probe moved by %ld: the cycles keep slots, and a process has "
                "1,088\n", kept.tlsSlots);
    clean = false;
  }
  if (kept.handles > 0) {
    std::printf("FAIL: %ld handles left open\n", kept.handles);
    clean = false;
  }
  if (kept.liveThreads > 0) {
    std::printf("FAIL: %ld threads left running\n", kept.liveThreads);
    clean = false;
  }
  return clean;
}

// cycles cycles from first on; false when one failed.
template <typename Cycle>
bool RunCycles(long first, long cycles, const qel::ProcessFootprint& start, Cycle& cycle) {
  for (long i = first; i < first + cycles; ++i) {
    if (!cycle(i)) return false;
    // The substitute host logs every memory-manager call for the tests that ask; here
    // that log would be memory the process gains at every cycle, none of it a module's.
    lvhost::ClearCalls();
    if (i % 1000 == 0) {
      qel::FootprintGrowth kept = qel::GrowthBetween(start, qel::MeasureProcessFootprint());
      std::printf("after %ld cycles: %s\n", i, qel::Describe(kept).c_str());
      std::fflush(stdout);
    }
  }
  return true;
}

// cycle(i) runs cycle i and returns false when it failed (after saying why); then the
// soak stops. 0 when every cycle ran and they kept nothing, else 1.
//
// Under Wine a process's private memory also rises by a few hundred KiB, once, when many
// processes start in the same prefix (measured in a process that only sleeps). A rise
// over the limit is therefore measured again over as many cycles more: a leak per cycle
// shows in every such window, a rise of Wine's own seldom twice.
template <typename Cycle>
int RunSoak(long cycles, Cycle cycle) {
  for (long i = -kWarmUpCycles; i < 0; ++i) {
    if (!cycle(i)) return 1;
    lvhost::ClearCalls();
  }
  const qel::ProcessFootprint start = qel::MeasureProcessFootprint();
  if (!RunCycles(1, cycles, start, cycle)) return 1;
  qel::FootprintGrowth kept = qel::GrowthBetween(start, qel::MeasureProcessFootprint());
  SayKept(kept);
  bool clean = KeptNoObjects(kept);
  if (kept.committedBytes > kPrivateBytesAllowed) {
    std::printf("private bytes grew by %lld: measuring again over %ld cycles more\n",
                kept.committedBytes, cycles);
    const qel::ProcessFootprint again = qel::MeasureProcessFootprint();
    if (!RunCycles(cycles + 1, cycles, again, cycle)) return 1;
    kept = qel::GrowthBetween(again, qel::MeasureProcessFootprint());
    SayKept(kept);
    if (kept.committedBytes > kPrivateBytesAllowed) {
      std::printf("FAIL: private bytes grew by %lld in %ld cycles, more than %lld\n",
                  kept.committedBytes, cycles, kPrivateBytesAllowed);
      clean = false;
    }
  }
  return clean ? 0 : 1;
}

// The cycle count from the command line.
inline long CyclesArgument(int argc, char** argv) {
  return argc > 1 ? std::atol(argv[1]) : 0;
}

}  // namespace soak
