/*
 * Compares the file versions of a library's local and released copies and turns the result into a
 * console line, a JSON entry and a finding. ShowVersions reads the versions and does the output,
 * and leaves the judgement to CompareCopies, which works on the strings alone and touches no file.
 * An empty version stands for a missing copy or one without a version.
 */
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

// Compares number by number from the left, so 1.10 is newer than 1.9. When one version is the
// beginning of the other, the shorter is older: 1.0 comes before 1.0.0.
int CompareVersions(const std::string& a, const std::string& b) {
  const std::vector<unsigned long> x = Numbers(a), y = Numbers(b);
  return x < y ? -1 : (y < x ? 1 : 0);
}

void ShowVersions(const std::string& library, const std::string& localPath, const std::string& releasedPath,
                  const std::vector<std::string>& fix, const std::string& copyAdvice, Console& console) {
  const std::string local = IsFile(localPath) ? FileVersionOf(localPath) : "";
  const std::string released = IsFile(releasedPath) ? FileVersionOf(releasedPath) : "";
  console.Line("  versions compared: local %s (%s), released %s (%s)", Shown(local).c_str(), localPath.c_str(),
               Shown(released).c_str(), releasedPath.c_str());
  // Stays unknown unless both copies have a version.
  std::string newer = "unknown";
  if (JsonReport* report = console.Report()) {
    if (!local.empty() && !released.empty()) {
      const int order = CompareVersions(local, released);
      newer = order < 0 ? "released" : (order > 0 ? "local" : "same");
    }
    report->Add("versions", {{"library", library},
                             {"local", {{"path", localPath}, {"version", local}}},
                             {"released", {{"path", releasedPath}, {"version", released}}},
                             {"newer", newer}});
  }
  const Finding finding = CompareCopies(library, local, released, releasedPath, fix, copyAdvice);
  // A missing released folder is the station's finding, said once before this one.
  const bool folderThere = IsFolder(releasedPath.substr(0, releasedPath.find_last_of('\\') + 1));
  // An ok finding is not reported, so a local copy that is yet to be made raises nothing here.
  if (finding.level != FindingLevel::kOk && (!released.empty() || folderThere)) console.Found(finding);
}

Finding CompareCopies(const std::string& library, const std::string& local, const std::string& released,
                      const std::string& releasedPath, const std::vector<std::string>& fix,
                      const std::string& copyAdvice) {
  const std::string how = copyAdvice.empty() ? "" : ": " + copyAdvice;
  if (!local.empty() && !released.empty()) {
    const int order = CompareVersions(local, released);
    if (order < 0) {
      return {library, FindingLevel::kWarning, "the released copy is newer; bring the local copy up to date" + how, fix};
    }
    if (order > 0) {
      return {library, FindingLevel::kWarning,
              "the local copy is newer than the released one: release it, or put the released (older) copy back" + how,
              fix};
    }
    return {library, FindingLevel::kOk, "local and released copies are both " + local, {}};
  }
  // From here on at least one version is empty. With both empty this case wins, and it carries no
  // fix.
  if (released.empty()) {
    return {library, FindingLevel::kWarning,
            "the released copy '" + releasedPath + "' is missing or has no version; release the library there", {}};
  }
  return {library, FindingLevel::kOk, "no local copy yet: qel_dev copies the released " + released + " on first use", {}};
}

}  // namespace station
