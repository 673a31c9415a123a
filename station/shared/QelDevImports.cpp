/*
 * Compares the names a plug-in imports from qel_dev.dll with the names that library exports, and
 * words the difference as one finding. CheckPluginImports takes each plug-in file through
 * CheckImportsAgainstQelDev, which reads the station's library, has MissingQelDevExports list the
 * gaps and MissingExportsText describe them. An empty text means that nothing is missing, all the
 * way up.
 */
#include "QelDevImports.h"

#include <strings.h>

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "JsonReport.h"
#include "ResourceFileSearch.h"
#include "StationChoice.h"
#include "VersionComparison.h"
#include "WholeFile.h"
#include "qel_dev.h"

namespace station {
namespace {

struct ExportVersion {
  const char* name;
  const char* since;
};

const ExportVersion kExportVersions[] = {
#include "QelDevExportVersions.inc"
};

// Names are compared exactly as imported, so a C++ function is looked up by its mangled name.
std::string SinceVersion(const std::string& name) {
  for (const ExportVersion& known : kExportVersions) {
    if (name == known.name) return known.since;
  }
  return "";
}

// A plain C name does not demangle and is returned unchanged. The demangler allocates its result
// with malloc, hence the copy into text before free, which accepts null as well.
std::string Demangled(const std::string& name) {
  int status = 0;
  char* readable = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
  std::string text = status == 0 && readable != nullptr ? readable : name;
  std::free(readable);
  return text;
}

}  // namespace

std::vector<MissingExport> MissingQelDevExports(const PeImage& plugin, const std::vector<std::string>& qelDevExports) {
  const std::set<std::string> exported(qelDevExports.begin(), qelDevExports.end());
  std::vector<MissingExport> missing;
  // imports and importedNames run in parallel, the names at i belonging to the DLL at i; the
  // double bound covers lists of unequal length.
  for (size_t i = 0; i < plugin.imports.size() && i < plugin.importedNames.size(); ++i) {
    if (strcasecmp(plugin.imports[i].c_str(), qel::kLibraryFileName) != 0) continue;
    for (const std::string& name : plugin.importedNames[i]) {
      if (exported.count(name) == 0) missing.push_back({name, Demangled(name), SinceVersion(name)});
    }
  }
  return missing;
}

// Expects at least one missing function; CheckImportsAgainstQelDev returns before calling it with
// none.
std::string MissingExportsText(const std::vector<MissingExport>& missing, const std::string& qelDev) {
  std::string text = "imports " + std::to_string(missing.size()) +
                     (missing.size() == 1 ? " function" : " functions") + " from qel_dev.dll that " + qelDev +
                     " does not export, so a station with it cannot load the plug-in:";
  std::string needed;  // the newest version among them; "" once one is in none so far
  bool unknown = false;
  for (size_t i = 0; i < missing.size(); ++i) {
    const MissingExport& function = missing[i];
    text += (i == 0 ? " " : ", ") + function.readable;
    if (function.readable != function.name) text += " [" + function.name + "]";
    if (function.since.empty()) {
      text += " (in no qel_dev.dll up to " QELSTATION_VERSION ")";
      unknown = true;
    } else {
      text += " (since " + function.since + ")";
      if (needed.empty() || CompareVersions(function.since, needed) > 0) needed = function.since;
    }
  }
  // One function without a known version decides the ending, whatever needed holds, because no
  // listed version would satisfy the plug-in.
  if (unknown) return text + "; it needs a qel_dev.dll newer than " QELSTATION_VERSION;
  return text + "; it needs qel_dev.dll " + needed + " or newer on the station";
}

// A library that cannot be read also gives a text, so callers treat that as a finding like a
// missing function.
std::string CheckImportsAgainstQelDev(const PeImage& plugin, const std::string& qelDevPath) {
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(qelDevPath, &bytes)) return "cannot read the station's qel_dev.dll '" + qelDevPath + "'";
  const PeImage qelDev = ReadPeImage(bytes);
  if (!qelDev.valid) return "the station's qel_dev.dll '" + qelDevPath + "' cannot be read: " + qelDev.problem;
  const std::vector<MissingExport> missing = MissingQelDevExports(plugin, qelDev.exports);
  if (missing.empty()) return "";
  std::string version = FileVersionOf(qelDevPath);
  return MissingExportsText(missing, "the station's qel_dev.dll " + (version.empty() ? "" : version + " ") + "(" +
                                         qelDevPath + ")");
}

ExitStatus CheckPluginImports(const std::vector<std::string>& plugins, Console& console) {
  ExitStatus status = kExitClean;
  const std::string qelDev = CommonDLL_FileName(true).CStr();
  for (const std::string& plugin : plugins) {
    std::vector<unsigned char> bytes;
    // Files that are absent, unreadable or, below, not valid images are passed over without a word
    // and do not affect the status.
    if (plugin.empty() || !IsFile(plugin) || !ReadWholeFile(plugin, &bytes)) continue;
    const PeImage image = ReadPeImage(bytes);
    if (!image.valid) continue;
    const std::string finding = CheckImportsAgainstQelDev(image, qelDev);
    if (finding.empty()) continue;
    console.Line("  %s %s", plugin.c_str(), finding.c_str());
    if (JsonReport* report = console.Report()) {
      report->Add("findings", {{"library", plugin}, {"level", "fail"}, {"text", finding}});
    }
    // Keeps the worse of the two, so a later plug-in without findings cannot reset an earlier
    // error.
    status = Worse(status, kExitError);
  }
  return status;
}

}  // namespace station
