// RscCommand.cpp - rsc show and rsc set: qel_dev.rsc read and changed without a compiler.
#include <string>

#include "CommandFunctions.h"
#include "ConfigurationFile.h"
#include "JsonReport.h"
#include "ResourceFileSearch.h"
#include "StationChoice.h"

namespace station {
namespace {

std::string Quoted(const ConfigurationValues& values, const char* key) {
  auto value = values.find(key);
  return value == values.end() ? "absent" : "'" + value->second + "'";
}

// What qel_dev makes of an absent key, and for a required one what to do.
std::string WhenAbsent(const ConfigurationKey& key, const std::string& file) {
  if (!key.required) return std::string("absent (optional: qel_dev then uses ") + key.absent + ")";
  return std::string("absent: required, qel_dev reports error 15 without it; 'qelstation rsc set ") + key.name +
         " VALUE " + file + "' sets it";
}

ExitStatus Show(const std::string& file, Console& console) {
  ConfigurationValues values;
  std::string problem;
  if (!ReadConfigurationFile(file, &values, &problem)) {
    console.Fault("%s", problem.c_str());
    return kExitError;
  }
  console.Line("qel_dev.rsc: %s", file.c_str());
  ExitStatus status = kExitClean;
  for (const ConfigurationKey& key : kConfigurationKeys) {
    const bool present = values.count(key.name) != 0;
    console.Line("%-21s %s", key.name, present ? Quoted(values, key.name).c_str() : WhenAbsent(key, file).c_str());
    if (!present && key.required) status = kExitFindings;
    if (JsonReport* report = console.Report()) {
      report->Add("values", {{"key", key.name}, {"id", key.stringId}, {"present", present},
                             {"value", present ? values[key.name] : ""}});
    }
  }
  return status;
}

ExitStatus Set(const ConfigurationKey& key, const std::string& value, const std::string& file, Console& console) {
  const std::string refused = ValueProblem(key, value);
  if (!refused.empty()) {
    console.Fault("%s; '%s' is left as it was", refused.c_str(), file.c_str());
    return kExitError;
  }
  ConfigurationValues values;
  std::string problem;
  const bool existed = IsFile(file);
  if (existed && !ReadConfigurationFile(file, &values, &problem)) {
    console.Fault("%s", problem.c_str());
    return kExitError;
  }
  const std::string before = Quoted(values, key.name);
  if (value.empty()) {
    values.erase(key.name);
  } else {
    values[key.name] = value;
  }
  if (!WriteConfigurationFile(file, values, &problem)) {
    console.Fault("%s; '%s' is left as it was", problem.c_str(), file.c_str());
    return kExitError;
  }
  console.Line("%s: %s -> %s", key.name, before.c_str(), Quoted(values, key.name).c_str());
  console.Line("qel_dev.rsc: %s %s", file.c_str(), existed ? "written anew" : "made");
  ExitStatus status = kExitClean;
  if (key.folder && !value.empty() && value.back() != '\\') {
    console.Line("%s does not end in a backslash, so qel_dev's file names run into its last folder", key.name);
    status = kExitFindings;
  }
  for (const ConfigurationKey& each : kConfigurationKeys) {
    if (each.required && values.count(each.name) == 0) {
      console.Line("%s %s", each.name, WhenAbsent(each, file).c_str());
      status = kExitFindings;
    }
  }
  return status;
}

}  // namespace

ExitStatus RunRsc(const Options& options, Console& console) {
  const std::vector<std::string>& operands = options.operands;
  const std::string stationFile = options.stationFolder + qel::kResourceFileName;
  if (operands[0] == "show" && operands.size() <= 2) {
    return Show(operands.size() == 2 ? operands[1] : stationFile, console);
  }
  if (operands[0] == "set" && (operands.size() == 3 || operands.size() == 4)) {
    const ConfigurationKey* key = FindConfigurationKey(operands[1].c_str());
    if (key == nullptr) {
      std::string keys;
      for (const ConfigurationKey& each : kConfigurationKeys) keys += std::string(" ") + each.name;
      console.Problem("no key '%s' in qel_dev.rsc; the keys:%s", operands[1].c_str(), keys.c_str());
      return kExitUsage;
    }
    return Set(*key, operands[2], operands.size() == 4 ? operands[3] : stationFile, console);
  }
  console.Problem("usage: qelstation rsc show [FILE] | rsc set KEY VALUE [FILE]");
  return kExitUsage;
}

}  // namespace station
