// ConfigCommand.cpp - config: the station's qel_dev.rsc as qel_dev reads it.
#include <string>

#include "CommandFunctions.h"
#include "ConfigurationFile.h"
#include "ConfiguredValues.h"
#include "JsonReport.h"
#include "ResourceFileSearch.h"
#include "StationChoice.h"
#include "qel_dev.h"

namespace station {
namespace {

// Where qel_dev looks for its configuration, in its order.
std::string FoundConfiguration(Console& console) {
  const std::vector<qel::ResourceFileCandidate> candidates = qel::ResourceFileCandidates(
      LabVIEW_FilePath().CStr(), RemoveFileNameFromPath(CommonDLL_FileName(true)).CStr());
  for (const qel::ResourceFileCandidate& candidate : candidates) {
    if (!DoesFileExists(candidate.path.c_str())) continue;
    const bool besideProgram = candidate.place == qel::ResourceFilePlace::BesideProgram;
    console.Line("qel_dev.rsc: %s (beside %s)", candidate.path.c_str(),
                 besideProgram ? "this program" : "qel_dev.dll");
    return candidate.path;
  }
  const std::string& besideProgram = candidates[0].path;
  const std::string& besideLibrary = candidates[1].path;
  if (besideProgram == besideLibrary) {
    console.Line("qel_dev.rsc: not found as %s", besideProgram.c_str());
  } else {
    console.Line("qel_dev.rsc: not found, neither as %s nor as %s", besideProgram.c_str(),
                 besideLibrary.c_str());
  }
  return "";
}

// A station used from elsewhere (--station): qel_dev settles relative values against
// this program's folder (the local folder) or the current folder, not the station's.
ExitStatus ShowRelativeValues(const std::string& file, const Options& options, Console& console) {
  ConfigurationValues values;
  std::string problem;
  if (file.empty() || options.stationFolder == ProgramFolder() || !ReadConfigurationFile(file, &values, &problem)) {
    return kExitClean;
  }
  ExitStatus status = kExitClean;
  for (const auto& value : values) {
    const std::string& text = value.second;
    if (!IsRelativePath(text)) continue;
    console.Line("%-21s '%s' is relative: qel_dev settles it against %s, not the station folder; 'qelstation rsc "
                 "set %s %s%s' names the station's",
                 value.first.c_str(), text.c_str(), FindConfigurationKey(value.first.c_str())->relativeTo,
                 value.first.c_str(), options.stationFolder.c_str(), text.c_str());
    status = kExitFindings;
  }
  return status;
}

}  // namespace

ExitStatus RunConfig(const Options& options, Console& console) {
  const std::string file = FoundConfiguration(console);
  ErrorCluster reading;
  ReloadCommonDllResourceFile(&reading);
  console.Outcome("reading qel_dev.rsc", reading);
  ExitStatus status = Worse(StatusOf(reading), ShowRelativeValues(file, options, console));

  for (const ConfiguredValue& configured : ConfiguredValues()) {
    const ConfigurationKey& key = *configured.key;
    const ErrorCluster& error = configured.error;
    std::string shown = "'" + configured.value + "'";
    if (error.Status() || error.Code() != 0) {
      std::string what = std::string(key.name) + " " + shown;
      console.Outcome(what.c_str(), error);
      status = Worse(status, StatusOf(error));
      continue;
    }
    const std::string& where = configured.value;
    const char* kind = key.folder ? "folder" : "file";
    const bool exists = configured.exists;
    if (JsonReport* report = console.Report()) {
      report->Add("values", {{"key", key.name}, {"value", where}, {"kind", kind}, {"exists", exists}});
    }
    console.Line("%-21s %s: %s %s", key.name, shown.c_str(), kind, exists ? "exists" : "missing");
    if (!exists) status = Worse(status, kExitFindings);
    if (key.folder && (where.empty() || where.back() != '\\')) {
      console.Line("%-21s does not end in a backslash, so file names run into its last folder",
                   key.name);
      status = Worse(status, kExitFindings);
    }
  }
  return status;
}

}  // namespace station
