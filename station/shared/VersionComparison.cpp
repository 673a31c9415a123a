#include "VersionComparison.h"

#include <cstdlib>
#include <vector>

#include "JsonReport.h"
#include "StationChoice.h"

namespace station {
namespace {

std::vector<unsigned long> Numbers(const std::string& version) {
  std::vector<unsigned long> numbers;
  for (size_t start = 0; start <= version.size();) {
    size_t dot = version.find('.', start);
    numbers.push_back(std::strtoul(version.substr(start, dot - start).c_str(), nullptr, 10));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return numbers;
}

std::string Shown(const std::string& version) { return version.empty() ? "(no version)" : version; }

}  // namespace

int CompareVersions(const std::string& a, const std::string& b) {
  const std::vector<unsigned long> x = Numbers(a), y = Numbers(b);
  return x < y ? -1 : (y < x ? 1 : 0);
}

void ShowVersions(const std::string& library, const std::string& localPath, const std::string& releasedPath,
                  const std::string& remedy, Console& console) {
  const std::string local = IsFile(localPath) ? FileVersionOf(localPath) : "";
  const std::string released = IsFile(releasedPath) ? FileVersionOf(releasedPath) : "";
  console.Line("  versions compared: local %s (%s), released %s (%s)", Shown(local).c_str(), localPath.c_str(),
               Shown(released).c_str(), releasedPath.c_str());
  std::string newer = "unknown", advice;
  if (!local.empty() && !released.empty()) {
    const int order = CompareVersions(local, released);
    newer = order < 0 ? "released" : (order > 0 ? "local" : "same");
    if (order < 0) {
      advice = "the released copy is newer; '" + remedy + "' brings the local copy up to date";
    } else if (order > 0) {
      advice = "the local copy is newer than the released one: release it, or '" + remedy +
               "' puts the released (older) copy back";
    }
  } else if (released.empty()) {
    advice = "the released copy '" + releasedPath + "' is missing or has no version; release the library there";
  }
  if (!advice.empty()) console.Line("  %s", advice.c_str());
  if (JsonReport* report = console.Report()) {
    report->Add("versions", {{"library", library},
                             {"local", {{"path", localPath}, {"version", local}}},
                             {"released", {{"path", releasedPath}, {"version", released}}},
                             {"newer", newer},
                             {"advice", advice}});
  }
}

}  // namespace station
