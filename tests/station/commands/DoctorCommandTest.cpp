// qelstation doctor, in fresh processes on station folders of their own: a broken station
// mended by nothing but the fixes doctor prints, run as printed; what it names without a
// fix; and the lock's holder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ToolStation.h"

using testing_support::BinDirectory;
using testing_support::ChildProcess;
using testing_support::ChildResult;
using testing_support::HasLine;
using testing_support::Lines;
using testing_support::PluginFixture;
using testing_support::ReleasedStation;
using testing_support::StationFolder;
using testing_support::ToolStation;

namespace {

const char kFixPrefix[] = "    fix: ";

std::vector<std::string> PrintedFixes(const ChildResult& result) {
  std::vector<std::string> fixes;
  for (const std::string& line : Lines(result.output)) {
    if (line.rfind(kFixPrefix, 0) == 0) fixes.push_back(line.substr(sizeof kFixPrefix - 1));
  }
  return fixes;
}

// A command line typed at a prompt in folder, with the station's tool on the PATH.
ChildResult Typed(const std::string& line, const std::string& folder, const std::string& toolFolder) {
  char path[4096] = "";
  GetEnvironmentVariableA("PATH", path, sizeof path);
  SetEnvironmentVariableA("PATH", (toolFolder + ";" + path).c_str());
  ChildResult result = testing_support::RunChild("C:\\windows\\system32\\cmd.exe", {"/c", line}, folder);
  SetEnvironmentVariableA("PATH", path);
  return result;
}

TEST(DoctorCommand, APrintedFixRunAsPrintedFromElsewhereMendsTheStationUntilItIsClean) {
  // Used from another folder, every relative value lies wrong; FIRMWARE_PATH lacks its
  // backslash; both plug-ins have newer released copies than their local ones.
  ReleasedStation station("doctor-mended", "mockctl.dll|port=3\n");
  station.Copy(BinDirectory() + "station-fixtures\\no_backslash\\qel_dev.rsc");
  station.Copy(BinDirectory() + "mockctl.dll", "Local\\mockctl.dll");
  station.Copy(BinDirectory() + "mockdev.dll", "Local\\mockdev.dll");
  station.Release(PluginFixture("v1001"), "mockctl.dll");
  station.Release(PluginFixture("v1001"), "mockdev.dll");
  StationFolder elsewhere("doctor-elsewhere");
  const std::string tool = station.Path().substr(0, station.Path().size() - 1);
  const std::vector<std::string> doctor = {"--station", tool, "doctor"};

  ChildResult first = testing_support::RunChild(station / "qelstation.exe", doctor, elsewhere.Path());
  EXPECT_EQ(first.exitCode, 1u) << first.output;
  EXPECT_TRUE(HasLine(first, "    fix: qelstation --station " + tool + " rsc set FIRMWARE_PATH " +
                                 (station / "Firmware\\")))
      << first.output;
  ChildResult last = first;
  for (int round = 0; round < 3 && !PrintedFixes(last).empty(); ++round) {
    for (const std::string& fix : PrintedFixes(last)) {
      ChildResult fixed = Typed(fix, elsewhere.Path(), tool);
      EXPECT_LE(fixed.exitCode, 1u) << fix << "\n" << fixed.output;
    }
    last = testing_support::RunChild(station / "qelstation.exe", doctor, elsewhere.Path());
  }
  EXPECT_EQ(last.exitCode, 0u) << last.output;
  EXPECT_TRUE(HasLine(last, "  ok: mockdev.dll: local and released copies are both 1.0.0.1")) << last.output;
  EXPECT_EQ(Lines(last.output).back().rfind("doctor: clean, ", 0), 0u) << last.output;

  // The same verdict for a script, each finding's level in the document.
  ChildResult json = station.Run({"doctor", "--json"});
  EXPECT_EQ(json.exitCode, 0u) << json.output;
  EXPECT_EQ(json.output.find("\"warning\""), std::string::npos) << json.output;
  EXPECT_EQ(json.output.find("\"failure\""), std::string::npos) << json.output;
}

TEST(DoctorCommand, NamesWhatNoCommandOfTheToolFixesWithoutAFix) {
  struct Case {
    const char* name;
    void (*breakIt)(ReleasedStation&);
    unsigned exitCode;
    std::string line;
  } cases[] = {
      {"doctor-no-rsc", [](ReleasedStation& s) { DeleteFileA((s / "qel_dev.rsc").c_str()); }, 2,
       "  failure: qel_dev.rsc: error 13: Resource File 'qel_dev.rsc' Not Found"},
      {"doctor-no-profiles", [](ReleasedStation& s) { RemoveDirectoryA((s / "Profiles").c_str()); }, 1,
       "  warning: PROFILE_PATH: the folder 'Profiles\\' is missing"},
      {"doctor-absent-entry", [](ReleasedStation& s) { s.Write("controllers.txt", "mockctl.dll\nabsent.dll\n"); }, 2,
       "  failure: controller list: entry 2 'absent.dll' names 'absent.dll', which is neither in the released "
       "folder nor in the local folder"},
      {"doctor-local-newer",
       [](ReleasedStation& s) { s.Copy(PluginFixture("v1001"), "Local\\mockdev.dll"); }, 1,
       "  warning: mockdev.dll: the local copy is newer than the released one: release it, or put the released "
       "(older) copy back"},
      {"doctor-pre-release", [](ReleasedStation& s) { s.Copy(PluginFixture("pre"), "Local\\mockctl.dll"); }, 1,
       "  warning: mockctl.dll: the local copy 1.0.0.0 is a pre-release or other special build: every version "
       "check warns (3); release a final build"},
  };
  for (const Case& c : cases) {
    ReleasedStation station(c.name, "mockctl.dll\n");
    c.breakIt(station);
    ChildResult result = station.Run({"doctor"});
    EXPECT_EQ(result.exitCode, c.exitCode) << c.name << "\n" << result.output;
    EXPECT_TRUE(HasLine(result, c.line)) << c.name << "\n" << result.output;
    for (const std::string& line : Lines(result.output)) {
      // The fix of a local copy newer than the released one puts the older one back.
      if (line.rfind(kFixPrefix, 0) == 0) {
        EXPECT_EQ(line, "    fix: qelstation update mockdev.dll") << c.name;
      }
    }
  }
}

TEST(DoctorCommand, NamesTheLockHolderAndOneThatEndedWhileHoldingIt) {
  ReleasedStation station("doctor-lock", "mockctl.dll\n");
  // Kept open here, the shared block outlives the holder that is killed below, as it does
  // on a station where other LabVIEW processes keep qel_dev loaded.
  HANDLE block = nullptr;
  {
    ChildProcess holder(station / "qelstation.exe", {"lock", "--hold", "60"}, station.Path());
    ASSERT_TRUE(holder.WaitForOutput("holding the lock for 60 s", 60000)) << holder.OutputSoFar();
    block = OpenFileMappingA(FILE_MAP_READ, FALSE, "QEL_DEV Mem");
    ASSERT_NE(block, nullptr);
    ChildResult held = station.Run({"doctor"});
    EXPECT_EQ(held.exitCode, 0u) << held.output;
    EXPECT_NE(held.output.find("  note: lock: held by process " + std::to_string(holder.Id()) + " ("),
              std::string::npos)
        << held.output;
  }  // the holder is killed
  ChildResult ended = station.Run({"doctor"});
  EXPECT_EQ(ended.exitCode, 1u) << ended.output;
  EXPECT_NE(ended.output.find(", which ended without letting go; taking the lock once clears it"), std::string::npos)
      << ended.output;
  EXPECT_TRUE(HasLine(ended, "    fix: qelstation lock")) << ended.output;
  ChildResult fixed = station.Run({"lock"});
  EXPECT_LE(fixed.exitCode, 1u) << fixed.output;
  ChildResult free = station.Run({"doctor"});
  EXPECT_TRUE(HasLine(free, "  ok: lock: free")) << free.output;
  CloseHandle(block);
}

}  // namespace
