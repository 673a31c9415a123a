// ConfigurationFile.h - qel_dev.rsc read and written by the tool: the platform's string
// reader on the way in, the tool's own module writer on the way out.
#pragma once

#include <map>
#include <string>

#include "ConfigurationKeys.h"

namespace station {

// Key name -> value; an absent key has no entry.
using ConfigurationValues = std::map<std::string, std::string>;

// What could be read of the module at path, each value checked whole.
struct ConfigurationReading {
  bool readable = false;  // the file is there and could be read
  std::string problem;    // not readable: why, naming the file
  std::string fault;      // the file's own damage ("empty (0 bytes)", "cut short ..."), "" when none
  ConfigurationValues values;                  // the values read whole
  std::map<std::string, std::string> damaged;  // key -> what is damaged and what could be read
  bool Damaged() const { return !fault.empty() || !damaged.empty(); }
  // "'C:\S\qel_dev.rsc' is damaged: cut short ...; LOCAL_DLL_PATH: cut off after ..."
  std::string DamageText(const std::string& path) const;
};
ConfigurationReading ReadConfiguration(const std::string& path);

// The seven values of the module at path; false with *problem (naming the file) when it
// cannot be read or is damaged (its damage named; qelstation rsc repair mends it).
bool ReadConfigurationFile(const std::string& path, ConfigurationValues* values, std::string* problem);

// Writes values as a new module through qel::LockFile: a file beside path that then takes
// path's place in one step, so that a failed write leaves the old file as it was.
bool WriteConfigurationFile(const std::string& path, const ConfigurationValues& values,
                            std::string* problem);

// Why value cannot stand under key ("" when it can): a line break, or more characters
// than qel_dev reads.
std::string ValueProblem(const ConfigurationKey& key, const std::string& value);

}  // namespace station
