// OutOfMemory.cpp - the module runtime's end when it cannot go on.
#include "OutOfMemory.h"

#include <cstdio>
#include <cstdlib>

#include "ExitCodes.h"

namespace qel_runtime {

void OutOfMemory(const char* what) {
  std::fputs("module runtime: out of memory: ", stderr);
  std::fputs(what, stderr);
  std::fputs("\n", stderr);
  std::fflush(stderr);
  std::_Exit(qel::kExitOutOfMemory);
}

}  // namespace qel_runtime
