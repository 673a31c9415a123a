/*
 * Keeps the span between the outermost untrimmed characters.
 */
#include "Trimming.h"

namespace qel {

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(kTrimmedCharacters);
  // Empty or all-blank text stops here.
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(kTrimmedCharacters) - first + 1);
}

}  // namespace qel
