// PluginStation.h - a station folder for the plug-in probe: the probe, qel_dev.dll and
// the station's qel_dev.rsc, a local library folder "Local\" and a released one
// "Released\", and the controller list file "controllers.txt".
#pragma once

#include <string>
#include <vector>

#include "ChildProcess.h"

namespace plugin_tests {

// The folder of the fixture plug-ins, with a trailing backslash.
std::string FixtureDirectory();

class PluginStation {
 public:
  explicit PluginStation(const std::string& name);

  // Copies a fixture (its name without ".dll"), or mockctl / mockdev from the bin folder
  // (name ending in ".dll"), into a folder under asName.
  void Local(const std::string& fixture, const std::string& asName);
  void Released(const std::string& fixture, const std::string& asName);
  void ControllerList(const std::string& content);

  std::string LocalPath(const std::string& name) const { return station_ / ("Local\\" + name); }
  std::string ReleasedPath(const std::string& name) const { return station_ / ("Released\\" + name); }

  // Runs the probe with the steps; the output without carriage returns. A probe that
  // fails or hangs fails the test.
  std::string Run(const std::vector<std::string>& steps);

 private:
  static std::string SourceOf(const std::string& fixture);

  testing_support::StationFolder station_;
};

// The lines of output that a fixture printed, in order.
std::vector<std::string> FixtureCalls(const std::string& output);
// The probe's line for the step, without "<step> -> ".
std::string StepResult(const std::string& output, const std::string& step);

}  // namespace plugin_tests
