// ConfigurationFile.h - qel_dev.rsc read and written by the tool: the platform's string
// reader on the way in, the tool's own module writer on the way out.
#pragma once

#include <map>
#include <string>

#include "ConfigurationKeys.h"

namespace station {

// Key name -> value; an absent key has no entry.
using ConfigurationValues = std::map<std::string, std::string>;

// The seven values of the module at path; false with *problem (naming the file) when it
// cannot be read or is no 32-bit Windows module.
bool ReadConfigurationFile(const std::string& path, ConfigurationValues* values, std::string* problem);

// Writes values as a new module through qel::LockFile: a file beside path that then takes
// path's place in one step, so that a failed write leaves the old file as it was.
bool WriteConfigurationFile(const std::string& path, const ConfigurationValues& values,
                            std::string* problem);

// Why value cannot stand under key ("" when it can): a line break, or more characters
// than qel_dev reads.
std::string ValueProblem(const ConfigurationKey& key, const std::string& value);

}  // namespace station
