// qelstation lock, in fresh processes: alone, and waiting while another instance holds it.
#include <gtest/gtest.h>

#include <stdint.h>

#include <cstdlib>

#include "ResourceLock.h"
#include "ToolStation.h"

using testing_support::ChildProcess;
using testing_support::ChildResult;
using testing_support::Lines;
using testing_support::ReleasedStation;
using testing_support::ToolStation;

namespace {

// Checks how separate qelstation processes take turns on one lock. A ChildProcess holds the lock
// in the background, and the test waits for its "holding the lock" line before it starts a second
// instance with Run; without that wait the second could get the lock first. WaitedMs takes the
// waiting time from the tool's own output, and RecordedHolder reads the holder's process id
// straight from the shared memory block.
double WaitedMs(const std::string& output) {
  for (const std::string& line : Lines(output)) {
    // Skips the 7 characters of "waited "; atof then reads the number and ignores the text after
    // it.
    if (line.rfind("waited ", 0) == 0) return std::atof(line.c_str() + 7);
  }
  // Below any real wait, so a missing line fails the checks for at least 0 and for more than 500.
  return -1;
}

TEST(LockCommand, TakesAndReleasesTheLock) {
  ToolStation station("lock-alone", "");
  ChildResult result = station.Run({"lock"});
  EXPECT_EQ(result.exitCode, 0u) << result.output;
  const std::vector<std::string> lines = Lines(result.output);
  // Stops the test here, as lines[0] and back() below need a line to exist.
  ASSERT_GE(lines.size(), 4u) << result.output;
  EXPECT_EQ(lines[0], "taking the station lock: no error");
  EXPECT_EQ(lines.back(), "lock released");
  EXPECT_GE(WaitedMs(result.output), 0.0);
}

TEST(LockCommand, WaitsForAnotherInstanceThatHoldsItAndSaysSo) {
  ToolStation station("lock-held", "");
  ChildProcess holder(station / "qelstation.exe", {"lock", "--hold", "2"}, station.Path());
  ASSERT_TRUE(holder.WaitForOutput("holding the lock for 2 s", 60000)) << holder.OutputSoFar();

  ChildResult waiter = station.Run({"lock"});
  EXPECT_EQ(waiter.exitCode, 0u) << waiter.output;
  // The holder keeps the lock for 2000 ms, so up to about 1500 ms may go into starting the second
  // process before this fails.
  EXPECT_GT(WaitedMs(waiter.output), 500.0) << waiter.output;
  EXPECT_NE(waiter.output.find("last holder: another qel_dev instance"), std::string::npos) << waiter.output;
  ChildResult held = holder.Wait();
  EXPECT_EQ(held.exitCode, 0u) << held.output;
}

// The holder's record in the shared block: its process id while it holds the lock.
uint32_t RecordedHolder() {
  // Opens an existing block and never creates one. A block that is gone gives 0xFFFFFFFF, which
  // stays distinct from the 0 of a released lock.
  HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, ResourceLockBlockName);
  if (mapping == nullptr) return 0xFFFFFFFF;
  uint32_t process = 0xFFFFFFFF;
  if (void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0)) {
    // Index 2 of 32-bit words is byte offset 8. The read is volatile because another process
    // writes the block.
    process = static_cast<const volatile uint32_t*>(view)[2];
    UnmapViewOfFile(view);
  }
  CloseHandle(mapping);
  return process;
}

TEST(LockCommand, NamesTheHolderWhileWaitingAndGivesUpAtItsTimeout) {
  ToolStation station("lock-holder", "");
  // Kept open so that the block outlives the tool's processes and shows what they leave.
  HANDLE keptBlock = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, ResourceLockBlockSize,
                                      ResourceLockBlockName);
  ASSERT_NE(keptBlock, nullptr);
  ChildProcess holder(station / "qelstation.exe", {"lock", "--hold", "6"}, station.Path());
  ASSERT_TRUE(holder.WaitForOutput("holding the lock for 6 s", 60000)) << holder.OutputSoFar();
  EXPECT_EQ(RecordedHolder(), holder.Id());

  // The " (" at the end keeps process 12 from matching a line about process 123.
  const std::string process = "process " + std::to_string(holder.Id()) + " (";
  // Gives up after 1 s of a 6 s hold, which leaves about 5 s for process start.
  ChildResult impatient = station.Run({"lock", "--timeout", "1"});
  EXPECT_EQ(impatient.exitCode, 2u) << impatient.output;
  const std::vector<std::string> lines = Lines(impatient.output);
  ASSERT_GE(lines.size(), 3u) << impatient.output;
  // Only the start of the line is compared, as the time held so far differs from run to run.
  EXPECT_EQ(lines[0].rfind("waiting for the station lock, held by " + process, 0), 0u) << impatient.output;
  EXPECT_NE(lines[0].find("qelstation.exe), for "), std::string::npos) << impatient.output;
  EXPECT_NE(lines[0].find(" s (up to 1 s)"), std::string::npos) << impatient.output;
  EXPECT_EQ(lines[1].rfind("taking the station lock: timed out after 1 s; held by " + process, 0), 0u)
      << impatient.output;
  EXPECT_EQ(lines[2], "  wait longer with --lock-timeout SECONDS, or end the holder");

  // Without --timeout this run sits out the rest of the hold and succeeds.
  ChildResult patient = station.Run({"lock"});
  EXPECT_EQ(patient.exitCode, 0u) << patient.output;
  EXPECT_EQ(Lines(patient.output)[0].rfind("waiting for the station lock, held by " + process, 0), 0u)
      << patient.output;
  EXPECT_EQ(holder.Wait().exitCode, 0u);
  // Needs keptBlock still open: with the last handle closed the block would vanish and this would
  // read 0xFFFFFFFF.
  EXPECT_EQ(RecordedHolder(), 0u) << "cleared at release";
  CloseHandle(keptBlock);
}

// load and verify take the lock as a device call does; --no-lock leaves it alone.
TEST(LockCommand, LoadAndVerifyWaitForTheHolderUnlessToldNotTo) {
  ReleasedStation station("lock-sequence", "mockctl.dll\n");
  ChildProcess holder(station / "qelstation.exe", {"lock", "--hold", "4"}, station.Path());
  ASSERT_TRUE(holder.WaitForOutput("holding the lock for 4 s", 60000)) << holder.OutputSoFar();
  const std::string waiting = "waiting for the station lock, held by process " + std::to_string(holder.Id()) + " (";

  // Has to finish well within the 4 s hold, or verify would find the lock free and print no
  // waiting line.
  ChildResult unlocked = station.Run({"load", "--no-lock"});
  EXPECT_EQ(unlocked.exitCode, 0u) << unlocked.output;
  // Both the waiting and the taking line contain "station lock", so this rules out either.
  EXPECT_EQ(unlocked.output.find("station lock"), std::string::npos) << unlocked.output;

  ChildResult verified = station.Run({"verify"});
  EXPECT_EQ(verified.exitCode, 0u) << verified.output;
  const std::vector<std::string> lines = Lines(verified.output);
  ASSERT_GE(lines.size(), 2u) << verified.output;
  EXPECT_EQ(lines[0].rfind(waiting, 0), 0u) << verified.output;
  EXPECT_EQ(lines[1], "taking the station lock: no error") << verified.output;
  EXPECT_EQ(holder.Wait().exitCode, 0u);
}

}  // namespace
