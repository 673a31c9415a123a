#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "LockProbeShared.h"
#include "LockStation.h"

namespace {

using lock_testing::ExpectTranscript;
using lock_testing::LockStation;
using lock_testing::NamedEvent;
using testing_support::ChildProcess;
using testing_support::ChildResult;

// A scenario of one probe process and the lines it must print. "cache" is a state cache
// made valid beforehand; "free" and "held" are what another thread finds at that moment.
struct LockCase {
  const char* scenario;
  const char* transcript;
};

void PrintTo(const LockCase& lockCase, std::ostream* out) { *out << lockCase.scenario; }

// What every qel_dev and station tool of a station, of any build, must agree on: the
// names, the block and its words, and the wait. A change here is a new major version.
TEST(ResourceLockContract, NamesLayoutAndWaitAreThoseOfEveryStation) {
  EXPECT_STREQ("QEL_DEV Lock", ResourceLockName);
  EXPECT_STREQ("QEL_DEV Mem", ResourceLockBlockName);
  EXPECT_EQ(16u, ResourceLockBlockSize);
  EXPECT_EQ(0u, ResourceLockOwnerStampOffset);
  EXPECT_EQ(4u, ResourceLockOwnerProcessOffset);
  EXPECT_EQ(8u, ResourceLockHolderOffset);
  EXPECT_EQ(ResourceLockBlockSize, ResourceLockHolderOffset + sizeof(ResourceLockHolder));
  EXPECT_EQ(60000ul, ResourceLockWaitMs);
}

class OneProcess : public ::testing::TestWithParam<LockCase> {};

TEST_P(OneProcess, PrintsTheExpectedTranscript) {
  LockStation station;
  ExpectTranscript(station.Run({GetParam().scenario}), GetParam().transcript);
}

INSTANTIATE_TEST_SUITE_P(
    Lock, OneProcess,
    ::testing::Values(
        // The first acquisition of a process invalidates, even over its own stamp.
        LockCase{"first-lock",
                 "stamp: own\n"
                 "cache: valid\n"
                 "lock: no error\n"
                 "cache: invalid\n"
                 "stamp: own\n"},
        // No other instance in between: the caches stay valid.
        LockCase{"relock",
                 "after unlock: free\n"
                 "lock again: no error\n"
                 "while locked: held\n"
                 "cache: valid\n"
                 "stamp: own\n"},
        // The holder record stays until the outer object lets go.
        LockCase{"recursive",
                 "inner: no error\n"
                 "cache: valid\n"
                 "stamp: own\n"
                 "holder: this process\n"
                 "after inner: held\n"
                 "holder: this process\n"
                 "after outer: free\n"
                 "holder: nobody\n"},
        LockCase{"lock-twice",
                 "second lock: no error\n"
                 "after one unlock: free\n"},
        LockCase{"unlock-twice",
                 "after inner unlocked twice: held\n"
                 "after outer: free\n"},
        LockCase{"lock-later",
                 "constructed while held: no error\n"
                 "constructed while free: no error\n"
                 "after construction: free\n"},
        LockCase{"error-first",
                 "returned while held\n"
                 "while free: free\n"
                 "after destruction: free\n"
                 "cluster: error 5003 earlier failure\n"},
        // The waiter holds the lock despite the error; neither stamp nor caches change.
        LockCase{"abandoned-by-thread",
                 "holder: no error\n"
                 "next waiter: error 72 QEL_DEV.dll Resource Lock in a Undefined State!\n"
                 "while holding: held\n"
                 "cache: valid\n"
                 "holder: this process\n"
                 "after destruction: free\n"
                 "holder: nobody\n"},
        LockCase{"missing-objects",
                 "no mutex, constructed: error 72 QEL_DEV.dll Resource Lock not Found!\n"
                 "no mutex, locked: error 72 QEL_DEV.dll Resource Lock not Found!\n"
                 "no shared block: error 15 QEL_DEV.dll Resource Lock - Shared Memory NOT Found!\n"
                 "no shared block: free\n"
                 "wait failed: error 72 QEL_DEV.dll Resource Lock request returned unexpected "
                 "response!\n"
                 "restored: no error\n"}),
    [](const ::testing::TestParamInfo<LockCase>& info) {
      std::string name = info.param.scenario;
      name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
      return name;
    });

// The first probe holds a valid cache while another instance takes the lock; when it
// locks again, its caches must be invalidated.
struct OtherInstanceCase {
  const char* label;
  bool moved;    // the other instance's library lies at another base
  bool collide;  // bytes 0-3 of the other's stamp are then set to the first probe's own
  const char* otherTranscript;
  const char* firstTranscript;
};

void PrintTo(const OtherInstanceCase& c, std::ostream* out) { *out << c.label; }

// Where a probe's qel_dev lies: its preferred base, read without attaching it.
std::string PreferredBase(const LockStation& station) {
  HMODULE image = LoadLibraryExA((station.Path() + "qel_dev.dll").c_str(), nullptr,
                                 DONT_RESOLVE_DLL_REFERENCES);
  std::string base = std::to_string(reinterpret_cast<uintptr_t>(image));
  FreeLibrary(image);
  return base;
}

class OtherInstance : public ::testing::TestWithParam<OtherInstanceCase> {};

TEST_P(OtherInstance, InBetweenInvalidatesTheCaches) {
  const OtherInstanceCase& c = GetParam();
  LockStation station;
  NamedEvent go("go");
  std::vector<std::string> firstArguments = {"stamped-by-other", go.Name()};
  if (c.collide) firstArguments.push_back("collide");
  ChildProcess first(station.Probe(), firstArguments, station.Path());
  ASSERT_TRUE(first.WaitForOutput("ready", 40000)) << first.OutputSoFar();

  std::vector<std::string> otherArguments = {"lock-once"};
  if (c.moved) otherArguments = {"lock-at-base", PreferredBase(station)};
  ExpectTranscript(testing_support::RunChild(c.moved ? station.MovedProbe() : station.Probe(),
                                             otherArguments, station.Path(), 40000),
                   c.otherTranscript);
  go.Set();
  ExpectTranscript(first.Wait(40000), c.firstTranscript);
}

INSTANTIATE_TEST_SUITE_P(
    TwoProcesses, OtherInstance,
    ::testing::Values(
        // Both libraries at the same address: the process id tells them apart.
        OtherInstanceCase{"same_base", false, false,
                          "lock: no error\n"
                          "stamp: own\n",
                          "ready\n"
                          "go: yes\n"
                          "stamp: other\n"
                          "cache: valid\n"
                          "lock: no error\n"
                          "cache: invalid\n"
                          "stamp: own\n"},
        // Bytes 0-3 alone collide when two bases differ by exactly the xor of two live
        // process ids (on Windows, base 0x62600000 with id 0x12A4C and base 0x62610000
        // with id 0x2A4C). Wine's small ids never meet that, so the first probe makes
        // the collision itself; bytes 4-7 still tell the instances apart.
        OtherInstanceCase{"colliding_first_word", true, true,
                          "library: at another base\n"
                          "lock: no error\n"
                          "stamp: own\n",
                          "ready\n"
                          "go: yes\n"
                          "other process: yes\n"
                          "stamp: other\n"
                          "cache: valid\n"
                          "lock: no error\n"
                          "cache: invalid\n"
                          "stamp: own\n"}),
    [](const ::testing::TestParamInfo<OtherInstanceCase>& info) {
      return std::string(info.param.label);
    });

TEST(TwoProcesses, AHolderThatEndsWithoutReleasingLeavesTheLockAbandoned) {
  LockStation station;
  // Some other process of the station keeps the mutex and the block in existence when the
  // holder dies; the block keeps the dead holder's stamp.
  HANDLE keptOpen = CreateMutexA(nullptr, FALSE, ResourceLockName);
  ASSERT_NE(keptOpen, nullptr);
  HANDLE keptBlock = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 16,
                                        ResourceLockBlockName);
  ASSERT_NE(keptBlock, nullptr);
  ExpectTranscript(station.Run({"hold-and-exit"}), "holder: no error\n");
  ExpectTranscript(station.Run({"abandoned-by-process"}),
                   "next waiter: error 72 QEL_DEV.dll Resource Lock in a Undefined State!\n"
                   "while holding: held\n"
                   "stamp: other\n"
                   "cache: valid\n"
                   "after destruction: free\n");
  CloseHandle(keptBlock);
  CloseHandle(keptOpen);
}

