/*
 * Cuts a child's captured output into lines and looks among them for the C++ run-time's report of
 * an uncaught exception; because LinesOf drops empty lines, UncaughtException need only look one
 * line past the marker for the what() text.
 */
#include "ChildOutput.h"

#include <sstream>

namespace station {

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::string UncaughtException(const std::vector<std::string>& output) {
  const std::string marker = "terminate called after throwing an instance of ";
  for (size_t i = 0; i < output.size(); ++i) {
    if (output[i].compare(0, marker.size(), marker) != 0) continue;
    std::string text = output[i].substr(marker.size());
    if (i + 1 < output.size() && output[i + 1].find("what():") != std::string::npos) {
      const std::string& what = output[i + 1];
      const size_t first = what.find_first_not_of(' ');
      // The line holds "what():", so both searches find a non-space character and neither position
      // is npos.
      text += ", " + what.substr(first, what.find_last_not_of(' ') - first + 1);
    }
    return text;
  }
  return "";
}

}  // namespace station
