// OutOfMemory.h - how the module runtime ends the process when the system refuses it
// memory or a thread-local slot: the tree's rule for out of memory (qel::kExitOutOfMemory,
// a line on stderr naming what was refused), never abort(), which the station tool would
// report as a crash of the plug-in.
#pragma once

namespace qel_runtime {

[[noreturn]] void OutOfMemory(const char* what);

}  // namespace qel_runtime
