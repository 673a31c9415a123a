// VersionComparison.h - a library's local and released copies side by side: their file
// versions, which is newer, and what brings the local copy up to date.
#pragma once

#include <string>

#include "Console.h"
#include "ExitStatus.h"

namespace station {

// -1 when a is older than b, 0 when equal, 1 when newer; versions as "1.0.0.0".
int CompareVersions(const std::string& a, const std::string& b);

// Prints "  versions: local ... released ..." and, when they differ, which copy is
// newer and the command that helps (remedy: such as "qelstation update mockctl.dll");
// adds the same to the JSON report's "versions".
void ShowVersions(const std::string& library, const std::string& localPath, const std::string& releasedPath,
                  const std::string& remedy, Console& console);

}  // namespace station
