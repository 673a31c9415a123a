// The local copy as no fault can leave it: a broken copy (cut short, or no module at all)
// is copied again from a valid released copy and the result says so, a whole module is
// kept, and processes side by side on first use each load a whole copy.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "PluginStation.h"
#include "Thread.h"

namespace {

using plugin_tests::FixtureDirectory;
using plugin_tests::LinesContaining;
using plugin_tests::NoError;
using plugin_tests::PluginStation;
using plugin_tests::StepResult;

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What a copy cut short leaves: the first part of the fixture under the library's name.
void WriteCutCopy(const std::string& fixture, const std::string& path, double part) {
  std::string bytes = FileBytes(FixtureDirectory() + fixture + ".dll");
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), std::streamsize(double(bytes.size()) * part));
}

std::string Repaired(const char* file) {
  return std::string("Local Library '") + file +
         "' was incomplete and has been copied again from the Released folder\\n";
}

struct BrokenCopyCase {
  const char* label;
  double part;  // of the fixture's bytes; 0: a file that is no module at all
};
void PrintTo(const BrokenCopyCase& c, std::ostream* out) { *out << c.label; }

class BrokenLocalCopyTest : public testing::TestWithParam<BrokenCopyCase> {
 protected:
  void Break(PluginStation& station, const std::string& name) {
    if (GetParam().part == 0) {
      station.Local("not_module.dat", name);
    } else {
      WriteCutCopy("plain", station.LocalPath(name), GetParam().part);
    }
  }
};

TEST_P(BrokenLocalCopyTest, IsCopiedAgainWhenLoadedAndTheResultSaysSo) {
  PluginStation station("broken-controller");
  station.Released("v1001", "ctl.dll");
  Break(station, "ctl.dll");
  std::string output = station.Run({"load:ctl.dll", "names"});
  EXPECT_EQ("'" + Repaired("ctl.dll") + "' " + NoError, StepResult(output, "load:ctl.dll"));
  EXPECT_EQ(std::string("'ctl.dll ' ") + NoError, StepResult(output, "names"));
  EXPECT_EQ(FileBytes(FixtureDirectory() + "v1001.dll"), FileBytes(station.LocalPath("ctl.dll")));
}

TEST_P(BrokenLocalCopyTest, IsCopiedAgainWhenTheDeviceLibraryIsVerified) {
  PluginStation station("broken-device");
  station.Released("v1001", "dev.dll");
  Break(station, "dev.dll");
  std::string output = station.Run({"verifydev:dev.dll", "verifydev:dev.dll"});
  std::vector<std::string> lines = LinesContaining(output, "verifydev:dev.dll -> ");
  ASSERT_EQ(2u, lines.size()) << output;
  EXPECT_EQ("verifydev:dev.dll -> '" + Repaired("dev.dll") + "' " + NoError, lines[0]);
  EXPECT_EQ(std::string("verifydev:dev.dll -> '' ") + NoError, lines[1]) << "copied only once";
}

TEST_P(BrokenLocalCopyTest, WithoutAValidReleasedCopyStaysAsItIs) {
  PluginStation station("broken-unreleased");
  station.Released("unversioned", "ctl.dll");
  Break(station, "ctl.dll");
  std::string before = FileBytes(station.LocalPath("ctl.dll"));
  std::string output = station.Run({"load:ctl.dll"});
  EXPECT_EQ("'' status=1 code=14 source='Error Loading Controller Library 'ctl.dll''",
            StepResult(output, "load:ctl.dll"));
  EXPECT_EQ(before, FileBytes(station.LocalPath("ctl.dll")));
}

INSTANTIATE_TEST_SUITE_P(Copies, BrokenLocalCopyTest,
                         testing::Values(BrokenCopyCase{"HalfAModule", 0.5},
                                         BrokenCopyCase{"OnlyTheHeaders", 0.1},
                                         BrokenCopyCase{"NoModuleAtAll", 0}),
                         [](const testing::TestParamInfo<BrokenCopyCase>& info) {
                           return std::string(info.param.label);
                         });

// It may be a build someone put there on purpose: reported, never replaced.
TEST(LocalCopy, AWholeModuleWithoutVersionInformationStaysError15) {
  PluginStation station("whole-unversioned");
  station.Local("unversioned", "dev.dll");
  station.Released("plain", "dev.dll");
  std::string output = station.Run({"verifydev:dev.dll"});
  EXPECT_EQ("'' status=1 code=15 source='Unable to read Local Library Version Information for "
            "'dev.dll'\\n'",
            StepResult(output, "verifydev:dev.dll"));
  EXPECT_EQ(FileBytes(FixtureDirectory() + "unversioned.dll"), FileBytes(station.LocalPath("dev.dll")));
}

