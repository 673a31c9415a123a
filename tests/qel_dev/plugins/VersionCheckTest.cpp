// The three version checks from one table of cases: each finding's code, message and long
// text for the controller, device-specific and common members, byte for byte, and how a
// warning or an error already in the cluster fares.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "PluginStation.h"

namespace {

using plugin_tests::PluginStation;
using plugin_tests::StepResult;

// Turns a row of the table into one test: it builds a station, copies the row's fixtures into it,
// and has the probe run an optional preset step followed by one check step. Member decides which
// files are placed and which step does the checking, so the paths split there and meet again at
// the run. StepResult then picks the check's line out of the probe's output, and that line is
// compared whole with the row's text. The preset has to come first, since the result depends on
// what the cluster already holds. The case without a controller stands outside the table because
// it needs no library files.
enum class Member { Controller, Device, Common };

// No pointer in a row may be null: released and preset are tested for emptiness by reading their
// first character. With Member::Common the local field is not read, so those rows leave it empty.
struct CheckCase {
  // Used twice, in the station's name and as the test's name suffix. GoogleTest wants suffixes
  // that are unique and made of letters, digits and underscores, so a label with a blank or a dash
  // would break registration.
  const char* label;
  Member member;
  const char* local;     // fixture copied to Local\lib.dll (Common: the station's qel_dev.dll)
  const char* released;  // fixture copied to Released\lib.dll (Common: qel_dev.dll); "" none
  // Passed to the probe unchanged as a step of its own. When the check leaves the cluster alone,
  // the part after the colon comes back as source='earlier' with code=99, which tells a kept entry
  // from a finding, whose codes here are 1 to 4 or 15.
  const char* preset;    // "", "preset-warning:..." or "preset-error:..."
  // Holds the returned text in quotes, then the cluster's status, code and source. A warning shows
  // as status=0 with a nonzero code, an error as status=1. Line feeds appear as a backslash and an
  // n, hence the doubled backslashes in the table.
  const char* expected;  // the probe's line for the check
  // The bits are those of a Windows version resource: 2 is pre-release, 8 private build, 32
  // special build. CommonPrivateSpecial passes 8 | 32 = 40 and expects both build names in its
  // text. Being last and defaulted, the field can be left out of rows that need no flags.
  unsigned long qelDevFlags = 0;  // Common: the station's qel_dev.dll flagged so
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CheckCase. Without it a failure would print the struct's raw bytes in place of the label.
void PrintTo(const CheckCase& c, std::ostream* out) { *out << c.label; }

class VersionCheckTest : public testing::TestWithParam<CheckCase> {};

// Traced for ControllerOverwritesWarning: plain goes to Local and v1001 to Released, both as
// lib.dll, the steps are preset-warning:earlier and load:lib.dll, and the load's line must show
// code=2 with nothing left of code 99. ControllerUnderError has the same files but an error
// preset, and there the line keeps status=1 code=99 with an empty text.
TEST_P(VersionCheckTest, ReportsTheFirstFindingWithItsMessageAndLongText) {
  const CheckCase& c = GetParam();
  PluginStation station(std::string("check-") + c.label);
  std::string step;
  // The library under check is the station's own qel_dev.dll, so nothing is copied to Local and a
  // row can only alter that file's flags, which has to happen before the probe runs.
  if (c.member == Member::Common) {
    if (c.qelDevFlags != 0) station.SetQelDevFileFlags(c.qelDevFlags);
    // An empty name leaves the Released folder without a copy. CommonNoReleasedCopy depends on
    // this to get code=1 and the released version 'Unknown'.
    if (*c.released) station.Released(c.released, "qel_dev.dll");
    step = "verifycommon";
  } else {
    // Whatever the fixture is called, its copy is named lib.dll, so the expected texts can name
    // one file while the versions and flags vary.
    station.Local(c.local, "lib.dll");
    if (*c.released) station.Released(c.released, "lib.dll");
    // A controller is checked as part of its load, so the line compared is the result of the whole
    // load. A device library gets a step that asks for the check directly.
    step = c.member == Member::Controller ? "load:lib.dll" : "verifydev:lib.dll";
  }
  std::vector<std::string> steps;
  // Put ahead of the check so that the cluster is already filled when the check starts. An empty
  // preset adds no step, and the check then starts from a cluster without an entry.
  if (*c.preset) steps.push_back(c.preset);
  steps.push_back(step);
  // The step's text is also the key by which its line is found, so the string looked up must be
  // the one that was run. The preset's own line is not compared.
  EXPECT_EQ(c.expected, StepResult(station.Run(steps), step));
}

// Messages and texts as callers compare them: the blanks after "Warning!!!", the two
// before "Version Conflict!", the missing closing quote of two warning 1 messages and
// the line feed ending the unreadable-copy errors are all part of them.
const CheckCase Cases[] = {
    // --- The controller library, as LoadControllerLibrary checks it after loading.
    {"ControllerEqual", Member::Controller, "plain", "plain", "", "'' status=0 code=0 source=''"},
    {"ControllerConflict", Member::Controller, "plain", "v1001", "",
     "'Warning!!!     Controller Library 'lib.dll'  Version Conflict!\\n\\nReleased Library "
     "Version = '1, 0, 0, 1'\\nLocal Library Version = '1, 0, 0, 0' ' status=0 code=2 "
     "source='Controller Library 'lib.dll' Version Conflict!'"},
    {"ControllerConflictWithPreReleaseReleased", Member::Controller, "plain", "v1001_pre", "",
     "'Warning!!!     Controller Library 'lib.dll'  Version Conflict!\\n\\nPre-Released Library "
     "Version = '1, 0, 0, 1'\\nLocal Library Version = '1, 0, 0, 0' ' status=0 code=2 "
     "source='Controller Library 'lib.dll' Version Conflict!'"},
    {"ControllerConflictHidesLocalFlags", Member::Controller, "private_special", "v1001", "",
     "'Warning!!!     Controller Library 'lib.dll'  Version Conflict!\\n\\nReleased Library "
     "Version = '1, 0, 0, 1'\\nLocal Library Version = '1, 0, 0, 0' (Private-Build, "
     "Special-Build)' status=0 code=2 source='Controller Library 'lib.dll' Version Conflict!'"},
    {"ControllerConflictWithForeignStrings", Member::Controller, "german", "v1001", "",
     "'Warning!!!     Controller Library 'lib.dll'  Version Conflict!\\n\\nReleased Library "
     "Version = '1, 0, 0, 1'\\nLocal Library Version = '' ' status=0 code=2 "
     "source='Controller Library 'lib.dll' Version Conflict!'"},
    {"ControllerNoReleasedCopy", Member::Controller, "pre", "", "",
     "'Warning!!!     Unable to Verify Version of Controller Library 'lib.dll'\\n\\nReleased "
     "Library Version = 'Unknown'\\nLocal Library Version = '1, 0, 0, 0' (Pre-Release)' "
     "status=0 code=1 source='Unable to Verify Version of Controller Library 'lib.dll'"},
    {"ControllerUnversionedReleasedCopy", Member::Controller, "plain", "unversioned", "",
     "'Warning!!!     Unable to Verify Version of Controller Library 'lib.dll'\\n\\nReleased "
     "Library Version = 'Unknown'\\nLocal Library Version = '1, 0, 0, 0' ' "
     "status=0 code=1 source='Unable to Verify Version of Controller Library 'lib.dll'"},
    {"ControllerUnreadableLocalCopy", Member::Controller, "unversioned", "plain", "",
     "'' status=1 code=15 source='Unable to read Local Controller Library Version Information "
     "for 'lib.dll'\\n'"},
    {"ControllerPreRelease", Member::Controller, "pre", "plain", "",
     "'Warning!!!    Controller Library 'lib.dll' is a Pre-Release Version!' status=0 code=3 "
     "source='Controller Library 'lib.dll' is a Pre-Release Version!'"},
    {"ControllerPrivate", Member::Controller, "private", "plain", "",
     "'Warning!!!    Controller Library 'lib.dll' is a Private-Build Version!' status=0 code=4 "
     "source='Controller Library 'lib.dll' is a Private-Build Version!'"},
    {"ControllerSpecial", Member::Controller, "special", "plain", "",
     "'Warning!!!    Controller Library 'lib.dll' is a Special-Build Version!' status=0 code=4 "
     "source='Controller Library 'lib.dll' is a Special-Build Version!'"},
    {"ControllerPrivateSpecial", Member::Controller, "private_special", "plain", "",
     "'Warning!!!    Controller Library 'lib.dll' is a Private-Build, Special-Build Version!' "
     "status=0 code=4 source='Controller Library 'lib.dll' is a Private-Build, Special-Build "
     "Version!'"},
    {"ControllerPreSpecial", Member::Controller, "pre_special", "pre_special", "",
     "'Warning!!!    Controller Library 'lib.dll' is a Pre-Release, Special-Build Version!' "
     "status=0 code=4 source='Controller Library 'lib.dll' is a Pre-Release, Special-Build "
     "Version!'"},
    {"ControllerOverwritesWarning", Member::Controller, "plain", "v1001", "preset-warning:earlier",
     "'Warning!!!     Controller Library 'lib.dll'  Version Conflict!\\n\\nReleased Library "
     "Version = '1, 0, 0, 1'\\nLocal Library Version = '1, 0, 0, 0' ' status=0 code=2 "
     "source='Controller Library 'lib.dll' Version Conflict!'"},
    {"ControllerKeepsWarningWithoutFinding", Member::Controller, "plain", "plain",
     "preset-warning:earlier", "'' status=0 code=99 source='earlier'"},
    {"ControllerUnderError", Member::Controller, "plain", "v1001", "preset-error:earlier",
     "'' status=1 code=99 source='earlier'"},

    // --- A device-specific library.
    {"DeviceEqual", Member::Device, "plain", "plain", "", "'' status=0 code=0 source=''"},
    {"DeviceConflict", Member::Device, "plain", "v1001", "",
     "'Warning!!!     Device Specific Library 'lib.dll'  Version Conflict!\\n\\nReleased Library "
     "Version = '1, 0, 0, 1'\\nLocal Library Version = '1, 0, 0, 0' ' status=0 code=2 "
     "source='Device Specific Library 'lib.dll' Version Conflict!'"},
    {"DeviceConflictWithPreReleaseReleased", Member::Device, "pre", "v1001_pre", "",
     "'Warning!!!     Device Specific Library 'lib.dll'  Version Conflict!\\n\\nPre-Released "
     "Library Version = '1, 0, 0, 1'\\nLocal Library Version = '1, 0, 0, 0' (Pre-Release)' "
     "status=0 code=2 source='Device Specific Library 'lib.dll' Version Conflict!'"},
    {"DeviceNoReleasedCopy", Member::Device, "plain", "", "",
     "'Warning!!!     Unable to Verify Version of Device Specific Library 'lib.dll'\\n\\n"
     "Released Library Version = 'Unknown'\\nLocal Library Version = '1, 0, 0, 0' ' status=0 "
     "code=1 source='Unable to Verify Version of Device Specific Library 'lib.dll'"},
    {"DeviceUnreadableLocalCopy", Member::Device, "unversioned", "plain", "",
     "'' status=1 code=15 source='Unable to read Local Library Version Information for "
     "'lib.dll'\\n'"},
    {"DevicePreRelease", Member::Device, "pre", "plain", "",
     "'Warning!!!    Device Specific Library 'lib.dll' is a Pre-Release Version!' status=0 "
     "code=3 source='Device Specific Library 'lib.dll' is a Pre-Release Version!'"},
    {"DevicePrivate", Member::Device, "private", "plain", "",
     "'Warning!!!    Device Specific Library 'lib.dll' is a Private-Build Version!' status=0 "
     "code=4 source='Device Specific Library 'lib.dll' is a Private-Build Version!'"},
    {"DeviceSpecial", Member::Device, "special", "plain", "",
     "'Warning!!!    Device Specific Library 'lib.dll' is a Special-Build Version!' status=0 "
     "code=4 source='Device Specific Library 'lib.dll' is a Special-Build Version!'"},
    {"DevicePrivateSpecial", Member::Device, "private_special", "plain", "",
     "'Warning!!!    Device Specific Library 'lib.dll' is a Private-Build, Special-Build "
     "Version!' status=0 code=4 source='Device Specific Library 'lib.dll' is a Private-Build, "
     "Special-Build Version!'"},
    {"DeviceOverwritesWarning", Member::Device, "pre", "plain", "preset-warning:earlier",
     "'Warning!!!    Device Specific Library 'lib.dll' is a Pre-Release Version!' status=0 "
     "code=3 source='Device Specific Library 'lib.dll' is a Pre-Release Version!'"},
    {"DeviceUnderError", Member::Device, "plain", "v1001", "preset-error:earlier",
     "'' status=1 code=99 source='earlier'"},

    // --- qel_dev itself (the tree's version) against the released qel_dev.dll.
    {"CommonEqual", Member::Common, "", "qel_dev.dll", "", "'' status=0 code=0 source=''"},
    {"CommonConflict", Member::Common, "", "v1001", "",
     "'Warning!!!     'qel_dev.dll'  Version Conflict!\\n\\nReleased Library Version = '1, 0, 0, "
     "1'\\nLocal Library Version = '" QEL_TREE_VERSION_TEXT "' ' status=0 code=2 source='Common Device DLL "
     "'qel_dev.dll' Version Conflict!'"},
    // No "Pre-" prefix for qel_dev.
    {"CommonConflictWithPreReleaseReleased", Member::Common, "", "v1001_pre", "",
     "'Warning!!!     'qel_dev.dll'  Version Conflict!\\n\\nReleased Library Version = '1, 0, 0, "
     "1'\\nLocal Library Version = '" QEL_TREE_VERSION_TEXT "' ' status=0 code=2 source='Common Device DLL "
     "'qel_dev.dll' Version Conflict!'"},
    {"CommonConflictShowsLocalFlags", Member::Common, "", "v1001", "",
     "'Warning!!!     'qel_dev.dll'  Version Conflict!\\n\\nReleased Library Version = '1, 0, 0, "
     "1'\\nLocal Library Version = '" QEL_TREE_VERSION_TEXT "' (Pre-Release)' status=0 code=2 source='Common "
     "Device DLL 'qel_dev.dll' Version Conflict!'",
     2},
    {"CommonNoReleasedCopy", Member::Common, "", "", "preset-warning:earlier",
     "'Warning!!!     Unable to Verify Version of 'qel_dev.dll'\\n\\nReleased Library Version = "
     "'Unknown'\\nLocal Library Version = '" QEL_TREE_VERSION_TEXT "' ' status=0 code=1 source='Unable to "
     "Verify Version of 'qel_dev.dll''"},
    // One flag finding for qel_dev: warning 3 for any flag, texts without a final "!".
    {"CommonPreRelease", Member::Common, "", "qel_dev.dll", "",
     "'Warning!!!    Common Device DLL 'qel_dev.dll' is a Pre-Release Version' status=0 code=3 "
     "source='Common Device DLL 'qel_dev.dll' is a Pre-Release Version'",
     2},
    {"CommonPrivateSpecial", Member::Common, "", "qel_dev.dll", "",
     "'Warning!!!    Common Device DLL 'qel_dev.dll' is a Private-Build, Special-Build Version' "
     "status=0 code=3 source='Common Device DLL 'qel_dev.dll' is a Private-Build, "
     "Special-Build Version'",
     8 | 32},
    {"CommonUnderError", Member::Common, "", "v1001", "preset-error:earlier",
     "'' status=1 code=99 source='earlier'"},
};

INSTANTIATE_TEST_SUITE_P(Findings, VersionCheckTest, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<CheckCase>& info) {
                           return std::string(info.param.label);
                         });

TEST(VerifyControllerDllVersion, WithoutAControllerIsError15) {
  PluginStation station("check-no-controller");
  // An entry of blanks parses to no file: the load only unloads, then the check runs.
  std::string output = station.Run({"load: "});
  // An unreadable local copy also gives code=15, so only the source text shows that the missing
  // controller was the reason.
  EXPECT_EQ("'' status=1 code=15 source='Verify Controller DLL Version - No Controller DLL is "
            "Loaded'",
            StepResult(output, "load: "));
}

}  // namespace
