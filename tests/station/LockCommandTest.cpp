// qelstation lock, in fresh processes: alone, and waiting while another instance holds it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ToolStation.h"

using testing_support::ChildProcess;
using testing_support::ChildResult;
using testing_support::Lines;
using testing_support::ToolStation;

namespace {

// Gives the number after the first "waited ", whose length is the 7 skipped; atof stops at the
// first character that is no number, so "waited 750 ms" gives 750.
double WaitedMs(const std::string& output) {
  for (const std::string& line : Lines(output)) {
    if (line.rfind("waited ", 0) == 0) return std::atof(line.c_str() + 7);
  }
  // Negative, so that a missing line fails both callers' lower bounds.
  return -1;
}

TEST(LockCommand, TakesAndReleasesTheLock) {
  ToolStation station("lock-alone", "");
  ChildResult result = station.Run({"lock"});
  EXPECT_EQ(result.exitCode, 0u) << result.output;
  const std::vector<std::string> lines = Lines(result.output);
  // Stops the test here on short output, before lines[0] and lines.back() are read.
  ASSERT_GE(lines.size(), 4u) << result.output;
  EXPECT_EQ(lines[0], "taking the station lock: no error");
  EXPECT_EQ(lines.back(), "lock released");
  EXPECT_GE(WaitedMs(result.output), 0.0);
}

TEST(LockCommand, WaitsForAnotherInstanceThatHoldsItAndSaysSo) {
  ToolStation station("lock-held", "");
  ChildProcess holder(station / "qelstation.exe", {"lock", "--hold", "2"}, station.Path());
  // The waiter may start only once the holder has the lock, or it could take it first and wait for
  // nothing.
  ASSERT_TRUE(holder.WaitForOutput("holding the lock for 2 s", 60000)) << holder.OutputSoFar();

  ChildResult waiter = station.Run({"lock"});
  EXPECT_EQ(waiter.exitCode, 0u) << waiter.output;
  // Well under the 2 s hold, since starting the waiter uses up part of it.
  EXPECT_GT(WaitedMs(waiter.output), 500.0) << waiter.output;
  EXPECT_NE(waiter.output.find("last holder: another qel_dev instance"), std::string::npos) << waiter.output;
  ChildResult held = holder.Wait();
  EXPECT_EQ(held.exitCode, 0u) << held.output;
}

}  // namespace
