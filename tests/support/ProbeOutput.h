// ProbeOutput.h - how probes and fixture plug-ins print what they observe: one line each,
// flushed at once, so that the lines of several modules of a process keep call order.
#pragma once

#include <cstdarg>
#include <cstdio>

namespace testing_support {

inline void SayLine(const char* prefix, const char* format, va_list arguments) {
  std::fputs(prefix, stdout);
  std::vprintf(format, arguments);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

inline void Say(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  SayLine("", format, arguments);
  va_end(arguments);
}

}  // namespace testing_support
