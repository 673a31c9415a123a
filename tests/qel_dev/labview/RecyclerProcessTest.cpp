// The process-wide recycler of freed blocks, in fresh processes: its bound and switch
// from the environment at attach, the flush before memory is given up for lost, and the
// flush when qel_dev is unloaded.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>

#include "ChildProcess.h"

namespace {

using testing_support::ChildResult;
using testing_support::StationFolder;

constexpr unsigned long long kMiB = 1ull << 20;
// One block of each short size and one of each medium class at its largest, at most.
constexpr unsigned long long kShortBlocks = 64 * 65 / 2 + 57120;

// Runs a probe in a station folder of its own with QEL_DEV_RECYCLE_MIB set to value
// (null: not set).
ChildResult RunProbe(const std::string& exe, const std::vector<std::string>& arguments,
                     const char* value, const std::vector<std::string>& extraFiles = {}) {
  StationFolder station("recycler-" + exe);
  station.AddProgram(exe);
  for (const std::string& file : extraFiles) station.Copy(testing_support::BinDirectory() + file);
  SetEnvironmentVariableA("QEL_DEV_RECYCLE_MIB", value);
  ChildResult result = testing_support::RunChild(station / exe, arguments, station.Path());
  SetEnvironmentVariableA("QEL_DEV_RECYCLE_MIB", nullptr);
  return result;
}

struct Held {
  unsigned long long bytes = 0;
  int blocks = -1;
  unsigned long long bound = 0;
};

// The first "held ..." line of the output at or after `from`.
Held ReadHeld(const std::string& output, size_t from = 0) {
  Held held;
  const size_t at = output.find("held ", from);
  if (at != std::string::npos)
    std::sscanf(output.c_str() + at, "held %llu %d bound %llu", &held.bytes, &held.blocks, &held.bound);
  return held;
}

TEST(RecyclerProcess, HoldsWhatTheEnvironmentAllowsAtAttach) {
  struct Case {
    const char* value;
    unsigned long long large;  // bytes of large blocks held after five 8 MiB arrays
    unsigned long long bound;
    bool complaint;
  };
  const Case cases[] = {
      {nullptr, 32 * kMiB, 32 * kMiB + kShortBlocks, false},  // the default: four slots, 32 MiB
      {"16", 16 * kMiB, 16 * kMiB + kShortBlocks, false},
      {"1024", 32 * kMiB, 1024 * kMiB + kShortBlocks, false},  // four slots still
      {"0", 0, 0, false},                                      // off
      {"12x", 32 * kMiB, 32 * kMiB + kShortBlocks, true},
      {"1025", 32 * kMiB, 32 * kMiB + kShortBlocks, true},
      {"", 32 * kMiB, 32 * kMiB + kShortBlocks, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value != nullptr ? std::string("'") + c.value + "'" : "not set");
    const ChildResult result = RunProbe("recycler_probe.exe", {"held", "5", "8"}, c.value);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0u) << result.output;
    const Held held = ReadHeld(result.output);
    EXPECT_GE(held.bytes, c.large) << result.output;
    EXPECT_LE(held.bytes, c.large + (c.bound != 0 ? kShortBlocks : 0)) << result.output;
    EXPECT_LE(held.bytes, held.bound) << result.output;
    EXPECT_EQ(held.bound, c.bound) << result.output;
    const std::string complaint = std::string("qel_dev: QEL_DEV_RECYCLE_MIB='") +
                                  (c.value != nullptr ? c.value : "") +
                                  "' is not a whole number of MiB from 0 to 1024";
    EXPECT_EQ(result.output.find(complaint) != std::string::npos, c.complaint) << result.output;
  }
}

// Without the flush the array would not fit and the process would end with exit code 3.
TEST(RecyclerProcess, GivesItsBlocksBackBeforeMemoryIsGivenUpForLost) {
  const ChildResult result = RunProbe("recycler_probe.exe", {"exhaust"}, "128");
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 0u) << result.output;
  const Held before = ReadHeld(result.output);
  EXPECT_GE(before.bytes, 4 * 32 * kMiB) << result.output;
  const size_t made = result.output.find("made " + std::to_string(24 * kMiB / sizeof(double)));
  ASSERT_NE(made, std::string::npos) << result.output;
  // Afterwards it holds the new array's block, not the four it gave back.
  const Held after = ReadHeld(result.output, made);
  EXPECT_GE(after.bytes, 24 * kMiB) << result.output;
  EXPECT_LT(after.bytes, 32 * kMiB) << result.output;
}

TEST(RecyclerProcess, GivesItsBlocksBackWhenQelDevIsUnloaded) {
  const ChildResult result =
      RunProbe("recycler_unload_probe.exe", {}, nullptr, {"recycler_client.dll"});
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 0u) << result.output;
  unsigned long long held = 0;
  long loaded = -1, unloaded = -1;
  int stillLoaded = -1;
  std::sscanf(result.output.c_str(), "held %llu loaded %ld still loaded %d unloaded %ld", &held,
              &loaded, &stillLoaded, &unloaded);
  EXPECT_EQ(held / kMiB, 24u) << result.output;
  EXPECT_EQ(stillLoaded, 0) << result.output;
  // The process's committed memory shrinks by at least the held blocks: they went back.
  ASSERT_GT(loaded, 0) << result.output;
  EXPECT_GE(loaded - unloaded, long(held / 1024)) << result.output;
}

}  // namespace
