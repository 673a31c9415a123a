// CommandLine.h - a child process's command line, quoted as the C run-time reads it back.
#pragma once

#include <string>
#include <vector>

namespace qel {

// argument in double quotes when it is empty or holds white space or a quote; a quote
// inside gets a backslash, and backslashes before a quote or before the closing quote
// are doubled. Other backslashes stay as they are.
std::string QuoteArgument(const std::string& argument);

// program and then each argument, quoted, separated by spaces.
std::string CommandLineOf(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace qel
