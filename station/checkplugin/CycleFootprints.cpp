#include "CycleFootprints.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace station {
namespace {

// The cycles whose growth is the platform's warming up.
const int kWarmUpCycles = 5;
// A process's thread-local-storage slots (Windows and Wine alike).
const long kTlsSlots = 1088;
// Private memory growth that the heap's own steps can make in one half of the cycles
// without anything kept per load (a new region of the heap, Wine's one-time rises);
// more in both halves fails. About 1.5 KiB kept per load is more over 22 cycles.
const long long kPrivateBytesPerHalfLimit = 32 * 1024;
// Growth in all beyond which the figure is shown as a note.
const long long kPrivateBytesNoted = 64 * 1024;
// Heap bytes kept per load from which a plug-in fails: a station's process loads it for
// every unit, tens of thousands of times.
const long long kHeapBytesPerLoadLimit = 256;
const long kLoadsForeseen = 10000;

std::string PerCycle(double total, int cycles) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", total / cycles);
  return text;
}

// 1088 as "1,088".
std::string Grouped(long number) {
  std::string digits = std::to_string(number);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  return digits;
}

}  // namespace

void JudgeFootprints(const std::vector<CycleFootprint>& footprints, Findings& findings) {
  if (footprints.size() < 2) return;  // a cycle failed first; its finding says why
  const int warmUp = std::min<int>(kWarmUpCycles, static_cast<int>(footprints.size()) - 1);
  const CycleFootprint& baseline = footprints[warmUp - 1];
  const CycleFootprint& middle = footprints[(warmUp - 1 + footprints.size() - 1) / 2];
  const CycleFootprint& last = footprints.back();
  const int span = last.cycle - baseline.cycle;
  const qel::FootprintGrowth growth = qel::GrowthBetween(baseline.figures, last.figures);
  const std::string over = " over " + std::to_string(span) + " cycles";
  findings.Ok("cycles: " + std::to_string(last.cycle) + " load-release cycles; after the first " +
              std::to_string(warmUp) + ", the process grew by " + qel::Describe(growth) + over + "; heap bytes in use " +
              (last.heapBytes >= baseline.heapBytes ? "+" : "") + std::to_string(last.heapBytes - baseline.heapBytes));

  if (growth.tlsSlots > 0) {
    const long loads = static_cast<long>(kTlsSlots * span / growth.tlsSlots) / 100 * 100;
    findings.Fail("cycles: it keeps a thread-local-storage slot at each load (" + std::to_string(growth.tlsSlots) +
                  " slots" + over + "): a process has " + Grouped(kTlsSlots) +
                  " slots, so a station process that loads it for every unit ends after about " + Grouped(loads) +
                  " loads, without an error; a static run-time that allocates a slot at start-up must free it "
                  "at unload (qel_dev_add_plugin links one that does)");
  }
  if (growth.liveThreads > 0) {
    findings.Fail("cycles: it leaves threads running (" + std::to_string(growth.liveThreads) + " more" + over +
                  "): a thread it starts must end before ControllerExit or LibraryExit returns");
  }
  if (growth.handles > 0) {
    findings.Fail("cycles: it keeps handles (" + std::to_string(growth.handles) + over + ", " +
                  PerCycle(static_cast<double>(growth.handles), span) +
                  " per load): close every handle it opens before it is released");
  }
  const std::string memory = "the process's private memory grew by " +
                             std::to_string(growth.committedBytes / 1024) + " KiB" + over + " (about " +
                             PerCycle(static_cast<double>(growth.committedBytes), span) + " bytes per load)";
  const long long firstHalf = qel::GrowthBetween(baseline.figures, middle.figures).committedBytes;
  const long long secondHalf = qel::GrowthBetween(middle.figures, last.figures).committedBytes;
  const long long heapGrowth = last.heapBytes - baseline.heapBytes;
  const bool keepsHeap = span > 0 && heapGrowth >= kHeapBytesPerLoadLimit * span;
  if (keepsHeap) {
    const long long perLoad = heapGrowth / span;
    findings.Fail("cycles: it keeps " + Grouped(static_cast<long>(perLoad)) + " bytes per load on the heap (" +
                  Grouped(static_cast<long>(heapGrowth)) + " bytes more in use" + over + ", counted block by " +
                  "block): after " + Grouped(kLoadsForeseen) + " loads a station's process holds " +
                  PerCycle(static_cast<double>(perLoad) * kLoadsForeseen / (1024 * 1024), 1) + " MiB more; free everything it allocates by the time ControllerExit or LibraryExit returns, "
                  "or at its release");
  }
  // Memory kept on the heap is named above to the byte; the pages say the same again.
  if (keepsHeap) return;
  if (firstHalf > kPrivateBytesPerHalfLimit && secondHalf > kPrivateBytesPerHalfLimit) {
    findings.Fail("cycles: " + memory + ": a station that loads it for every unit runs out of memory in time");
  } else if (growth.committedBytes > kPrivateBytesNoted) {
    findings.Note("cycles: " + memory);
  }
}

}  // namespace station
