// check-plugin's cycle against PluginEntryPoints.def: a controller and its device library
// that export every entry point get each called, in the order of the list's Step column,
// so that a new entry point fails here until the cycle calls it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PluginEntryPoints.h"
#include "ToolStation.h"

using testing_support::BinDirectory;
using testing_support::ChildResult;
using testing_support::Lines;
using testing_support::ToolStation;

namespace {

// The line of the first cycle's report on the call of name: "  ok    cycle: ID_Device named ...".
size_t LineOfCall(const std::vector<std::string>& lines, const std::string& name) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t at = lines[i].find(" cycle: " + name);
    if (at == std::string::npos) continue;
    const char after = lines[i].c_str()[at + 8 + name.size()];
    if (after == ' ' || after == '(') return i;
  }
  return std::string::npos;
}

TEST(CheckPluginCycle, CallsEveryListedEntryPointInTheListsOrder) {
  ToolStation station("cycle-coverage", "");
  station.Copy(BinDirectory() + "mockctl.dll");
  station.Copy(BinDirectory() + "mockdev.dll");
  ChildResult result =
      station.Run({"check-plugin", "mockctl.dll", "--device", "mockdev.dll", "--options", "port=3"});
  ASSERT_EQ(result.exitCode, 0u) << result.output;
  const std::vector<std::string> lines = Lines(result.output);
  size_t previous = 0;
  std::string previousName = "the start";
  for (const station::EntryPoint& entry : station::CycleOrder()) {
    const size_t line = LineOfCall(lines, entry.name);
    ASSERT_NE(line, std::string::npos) << entry.name << " is not called in the cycle\n" << result.output;
    EXPECT_GT(line, previous) << entry.name << " is called before " << previousName << "\n" << result.output;
    previous = line;
    previousName = entry.name;
  }
}

}  // namespace
