// CopyTrouble.h - why a local copy of a library cannot be replaced, as far as Windows can
// tell: in use (and by which process, where the platform's Restart Manager says), access
// denied, or a disk too full for the released copy.
#pragma once

#include <string>

namespace station {

// "" when nothing is found that stands in the way.
std::string WhyNotReplaced(const std::string& localPath, const std::string& releasedPath);

}  // namespace station
