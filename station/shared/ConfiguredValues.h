// ConfiguredValues.h - the values of the station's qel_dev.rsc as qel_dev hands them out,
// with what each names on disk: what config prints and doctor judges.
#pragma once

#include <string>
#include <vector>

#include "ConfigurationKeys.h"
#include "ErrorCluster.h"

namespace station {

struct ConfiguredValue {
  const ConfigurationKey* key;
  ErrorCluster error;  // the accessor's answer; the value is meaningless when it holds one
  std::string value;   // as the accessor hands it out (the local folder settled by qel_dev)
  bool exists = false; // the folder or file it names is there
};

// Every key of the list, in its order, through its accessor in qel_dev.
std::vector<ConfiguredValue> ConfiguredValues();

// A value that Windows or qel_dev settles against some folder: no drive, no share.
bool IsRelativePath(const std::string& value);

}  // namespace station
