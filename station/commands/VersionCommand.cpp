// VersionCommand.cpp - --version: this program's version and the station's qel_dev.dll's.
#include "CommandFunctions.h"
#include "JsonReport.h"
#include "StationChoice.h"
#include "qel_dev.h"

namespace station {

// An empty version counts as a finding, not as a failure to run: both lines are still printed, the
// second with "without a version" in place of the number, and only the exit status tells.
ExitStatus RunVersion(const Options& options, Console& console) {
  const std::string library = CommonDLL_FileName(true).CStr();
  const std::string version = FileVersionOf(library);
  console.Line("qelstation %s", QELSTATION_VERSION);
  console.Line("qel_dev.dll %s (%s, the station in %s: %s)", version.empty() ? "without a version" : version.c_str(),
               library.c_str(), options.stationWhy.c_str(), options.stationFolder.c_str());
  return version.empty() ? kExitFindings : kExitClean;
}

}  // namespace station
