// ProcessFootprint.h - what a process holds that a loaded module can take and keep:
// thread-local-storage slots, private memory, handles and threads, measured from inside.
//
// Compare two measurements around work that should give everything back (a module
// loaded, used and released many times): each difference is what the work kept. Every
// figure is comparable only within one process.
#pragma once

#include <string>

namespace qel {

struct ProcessFootprint {
  // The index TlsAlloc hands out now (the slot is freed at once). Slots are handed out
  // lowest first, so the probe moves by one for each slot held since.
  unsigned long tlsProbe = 0;
  // The committed private regions of the address space, in bytes: this process's own
  // under Wine too, where Z:\proc\self\status is the wineserver's and PrivateUsage
  // does not follow the heap.
  long long committedBytes = 0;
  // Open handles: GetProcessHandleCount on Windows; under Wine, which reports 0 there,
  // the number of the handle a new event gets (Wine hands out the lowest free one, so
  // it grows by one per handle held).
  unsigned long handles = 0;
  // This process's threads from a thread snapshot, under Wine too (where the status
  // file is the wineserver's).
  unsigned long liveThreads = 0;
};

ProcessFootprint MeasureProcessFootprint();

// What after holds more than before, per figure (negative when it holds less).
struct FootprintGrowth {
  long tlsSlots = 0;
  long handles = 0;
  long long committedBytes = 0;
  long liveThreads = 0;
};
FootprintGrowth GrowthBetween(const ProcessFootprint& before, const ProcessFootprint& after);

// "slots +0, private bytes +0, handles +0, threads +0" (the committed bytes and the live
// threads): one line for a report.
std::string Describe(const FootprintGrowth& growth);

}  // namespace qel
