/*
 * Builds a command line by quoting the program and each argument in one pass that counts pending
 * backslashes.
 */
#include "CommandLine.h"

namespace qel {

std::string QuoteArgument(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      // Held back until the next character decides: one backslash before a quote becomes three,
      // before a letter it stays one.
      ++backslashes;
      continue;
    }
    // Backslashes count double only before a quote.
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  // Without doubling, a trailing backslash would escape the closing quote.
  quoted.append(2 * backslashes, '\\');  // before the closing quote
  return quoted + "\"";
}

std::string CommandLineOf(const std::string& program, const std::vector<std::string>& arguments) {
  std::string line = QuoteArgument(program);
  for (const std::string& argument : arguments) line += " " + QuoteArgument(argument);
  return line;
}

}  // namespace qel
