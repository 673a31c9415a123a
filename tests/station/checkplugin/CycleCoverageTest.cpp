// check-plugin's cycle against PluginEntryPoints.def: a controller and its device library
// that export every entry point get each called, in the order of the list's Step column,
// so that a new entry point fails here until the cycle calls it. qel_dev's own station
// sequence is held to the same list: every entry point qel_dev calls itself, at load or
// at release, in the same order, so the two cannot drift apart unseen.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "PluginEntryPoints.h"
#include "ToolStation.h"

using testing_support::BinDirectory;
using testing_support::ChildResult;
using testing_support::Lines;
using testing_support::PluginFixture;
using testing_support::ReleasedStation;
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

TEST(CheckPluginCycle, QelDevsOwnSequenceCallsItsEntryPointsInTheListsOrderToo) {
  // The plug-in tests' plain fixture is a controller and a device library at once, and
  // prints each call as "[<file>] <entry point> ..."; its ID_Device names device.dll.
  const std::string fixture = PluginFixture("plain");
  const HMODULE image = LoadLibraryExA(fixture.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
  ASSERT_NE(image, nullptr) << fixture;
  for (const station::EntryPoint& entry : station::CycleOrder()) {
    EXPECT_NE(GetProcAddress(image, entry.name), nullptr)
        << "the plain fixture (tests/qel_dev/plugins/FixturePlugin.cpp) does not define " << entry.name;
  }
  FreeLibrary(image);

  ReleasedStation station("cycle-order-qel-dev", "");
  station.Release(fixture, "plain.dll");
  station.Release(fixture, "device.dll");
  ChildResult result = station.Run({"load", "plain.dll|opt=1"});
  ASSERT_EQ(result.exitCode, 0u) << result.output;
  std::vector<std::string> called;
  for (const std::string& line : Lines(result.output)) {
    for (const char* prefix : {"[plain.dll] ", "[device.dll] "}) {
      const std::string start = prefix;
      if (line.rfind(start, 0) != 0) continue;
      called.push_back(line.substr(start.size(), line.find(' ', start.size()) - start.size()));
    }
  }
  const std::vector<station::EntryPoint> order = station::CycleOrder();
  size_t next = 0;
  for (const std::string& name : called) {
    size_t at = next;
    while (at < order.size() && name != order[at].name) ++at;
    ASSERT_LT(at, order.size()) << name << " is called out of the list's order\n" << result.output;
    // Every entry point that the list says qel_dev calls itself, between the last and this one.
    for (size_t skipped = next; skipped < at; ++skipped) {
      EXPECT_EQ(std::string(order[skipped].caller).rfind("qel_dev", 0), std::string::npos)
          << "qel_dev's sequence does not call " << order[skipped].name << " (" << order[skipped].caller << ")\n"
          << result.output;
    }
    next = at + 1;
  }
  for (size_t rest = next; rest < order.size(); ++rest) {
    EXPECT_EQ(std::string(order[rest].caller).rfind("qel_dev", 0), std::string::npos)
        << "qel_dev's sequence does not call " << order[rest].name << "\n" << result.output;
  }
}

}  // namespace
