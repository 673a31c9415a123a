// Loading and starting the device-specific library, and its version check's local copy.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PluginStation.h"

namespace {

using plugin_tests::FixtureCalls;
using plugin_tests::PluginStation;
using plugin_tests::StepResult;
using plugin_tests::NoError;
using Calls = std::vector<std::string>;

// Loading a device library needs a controller first. No load step runs here, so the call must stop
// with code 14.
TEST(LoadDeviceLibrary, NeedsALoadedControllerButUnloadsFirst) {
  PluginStation station("device-no-controller");
  // The file is present locally, so a missing library can't explain the failure. That matters
  // because a missing file also gives code 14, and only the source text tells the two apart.
  station.Local("plain", "dev.dll");
  std::string output = station.Run({"loaddev:dev.dll"});
  EXPECT_EQ("'' status=1 code=14 source='Load Device Library - Can not load Device Library "
            "without Controller Library Already Loaded'",
            StepResult(output, "loaddev:dev.dll"));
}

TEST(LoadDeviceLibrary, AnEmptyNameOnlyUnloads) {
  PluginStation station("device-empty");
  station.Local("plain", "ctl.dll");
  station.Local("plain", "dev.dll");
  std::string output = station.Run({"load:ctl.dll", "loaddev:dev.dll", "loaddev:", "names"});
  EXPECT_EQ(std::string("'' ") + NoError, StepResult(output, "loaddev:"));
  // Being the last recorded call, LibraryExit also proves that the controller's exit did not run.
  EXPECT_EQ("[dev.dll] LibraryExit", FixtureCalls(output).back());
  // The space before the closing quote separates the controller's name from a device name that is
  // now empty.
  EXPECT_EQ(std::string("'ctl.dll ' ") + NoError, StepResult(output, "names"));
}

TEST(LoadDeviceLibrary, HandsTheTrimmedOptionsAndIgnoresTheEntrysFolder) {
  PluginStation station("device-entry");
  station.Local("plain", "ctl.dll");
  station.Local("plain", "dev.dll");
  // Only the first bar separates name from options: " unit=7 | x " arrives as "unit=7 | x", with
  // its outer blanks gone and the second bar kept.
  std::string entry = "loaddev: C:\\else\\dev.dll | unit=7 | x ";
  std::string output = station.Run({"load:ctl.dll", entry, "names"});
  EXPECT_EQ(std::string("'Fixture Device Started' ") + NoError, StepResult(output, entry));
  EXPECT_EQ("[dev.dll] LibraryInitilize options='unit=7 | x' reserved=0", FixtureCalls(output).back());
  EXPECT_EQ(std::string("'ctl.dll dev.dll' ") + NoError, StepResult(output, "names"));
}

TEST(LoadDeviceLibrary, DoesNotCopyFromTheReleasedFolder) {
  PluginStation station("device-released-only");
  station.Local("plain", "ctl.dll");
  // The library exists only in the released folder. Loading must fail rather than fetch it,
  // whereas the version check below does copy it.
  station.Released("plain", "dev.dll");
  std::string output = station.Run({"load:ctl.dll", "loaddev:dev.dll"});
  EXPECT_EQ("'' status=1 code=14 source='Error Loading Device Library 'dev.dll''",
            StepResult(output, "loaddev:dev.dll"));
}

// A device library that fails to start is released again without LibraryExit; the text
// it wrote is still returned.
using StartCase = plugin_tests::FailedStartCase;

class FailedDeviceStartTest : public testing::TestWithParam<StartCase> {};

TEST_P(FailedDeviceStartTest, LeavesTheErrorAndNoDeviceLoaded) {
  const StartCase& c = GetParam();
  PluginStation station(std::string("device-") + c.fixture);
  station.Local("plain", "ctl.dll");
  // Each variant is installed under the same name, so the step texts and call prefixes stay equal
  // across cases.
  station.Local(c.fixture, "dev.dll");
  std::string output = station.Run({"load:ctl.dll", "loaddev:dev.dll|o", "names", "module:dev.dll"});
  EXPECT_EQ(c.expected, StepResult(output, "loaddev:dev.dll|o"));
  Calls calls = FixtureCalls(output);
  // The first two recorded calls come from loading the controller and are skipped; at least two
  // must exist for this range to be valid. Comparing all the rest also catches an unwanted
  // LibraryExit.
  EXPECT_EQ(c.calls, Calls(calls.begin() + 2, calls.end()));
  EXPECT_EQ(std::string("'ctl.dll ' ") + NoError, StepResult(output, "names"));
  // Checked apart from the names, since a library could be forgotten by name yet still sit in the
  // process.
  EXPECT_EQ(std::string("'absent' ") + NoError, StepResult(output, "module:dev.dll"));
}

// A missing entry point yields code 12 and no recorded call, while a failing one passes on the
// plug-in's own code 5001 and text. The fixture names double as test name suffixes, so they may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Devices, FailedDeviceStartTest,
    testing::Values(
        StartCase{"no_initialize",
                  "'' status=1 code=12 source='Device Function 'LibraryInitilize' Not Found in "
                  "Device DLL'",
                  {}},
        StartCase{"initialize_fails",
                  "'Fixture Device Half Started' status=1 code=5001 source='Fixture Device "
                  "Failed To Start'",
                  {"[dev.dll] LibraryInitilize options='o' reserved=0"}}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.fixture); });

TEST(VerifyDeviceSpecificDllVersion, CopiesAReleasedOnlyLibraryThenCompares) {
  PluginStation station("verifydev-copy");
  station.Released("plain", "dev.dll");
  // No controller is loaded, as this check does not require one.
  std::string output = station.Run({"verifydev:dev.dll|ignored options"});
  EXPECT_EQ(std::string("'' ") + NoError, StepResult(output, "verifydev:dev.dll|ignored options"));
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(station.LocalPath("dev.dll").c_str()));
}

TEST(VerifyDeviceSpecificDllVersion, ALibraryInNeitherFolderIsError13) {
  PluginStation station("verifydev-none");
  std::string output = station.Run({"verifydev:dev.dll"});
  EXPECT_EQ("'' status=1 code=13 source='Device Library 'dev.dll' Not Available'",
            StepResult(output, "verifydev:dev.dll"));
}

TEST(VerifyDeviceSpecificDllVersion, AFailedCopyKeepsTheCopysError) {
  PluginStation station("verifydev-bad-copy");
  station.Released("unversioned", "dev.dll");
  std::string output = station.Run({"verifydev:dev.dll"});
  // Code 13 is shared with the case above, so the text shows which failure was kept. The doubled
  // backslash matches a literal backslash and n in the output, not a line break.
  EXPECT_EQ("'' status=1 code=13 source='DLL 'dev.dll' was Not Found or is Invalid\\n'",
            StepResult(output, "verifydev:dev.dll"));
}

}  // namespace
