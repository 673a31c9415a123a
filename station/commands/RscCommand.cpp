// RscCommand.cpp - rsc show and rsc set: qel_dev.rsc read and changed without a compiler.
#include <string>

#include "CommandFunctions.h"
#include "ConfigurationFile.h"
#include "JsonReport.h"
#include "ResourceFileSearch.h"
#include "StationChoice.h"

#include <windows.h>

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

// The fix of a damaged file: rsc repair, naming the file unless it is the station's.
std::vector<std::string> RepairOf(const std::string& file, const std::string& stationFile) {
  if (file == stationFile) return {"rsc", "repair"};
  return {"rsc", "repair", FullPath(file)};
}

ExitStatus Show(const std::string& file, const std::string& stationFile, Console& console) {
  ConfigurationReading reading = ReadConfiguration(file);
  if (!reading.readable) {
    console.Fault("%s", reading.problem.c_str());
    return kExitError;
  }
  ConfigurationValues& values = reading.values;
  console.Line("qel_dev.rsc: %s", file.c_str());
  ExitStatus status = kExitClean;
  for (const ConfigurationKey& key : kConfigurationKeys) {
    const bool present = values.count(key.name) != 0;
    const auto damaged = reading.damaged.find(key.name);
    if (damaged != reading.damaged.end()) {
      console.Line("%-21s DAMAGED: %s", key.name, damaged->second.c_str());
    } else {
      console.Line("%-21s %s", key.name, present ? Quoted(values, key.name).c_str() : WhenAbsent(key, file).c_str());
    }
    if (!present && key.required) status = Worse(status, kExitFindings);
    if (JsonReport* report = console.Report()) {
      nlohmann::json item = {{"key", key.name}, {"id", key.stringId}, {"present", present},
                             {"value", present ? values[key.name] : ""}};
      if (damaged != reading.damaged.end()) item["damaged"] = damaged->second;
      report->Add("values", item);
    }
  }
  if (reading.Damaged()) {
    console.Found({"qel_dev.rsc", FindingLevel::kFailure,
                   reading.DamageText(file) + "; a repair writes a whole file with every value that can still be read",
                   RepairOf(file, stationFile)});
    status = kExitError;
  }
  return status;
}

// Writes a whole file from what can still be read of a damaged one; a value cut off is
// left out and named, never written back as if it were whole.
ExitStatus Repair(const std::string& file, Console& console) {
  ConfigurationReading reading = ReadConfiguration(file);
  if (!reading.readable) {
    console.Fault("%s; 'qelstation init' or 'rsc set' makes a new one", reading.problem.c_str());
    return kExitError;
  }
  if (!reading.Damaged()) {
    console.Line("qel_dev.rsc: %s is whole; nothing to repair", file.c_str());
    return kExitClean;
  }
  console.Line("%s", reading.DamageText(file).c_str());
  std::string problem;
  if (!WriteConfigurationFile(file, reading.values, &problem)) {
    console.Fault("%s; '%s' is left as it was", problem.c_str(), file.c_str());
    return kExitError;
  }
  for (const auto& value : reading.values) console.Line("kept %-16s '%s'", value.first.c_str(), value.second.c_str());
  ExitStatus status = kExitClean;
  for (const auto& lost : reading.damaged) {
    console.Found({"qel_dev.rsc", FindingLevel::kWarning,
                   std::string(lost.first) + " could not be read whole (" + lost.second +
                       ") and was left out; give it again with 'rsc set " + lost.first + " VALUE'",
                   {}});
    status = kExitFindings;
  }
  console.Line("qel_dev.rsc: %s written anew", file.c_str());
  return status;
}

ExitStatus Set(const ConfigurationKey& key, const std::string& value, const std::string& file,
               const std::vector<std::string>& repair, Console& console) {
  const std::string refused = ValueProblem(key, value);
  if (!refused.empty()) {
    console.Fault("%s; '%s' is left as it was", refused.c_str(), file.c_str());
    return kExitError;
  }
  const bool existed = IsFile(file);
  ConfigurationReading reading;
  if (existed) reading = ReadConfiguration(file);
  if (existed && !reading.readable) {
    console.Fault("%s", reading.problem.c_str());
    return kExitError;
  }
  if (reading.Damaged()) {
    console.Found({"qel_dev.rsc", FindingLevel::kFailure,
                   reading.DamageText(file) + "; " + key.name + " is left as it was: repair the file first", repair});
    return kExitError;
  }
  ConfigurationValues& values = reading.values;
  std::string problem;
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
    return Show(operands.size() == 2 ? operands[1] : stationFile, stationFile, console);
  }
  if (operands[0] == "repair" && operands.size() <= 2) return Repair(operands.size() == 2 ? operands[1] : stationFile, console);
  if (operands[0] == "set" && (operands.size() == 3 || operands.size() == 4)) {
    const ConfigurationKey* key = FindConfigurationKey(operands[1].c_str());
    if (key == nullptr) {
      std::string keys;
      for (const ConfigurationKey& each : kConfigurationKeys) keys += std::string(" ") + each.name;
      console.Problem("no key '%s' in qel_dev.rsc; the keys:%s", operands[1].c_str(), keys.c_str());
      return kExitUsage;
    }
    const std::string file = operands.size() == 4 ? operands[3] : stationFile;
    return Set(*key, operands[2], file, RepairOf(file, stationFile), console);
  }
  console.Problem("usage: qelstation rsc show [FILE] | rsc set KEY VALUE [FILE] | rsc repair [FILE]");
  return kExitUsage;
}

}  // namespace station
