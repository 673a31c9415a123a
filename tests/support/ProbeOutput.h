// ProbeOutput.h - how probes and fixture plug-ins print what they observe: one line each,
// flushed at once, so that the lines of several modules of a process keep call order.
#pragma once

#include <cstdarg>
#include <cstdio>

#include "QelDevApi.h"

namespace testing_support {

QEL_DEV_PRINTF(2, 0) inline void SayLine(const char* prefix, const char* format, va_list arguments) {
  std::fputs(prefix, stdout);
  std::vprintf(format, arguments);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

QEL_DEV_PRINTF(1, 2) inline void Say(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  SayLine("", format, arguments);
  va_end(arguments);
}

}  // namespace testing_support