TEST(LocalCopy, AnUpdateLeavesNoTemporaryFileBehind) {
  PluginStation station("update-no-leftovers");
  station.Local("plain", "lib.dll");
  station.Released("v1001", "lib.dll");
  std::string output = station.Run({"update:lib.dll"});
  EXPECT_EQ(std::string("'' ") + NoError, StepResult(output, "update:lib.dll"));
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(station.LocalPath("*.tmp").c_str(), &found);
  EXPECT_EQ(INVALID_HANDLE_VALUE, search) << found.cFileName;
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

// A process killed in the middle of its updates (the probe replaces a 2 MiB library
// again and again until it is killed): the local copy is always a whole release and
// the next load needs no hand repair. Only the killed copy's temporary file stays.
TEST(LocalCopy, AProcessKilledDuringAnUpdateLeavesAWholeCopy) {
  PluginStation station("killed-update");
  station.Released("large", "big.dll");
  station.Local("large", "big.dll");
  const std::vector<std::string> updates(200, "update:big.dll");
  for (int round = 0; round < 8; ++round) {
    {
      testing_support::ChildProcess probe(station.Program(), updates, station.Path());
      ASSERT_TRUE(probe.WaitForOutput("update:big.dll -> ", 60000));
      Sleep(DWORD(7 * round));
    }  // killed here, most likely inside a copy
    std::string output = station.Run({"load:big.dll"});
    EXPECT_EQ(std::string("'' ") + NoError, StepResult(output, "load:big.dll")) << "round " << round;
    EXPECT_EQ(FileBytes(FixtureDirectory() + "large.dll"), FileBytes(station.LocalPath("big.dll")))
        << "round " << round;
  }
}

// --- First use by processes side by side ----------------------------------------------

int EnvironmentNumber(const char* name, int otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && std::atoi(value) > 0 ? std::atoi(value) : otherwise;
}

// Probes start each batch of rounds together (a named event) on an empty local folder;
// each round is the first use of another 2 MiB library, which the probes copy at once.
// Meanwhile the released copies are replaced again and again (by rename, as a release
// would be). No load may fail; between batches the local folder is emptied again.
// The long form, 8 x 300 rounds, is run by hand (about 20 s alone), with
// QEL_FIRST_USE_BATCHES=30 in the environment of build/wine-run build/bin/plugin_tests.exe
// --gtest_filter=LocalCopy.ProcessesSideBySideOnFirstUseEachLoadAWholeCopy
TEST(LocalCopy, ProcessesSideBySideOnFirstUseEachLoadAWholeCopy) {
  const int kProcesses = 8, kRoundsPerBatch = 10;
  const int batches = EnvironmentNumber("QEL_FIRST_USE_BATCHES", 2);
  PluginStation station("first-use");
  for (int k = 0; k < kRoundsPerBatch; ++k) station.Released("large", "big" + std::to_string(k) + ".dll");
  station.ControllerList("");

  const std::string tag = std::to_string(GetCurrentProcessId());
  std::vector<HANDLE> events;
  std::vector<std::string> steps;
  for (int b = 0; b < batches; ++b) {
    std::string name = "qel-first-use-" + tag + "-" + std::to_string(b);
    events.push_back(CreateEventA(nullptr, TRUE, FALSE, name.c_str()));
    steps.push_back("wait:" + name);
    for (int k = 0; k < kRoundsPerBatch; ++k) steps.push_back("load:big" + std::to_string(k) + ".dll");
    steps.push_back("load:");  // the list is empty: unloads, so the folder can be emptied
    steps.push_back("mark:batch-done-" + std::to_string(b));
  }
  std::vector<std::unique_ptr<testing_support::ChildProcess>> probes;
  for (int p = 0; p < kProcesses; ++p) {
    probes.emplace_back(new testing_support::ChildProcess(station.Program(), steps, station.Path()));
    ASSERT_TRUE(probes.back()->Started());
  }

  // Releases replaced meanwhile: alternately the two builds, each put in place by rename.
  struct Releaser {
    std::atomic<bool> on{true};
    qel::Thread thread;
    ~Releaser() { Stop(); }
    void Stop() {
      on = false;
      if (thread.Joinable()) thread.Join();
    }
  } releaser;
  releaser.thread = qel::Thread([&] {
    for (int i = 0; releaser.on; ++i) {
      std::string released = station.ReleasedPath("big" + std::to_string(i % kRoundsPerBatch) + ".dll");
      std::string next = station.ReleasedPath("next.tmp");
      CopyFileA((FixtureDirectory() + (i % 2 ? "large_v2.dll" : "large.dll")).c_str(), next.c_str(), FALSE);
      MoveFileExA(next.c_str(), released.c_str(), MOVEFILE_REPLACE_EXISTING);
      Sleep(5);
    }
  });

  int failed = 0, rounds = 0;
  for (int b = 0; b < batches; ++b) {
    for (auto& probe : probes)
      ASSERT_TRUE(probe->WaitForOutput("waiting for qel-first-use-" + tag + "-" + std::to_string(b), 60000));
    SetEvent(events[size_t(b)]);
    if (b + 1 == batches) break;  // the probes end now; Wait collects the rest
    std::string done = "mark:batch-done-" + std::to_string(b) + " ->";
    for (auto& probe : probes) {
      if (!probe->WaitForOutput(done, 120000)) {
        FAIL() << "a probe stopped in batch " << b << ":\n" << probe->Wait().output;
      }
    }
    for (int k = 0; k < kRoundsPerBatch; ++k) DeleteFileA(station.LocalPath("big" + std::to_string(k) + ".dll").c_str());
  }
  releaser.Stop();
  for (auto& probe : probes) {
    testing_support::ChildResult result = probe->Wait();
    EXPECT_TRUE(result.finished);
    for (const std::string& line : LinesContaining(result.output, "load:big")) {
      ++rounds;
      if (line.find("status=0") == std::string::npos) {
        ++failed;
        ADD_FAILURE() << line;
      }
    }
  }
  for (HANDLE event : events) CloseHandle(event);
  RecordProperty("rounds", rounds);
  RecordProperty("failed", failed);
  std::printf("first use: %d processes, %d rounds in all, %d failed\n", kProcesses, rounds, failed);
  EXPECT_EQ(kProcesses * batches * kRoundsPerBatch, rounds);
}

}  // namespace
