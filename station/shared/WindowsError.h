// WindowsError.h - a Windows error code in words, for the tool's own messages.
#pragma once

#include <string>

namespace station {

// "Windows error 32: The process cannot access the file ..." (the system's text on one
// line, without its final period's line break); the number alone when Windows has no text.
std::string WindowsErrorText(unsigned long code);

}  // namespace station
