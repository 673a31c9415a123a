// PluginStation.h - a station folder for the plug-in probe: the probe, qel_dev.dll and
// the station's qel_dev.rsc, a local library folder "Local\" and a released one
// "Released\", and the controller list file "controllers.txt".
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace plugin_tests {

// The folder of the fixture plug-ins, with a trailing backslash.
std::string FixtureDirectory();

class PluginStation {
 public:
  // programs: the files copied in from the bin folder; the first is the one Run starts.
  explicit PluginStation(const std::string& name,
                         const std::vector<std::string>& programs = {"plugin_probe.exe"});

  // Copies into a folder under asName: a fixture plug-in (its name without ".dll"), another
  // fixture file (its name with its extension), or mockctl.dll / mockdev.dll from the bin
  // folder.
  void Local(const std::string& fixture, const std::string& asName);
  void Released(const std::string& fixture, const std::string& asName);
  void ControllerList(const std::string& content);
  // Puts the qel_dev.rsc of another fixture station folder (such as "station-zero-list")
  // in place of the station's own.
  void UseConfiguration(const std::string& fixtureStation);
  // Rewrites the file flags of the station's own qel_dev.dll (its version resource's fixed
  // information), so that qel_dev checks itself as a pre-release, private or special build.
  void SetQelDevFileFlags(unsigned long flags);

  std::string LocalPath(const std::string& name) const { return station_ / ("Local\\" + name); }
  std::string ReleasedPath(const std::string& name) const { return station_ / ("Released\\" + name); }

  const std::string& Path() const { return station_.Path(); }
  std::string Program() const { return station_ / program_; }

  // Runs the probe with the steps; the output without carriage returns. A probe that
  // fails or hangs fails the test.
  std::string Run(const std::vector<std::string>& steps, unsigned long timeoutMs = 120000);

 private:
  static std::string SourceOf(const std::string& fixture);

  testing_support::StationFolder station_;
  std::string program_;
};

// How the probe shows a cluster without error.
constexpr char NoError[] = "status=0 code=0 source=''";

// A plug-in that fails to start: the load's line and the fixture's calls.
struct FailedStartCase {
  const char* fixture;
  const char* expected;
  std::vector<std::string> calls;
};
inline void PrintTo(const FailedStartCase& c, std::ostream* out) { *out << c.fixture; }

// The lines of output that a fixture printed, in order.
std::vector<std::string> FixtureCalls(const std::string& output);
// Every line that holds text, in order.
std::vector<std::string> LinesContaining(const std::string& output, const std::string& text);
// The probe's line for the step, without "<step> -> ".
std::string StepResult(const std::string& output, const std::string& step);

}  // namespace plugin_tests
