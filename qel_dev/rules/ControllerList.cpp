#include "ControllerList.h"

#include "Trimming.h"

namespace qel {
namespace {

// The white space that the run-time's " %100[^\r\n]" scan skips.
bool IsListSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

}  // namespace

std::vector<std::string> ControllerListEntries(const std::string& bytes) {
  std::vector<std::string> entries;
  size_t at = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  for (;;) {
    while (at < bytes.size() && IsListSpace(bytes[at])) ++at;
    if (at == bytes.size()) return entries;
    const size_t start = at;
    while (at < bytes.size() && at - start < kLongestListEntry && bytes[at] != '\r' && bytes[at] != '\n') ++at;
    std::string entry = bytes.substr(start, at - start).c_str();
    entry.erase(entry.find_last_not_of(kTrimmedCharacters) + 1);
    entries.push_back(entry);
  }
}

}  // namespace qel
