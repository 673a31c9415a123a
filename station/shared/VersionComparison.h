// VersionComparison.h - a library's local and released copies side by side: their file
// versions, which is newer, and what brings the local copy up to date.
#pragma once

#include <string>
#include <vector>

#include "Console.h"
#include "ExitStatus.h"
#include "Finding.h"

namespace station {

// -1 when a is older than b, 0 when equal, 1 when newer; versions as "1.0.0.0".
int CompareVersions(const std::string& a, const std::string& b);

// Prints "  versions compared: local ... released ..." and adds the same to the JSON
// report's "versions"; when they differ, a finding says which copy is newer, with fix
// (such as {"update", "mockctl.dll"}) as its fix, or with copyAdvice in its text when no
// command of the tool fixes it.
void ShowVersions(const std::string& library, const std::string& localPath, const std::string& releasedPath,
                  const std::vector<std::string>& fix, const std::string& copyAdvice, Console& console);

// What the versions of a library's copies ("" for a missing copy or one without a version)
// say: a warning when they differ (with fix, or copyAdvice in its text) or the released
// copy is missing, else ok.
Finding CompareCopies(const std::string& library, const std::string& local, const std::string& released,
                      const std::string& releasedPath, const std::vector<std::string>& fix,
                      const std::string& copyAdvice);

}  // namespace station
