// qelstation load, verify, report and update, each in a fresh process on a station
// folder of its own whose plug-ins start in the released folder only.
#include <gtest/gtest.h>

#include <ostream>

#include "ToolStation.h"

using testing_support::BinDirectory;
using testing_support::ChildResult;
using testing_support::ExpectLines;
using testing_support::FileExists;
using testing_support::HasLine;
using testing_support::PluginFixture;
using testing_support::ReleasedStation;
using testing_support::ToolStation;

namespace {

// Starts qelstation as a child process on a prepared station folder and checks its exit code and
// printed lines. Each test builds a ReleasedStation from a name and the text of the controller
// list, adds, swaps or deletes files in it, then calls Run with the command's arguments. In these
// tests exit code 0 goes with a clean result, 1 with a warning, 2 with an error and 64 with a
// wrong command line. Runs in one test share the folder, so what an earlier run left there is part
// of the next one's input.
TEST(LoadCommand, RunsTheStationSequenceCopyingThePluginsOnFirstUse) {
  ReleasedStation station("load-normal", "mockctl.dll\n");
  ChildResult result = station.Run({"load"});
  EXPECT_EQ(result.exitCode, 0u) << result.output;
  // Keeps its trailing backslash, so file names are appended to it directly below.
  const std::string local = station / "Local\\";
  // The test names only the controller library, through the list. The device library's name first
  // shows up under ID_Device, and the version check and the load after it work with that name.
  const std::vector<std::string> lines = {
      "LoadControllerLibrary (from the controller list file): no error",
      "  version check: (none)",
      "  copied mockctl.dll from the released folder into " + local + ": its first use on this station",
      "  controller library: " + local + "mockctl.dll",
      "ID_Device: no error",
      "  device library entry: 'mockdev.dll'",
      "VerifyDeviceSpecificDllVersion('mockdev.dll'): no error",
      "  copied mockdev.dll from the released folder into " + local + ": its first use on this station",
      "LoadDeviceLibrary('mockdev.dll'): no error",
      "  LibraryInitilize wrote:",
      "  device library: " + local + "mockdev.dll",
      "unloaded the plug-ins, device-specific library first: done",
  };
  ExpectLines(result, lines);
  // The files are looked for on disk too, as the printed "copied" lines alone would not prove the
  // copy.
  EXPECT_TRUE(FileExists(local + "mockctl.dll"));
  EXPECT_TRUE(FileExists(local + "mockdev.dll"));

  // Must be the second run: it relies on the local copies that the first one made. The entry on
  // the command line is used instead of the list file, and the call is printed with the whole
  // entry, options after the bar included.
  ChildResult again = station.Run({"load", "mockctl.dll|port=3"});
  EXPECT_EQ(again.exitCode, 0u) << again.output;
  EXPECT_TRUE(HasLine(again, "LoadControllerLibrary('mockctl.dll|port=3'): no error")) << again.output;
  EXPECT_EQ(again.output.find("copied"), std::string::npos) << "the local copies are there now";
}

// What load says when the station cannot start, by kind of bad input.
struct BadStation {
  // Given to the station and, with its dashes changed, to GoogleTest as the test's name, so two
  // rows may not share one.
  const char* name;
  const char* configuration;  // a station-fixtures or config-fixtures folder, or ""
  const char* controllerList;  // nullptr: no list file
  std::vector<std::string> arguments;
  const char* line;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadStation. Without it a failing row would be shown as the raw bytes of the struct.
void PrintTo(const BadStation& bad, std::ostream* out) { *out << bad.name; }

class LoadFails : public ::testing::TestWithParam<BadStation> {};

TEST_P(LoadFails, WithTheLibrariesErrorAndExitCode2) {
  const BadStation& bad = GetParam();
  // A null pointer must not reach a std::string, so an empty text stands in for it and the list
  // file is deleted afterwards. No list and a blank list are different cases: error 7 against
  // error 15.
  ReleasedStation station(bad.name, bad.controllerList == nullptr ? "" : bad.controllerList);
  if (bad.controllerList == nullptr) DeleteFileA((station / "controllers.txt").c_str());
  // Goes through std::string to compare the text and not two pointers. The relative configuration
  // keeps the station's own qel_dev.rsc, "" only deletes it, and another value puts that fixture's
  // file in its place.
  if (std::string(bad.configuration) != testing_support::kRelativeConfiguration) {
    DeleteFileA((station / "qel_dev.rsc").c_str());
    if (*bad.configuration != '\0') station.Copy(BinDirectory() + bad.configuration + "\\qel_dev.rsc");
  }
  // Released for each row, though it matters just to those whose list or argument names
  // failing.dll.
  station.Release(PluginFixture("verify_fails"), "failing.dll");
  ChildResult result = station.Run(bad.arguments);
  EXPECT_EQ(result.exitCode, 2u) << result.output;
  EXPECT_TRUE(HasLine(result, bad.line)) << result.output;
}

// Rows that pass an entry keep a good controller list, so the error can only come from the entry.
// The same failing.dll is reported as error -1223 when it comes from the list and as 5002 when
// named on the command line.
INSTANTIATE_TEST_SUITE_P(
    BadInput, LoadFails,
    ::testing::Values(
        BadStation{"load-no-rsc", "", "mockctl.dll\n", {"load"},
                   "reading qel_dev.rsc: error 13: Resource File 'qel_dev.rsc' Not Found"},
        BadStation{"load-missing-value", "config-fixtures\\empty_required", "mockctl.dll\n", {"load"},
                   "reading qel_dev.rsc: error 15: 'PROFILE_PATH' Resource not found in file 'qel_dev.rsc'"},
        BadStation{"load-no-list", testing_support::kRelativeConfiguration, nullptr, {"load"},
                   "LoadControllerLibrary (from the controller list file): error 7: Unable to open Controller "
                   "List File"},
        BadStation{"load-empty-list", testing_support::kRelativeConfiguration, "\n  \n", {"load"},
                   "LoadControllerLibrary (from the controller list file): error 15: Verify Controller DLL "
                   "Version - No Controller DLL is Loaded"},
        BadStation{"load-failing-list", testing_support::kRelativeConfiguration, "failing.dll\n", {"load"},
                   "LoadControllerLibrary (from the controller list file): error -1223: Unable to Communicate "
                   "with Controller"},
        BadStation{"load-failing-entry", testing_support::kRelativeConfiguration, "mockctl.dll\n", {"load", "failing.dll"},
                   "LoadControllerLibrary('failing.dll'): error 5002: Fixture Controller Not Connected"},
        BadStation{"load-absent-entry", testing_support::kRelativeConfiguration, "mockctl.dll\n", {"load", "absent.dll"},
                   "LoadControllerLibrary('absent.dll'): error 14: Error Loading Controller Library "
                   "'absent.dll'"}),
    [](const ::testing::TestParamInfo<BadStation>& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter's name:
      // "load-no-rsc" becomes "load_no_rsc".
      std::string name = info.param.name;
      for (char& c : name) c = c == '-' ? '_' : c;
      return name;
    });

TEST(VerifyCommand, ShowsEachChecksShortMessageAndLongText) {
  ReleasedStation station("verify-conflict", "mockctl.dll\n");
  // With a local copy already there it is no first use, so the older library stays and differs
  // from the released one.
  station.Copy(BinDirectory() + "mockdev.dll", "Local\\mockdev.dll");  // 1.0.0.0 locally
  station.Release(PluginFixture("v1001"), "mockdev.dll");               // 1.0.0.1 released
  ChildResult result = station.Run({"verify"});
  // A version conflict is a warning: the sequence still runs to the unload line, and the exit code
  // is 1 and not 2.
  EXPECT_EQ(result.exitCode, 1u) << result.output;
  // Spacing is part of the expected text: the long text has two spaces before "Version Conflict!"
  // where the short message has one, and the local version's line ends in a space.
  const std::vector<std::string> lines = {
      "VerifyCommonDeviceDllVersion: no error",
      "LoadControllerLibrary (from the controller list file): no error",
      "VerifyDeviceSpecificDllVersion('mockdev.dll'): warning 2: Device Specific Library 'mockdev.dll' "
      "Version Conflict!",
      "    Warning!!!     Device Specific Library 'mockdev.dll'  Version Conflict!",
      "    Released Library Version = '1, 0, 0, 1'",
      "    Local Library Version = '1, 0, 0, 0' ",
      "unloaded the plug-ins, device-specific library first: done",
  };
  ExpectLines(result, lines);
}

TEST(VerifyCommand, WithoutAReleasedQelDevTheCommonCheckWarns) {
  ReleasedStation station("verify-no-released", "mockctl.dll\n");
  // Only the released copy goes. A comparison that cannot be made counts as a warning, with
  // 'Unknown' in place of the released version.
  DeleteFileA((station / "Released\\qel_dev.dll").c_str());
  ChildResult result = station.Run({"verify"});
  EXPECT_EQ(result.exitCode, 1u) << result.output;
  EXPECT_TRUE(HasLine(result, "VerifyCommonDeviceDllVersion: warning 1: Unable to Verify Version of 'qel_dev.dll'"))
      << result.output;
  EXPECT_TRUE(HasLine(result, "    Released Library Version = 'Unknown'")) << result.output;
}

// A controller built with a later kit: verify says what the station's qel_dev.dll lacks
// and leaves the sequence out, where loading it would abort at its first call.
TEST(VerifyCommand, NamesWhatAControllerNeedsOfANewerQelDev) {
  // The entry carries options after the bar, while the message must name just the file,
  // Released\future.dll.
  ReleasedStation station("verify-newer-qel-dev", "future.dll|port=3\n");
  station.Release(BinDirectory() + "station-fixtures\\odd_future.dll", "future.dll");
  ChildResult result = station.Run({"verify"});
  EXPECT_EQ(result.exitCode, 2u) << result.output;
  // QEL_TREE_VERSION is joined to the literals around it at compile time, so the expected text
  // follows the tree's version. Only the station's path is added at run time.
  ExpectLines(result, {"VerifyCommonDeviceDllVersion: no error",
                       "  Released\\future.dll imports 1 function from qel_dev.dll that the station's qel_dev.dll "
                       QEL_TREE_VERSION " (" + (station / "qel_dev.dll") +
                           ") does not export, so a station with it cannot load the plug-in: "
                           "TString::Reserve(unsigned int) [_ZN7TString7ReserveEj] (in no qel_dev.dll up to "
                           QEL_TREE_VERSION "); it needs a qel_dev.dll newer than " QEL_TREE_VERSION,
                       "the station sequence is left out: the station's qel_dev.dll cannot serve the controller "
                       "library"});
  // Exit code 2 would also fit a load that was tried and failed, so the missing call line is what
  // shows that the sequence never began.
  EXPECT_EQ(result.output.find("LoadControllerLibrary"), std::string::npos) << result.output;
}

TEST(ReportCommand, ShowsTheVersionReportWithAndWithoutThePlugins) {
  ReleasedStation station("report", "mockctl.dll\n");
  ChildResult plain = station.Run({"report"});
  EXPECT_EQ(plain.exitCode, 0u) << plain.output;
  EXPECT_TRUE(HasLine(plain, "version report:")) << plain.output;
  EXPECT_TRUE(HasLine(plain, "    Library = 'qel_dev.dll', Version = '" QEL_TREE_VERSION_TEXT "'")) << plain.output;
  EXPECT_TRUE(HasLine(plain, "    Released DLL Path = 'Released\\'")) << plain.output;
  // The station's list does name mockctl.dll, so its absence here shows that a plain report loads
  // no plug-in.
  EXPECT_EQ(plain.output.find("mockctl"), std::string::npos) << plain.output;

  ChildResult loaded = station.Run({"report", "--load", "mockctl.dll|port=3"});
  EXPECT_EQ(loaded.exitCode, 0u) << loaded.output;
  EXPECT_TRUE(HasLine(loaded, "    Library = 'mockctl.dll', Version = '1, 0, 0, 0'")) << loaded.output;
  // The controller's text has no line feed, so the next library's line runs on.
  EXPECT_TRUE(HasLine(loaded, "    Controller Options = port=3Library = 'mockdev.dll', Version = '1, 0, 0, 0'"))
      << loaded.output;

  // The same entry without --load is a mistake in the command line, told apart from a station
  // error by 64.
  ChildResult usage = station.Run({"report", "mockctl.dll"});
  EXPECT_EQ(usage.exitCode, 64u) << usage.output;
  EXPECT_NE(usage.output.find("qelstation: an ENTRY goes with --load"), std::string::npos) << usage.output;
}

TEST(UpdateCommand, CopiesTheReleasedLibraryOrSaysWhyNot) {
  ReleasedStation station("update", "mockctl.dll\n");
  ChildResult copied = station.Run({"update", "mockdev.dll"});
  EXPECT_EQ(copied.exitCode, 0u) << copied.output;
  EXPECT_TRUE(HasLine(copied, "UpdateLocalDLL('mockdev.dll'): no error")) << copied.output;
  EXPECT_TRUE(HasLine(copied, "  local copy: " + (station / "Local\\mockdev.dll"))) << copied.output;
  // No load has run on this station, so the file can only have come from the update.
  EXPECT_TRUE(FileExists(station / "Local\\mockdev.dll"));

  // This name is in neither folder. Update reports it as error 13, where load reports a library it
  // cannot find as error 14.
  ChildResult missing = station.Run({"update", "absent.dll"});
  EXPECT_EQ(missing.exitCode, 2u) << missing.output;
  EXPECT_TRUE(HasLine(missing, "UpdateLocalDLL('absent.dll'): error 13: DLL 'absent.dll' was Not Found or is Invalid"))
      << missing.output;
}

}  // namespace