// Several processes with several threads each count under the lock in a block that
// nothing else protects: no count may be lost and no two holders may overlap.
TEST(ManyProcesses, HoldersNeverOverlapAndNoCountIsLost) {
  const int kProcesses = 4;
  const int kThreads = 4;
  const int kRounds = 1000;
  LockStation station;
  std::string blockName = "qel_dev lock test counters " + std::to_string(GetCurrentProcessId());
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      sizeof(LoadCounters), blockName.c_str());
  ASSERT_NE(mapping, nullptr);
  auto* counters = static_cast<LoadCounters*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(counters, nullptr);

  std::vector<std::unique_ptr<ChildProcess>> workers;
  for (int p = 0; p < kProcesses; ++p) {
    workers.push_back(std::make_unique<ChildProcess>(
        station.Probe(),
        std::vector<std::string>{"load", blockName, std::to_string(kThreads),
                                 std::to_string(kRounds)},
        station.Path()));
  }
  for (auto& worker : workers) ExpectTranscript(worker->Wait(60000), "done\n");

  EXPECT_EQ(counters->errors, 0);
  EXPECT_EQ(counters->overlaps, 0);
  EXPECT_EQ(counters->counter, kProcesses * kThreads * kRounds);
  UnmapViewOfFile(counters);
  CloseHandle(mapping);
}

}  // namespace
