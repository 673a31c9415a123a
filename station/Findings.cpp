#include "Findings.h"

namespace station {

void Findings::Say(const char* tag, const std::string& text) {
  console_.Line("  %s  %s", tag, OneLine(text).c_str());
}

void Findings::Warn(const std::string& text) {
  ++warnings_;
  Say("WARN", text);
}

void Findings::Fail(const std::string& text) {
  ++failures_;
  Say("FAIL", text);
}

void Findings::Relay(const std::string& line) {
  if (line.compare(0, 8, "  WARN  ") == 0) ++warnings_;
  if (line.compare(0, 8, "  FAIL  ") == 0) ++failures_;
  console_.Line("%s", line.c_str());
}

ExitStatus Findings::Verdict() {
  if (failures_ > 0) {
    console_.Line("verdict: FAIL, %d problem%s%s", failures_, failures_ == 1 ? "" : "s",
                  warnings_ > 0 ? (" and " + std::to_string(warnings_) + " warning" +
                                   (warnings_ == 1 ? "" : "s")).c_str()
                                : "");
    return kExitError;
  }
  if (warnings_ > 0) {
    console_.Line("verdict: PASS with %d warning%s", warnings_, warnings_ == 1 ? "" : "s");
    return kExitFindings;
  }
  console_.Line("verdict: PASS");
  return kExitClean;
}

std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    // CR is dropped and LF becomes a space, so a CR LF pair leaves one space: "a\r\nb\r\n" ends as
    // "a b".
    if (c == '\r') continue;
    line += c == '\n' ? ' ' : c;
  }
  size_t first = line.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

}  // namespace station
