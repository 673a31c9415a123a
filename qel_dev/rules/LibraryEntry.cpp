/*
 * Cuts an entry at its first bar, then cleans both halves.
 */
#include "LibraryEntry.h"

#include "PathParts.h"
#include "Trimming.h"

namespace qel {

LibraryEntry SplitLibraryEntry(const std::string& entry) {
  const size_t bar = entry.find('|');
  LibraryEntry split;
  // Without a bar, substr(0, npos) takes the whole entry.
  split.file = Trimmed(FileNamePart(entry.substr(0, bar)));
  if (bar != std::string::npos) split.options = Trimmed(entry.substr(bar + 1));
  return split;
}

}  // namespace qel
