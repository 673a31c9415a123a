// ChildOutput.h - what a supervised child's standard output and error say about its end,
// for the findings that name it (the output is shown, never judged by otherwise).
#pragma once

#include <string>
#include <vector>

namespace station {

// The output's lines without their line ends; empty lines left out.
std::vector<std::string> LinesOf(const std::string& text);

// "'std::runtime_error', what():  ..." from the C++ run-time's last words before abort()
// ("terminate called after throwing an instance of ..."), "" when it said none.
std::string UncaughtException(const std::vector<std::string>& output);

}  // namespace station
