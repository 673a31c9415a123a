// CycleFootprints.h - what the repeated cycles of check-plugin left behind, judged.
//
// A station loads and releases its plug-ins for every unit it tests, so whatever one
// load keeps adds up in the station's process: the check repeats its cycle and compares
// what the process holds after the first cycles with what it holds after the last.
#pragma once

#include <vector>

#include "CycleReport.h"
#include "Findings.h"

namespace station {

// The figures over the cycles after the first few (whose growth is the platform's heap
// warming up, not the plug-in's), as findings: a thread-local-storage slot, a thread or
// a handle kept per load fails, and so does private memory that grows by more than 32
// KiB in each half of those cycles (memory kept per load grows in both halves; Wine's
// own one-time rises, of a few hundred KiB, fall into one); other growth by more than
// 64 KiB in all is a note. The heaps' bytes in use, counted block by block, are judged
// to the byte: 256 bytes or more kept per load fails.
void JudgeFootprints(const std::vector<CycleFootprint>& footprints, Findings& findings);

}  // namespace station
