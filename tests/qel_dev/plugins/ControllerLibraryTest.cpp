// Loading the controller library by name and from the controller list file, starting it,
// asking it for the device, the registry's look-ups and paths, and the order of the exit
// calls; the station sequence end to end with mockctl and mockdev.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "PluginStation.h"
#include "qel_dev.h"

namespace {

using plugin_tests::FixtureCalls;
using plugin_tests::LinesContaining;
using plugin_tests::PluginStation;
using plugin_tests::StepResult;
using plugin_tests::NoError;
using Calls = std::vector<std::string>;

bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

TEST(StationSequence, RunsWithTheTestControllerAndDeviceFromTheReleasedFolder) {
  PluginStation station("sequence");
  station.Released("mockctl.dll", "mockctl.dll");
  station.Released("mockdev.dll", "mockdev.dll");
  std::string output = station.Run({"report", "load:mockctl.dll|port=3", "id",
                                    "verifydev:mockdev.dll", "loaddev:mockdev.dll | unit=7",
                                    "names", "debugtools", "report"});
  // Copied into the local folder and loaded from there; equal versions leave no warning.
  EXPECT_EQ(std::string("'' ") + NoError, StepResult(output, "load:mockctl.dll|port=3"));
  EXPECT_TRUE(FileExists(station.LocalPath("mockctl.dll")));
  EXPECT_EQ(std::string("'mockdev.dll' ") + NoError, StepResult(output, "id"));
  EXPECT_EQ(std::string("'' ") + NoError, StepResult(output, "verifydev:mockdev.dll"));
  EXPECT_TRUE(FileExists(station.LocalPath("mockdev.dll")));
  EXPECT_EQ(std::string("'Mock Device Started, Options = 'unit=7'' ") + NoError,
            StepResult(output, "loaddev:mockdev.dll | unit=7"));
  EXPECT_EQ(std::string("'mockctl.dll mockdev.dll' ") + NoError, StepResult(output, "names"));
  EXPECT_EQ(std::string("'null' ") + NoError, StepResult(output, "debugtools"));

  // The second report is the first with both plug-ins inserted before the configuration;
  // the controller's text has no line feed, so mockdev's line runs on from it.
  std::string before = StepResult(output, "report");
  std::string qelDevLine = "'Library = 'qel_dev.dll', Version = '" QEL_TREE_VERSION_TEXT "'\\n";
  ASSERT_EQ(0u, before.find(qelDevLine)) << before;
  std::string after = output.substr(output.rfind("report -> ") + 10);
  after = after.substr(0, after.find('\n'));
  EXPECT_EQ(qelDevLine +
                "Library = 'mockctl.dll', Version = '1, 0, 0, 0'\\nController Options = port=3"
                "Library = 'mockdev.dll', Version = '1, 0, 0, 0'\\nMock Device Options = "
                "'unit=7', Running\\n" +
                before.substr(qelDevLine.size()),
            after);
}

// The object's name reaches the message as text: passed through "..." as a TString it
// would arrive as the object's address.
TEST(TestController, SupportsNoObjectAndSaysWhichWasAskedFor) {
  PluginStation station("mockctl-object");
  station.Local("mockctl.dll", "mockctl.dll");
  std::string output = station.Run({"load:mockctl.dll", "askobject:DebugTools"});
  EXPECT_EQ("'null' status=1 code=15 source='Controller Does Not Support 'DebugTools''",
            StepResult(output, "askobject:DebugTools"));
}

TEST(LoadControllerLibrary, CopiesAReleasedOnlyLibraryAndHandsItTheOptions) {
  PluginStation station("load-copy");
  station.Released("plain", "ctrl.dll");
  std::string output = station.Run({"load:ctrl.dll|port=3", "paths"});
  EXPECT_EQ((Calls{"[ctrl.dll] VerifyControllerConnected options='port=3' reserved=0",
                   "[ctrl.dll] ControllerObjectPointer name='DebugTools'"}),
            FixtureCalls(output));
  EXPECT_EQ(std::string("'' ") + NoError, StepResult(output, "load:ctrl.dll|port=3"));
  std::string paths = StepResult(output, "paths");
  EXPECT_NE(std::string::npos, paths.find("\\Local\\ctrl.dll ")) << paths;
}

TEST(LoadControllerLibrary, TakesTheFileFromTheLocalFolderWhateverFolderTheEntryNames) {
  PluginStation station("load-entry");
  station.Local("plain", "ctl.dll");
  station.Released("plain", "ctl.dll");
  std::string entry = "load:  Z:\\elsewhere\\ctl.dll  |  port=3 | speed=9  ";
  std::string output = station.Run({entry, "names"});
  // Trimmed at both ends; the second '|' belongs to the options.
  EXPECT_EQ((Calls{"[ctl.dll] VerifyControllerConnected options='port=3 | speed=9' reserved=0",
                   "[ctl.dll] ControllerObjectPointer name='DebugTools'"}),
            FixtureCalls(output));
  EXPECT_EQ(std::string("'ctl.dll ' ") + NoError, StepResult(output, "names"));
}

// A controller that fails to start is released again without ControllerExit.
using StartCase = plugin_tests::FailedStartCase;

class FailedStartTest : public testing::TestWithParam<StartCase> {};

TEST_P(FailedStartTest, LeavesTheErrorAndNoControllerLoaded) {
  const StartCase& c = GetParam();
  PluginStation station(std::string("start-") + c.fixture);
  station.Local(c.fixture, "ctl.dll");
  station.Released(c.fixture, "ctl.dll");
  std::string output = station.Run({"load:ctl.dll|opts", "names", "debugtools", "module:ctl.dll"});
  EXPECT_EQ(c.expected, StepResult(output, "load:ctl.dll|opts"));
  EXPECT_EQ(c.calls, FixtureCalls(output));
  EXPECT_EQ(std::string("' ' ") + NoError, StepResult(output, "names"));
  EXPECT_EQ(std::string("'null' ") + NoError, StepResult(output, "debugtools"));
  EXPECT_EQ(std::string("'absent' ") + NoError, StepResult(output, "module:ctl.dll"));
}

INSTANTIATE_TEST_SUITE_P(
    Controllers, FailedStartTest,
    testing::Values(
        StartCase{"no_verify",
                  "'' status=1 code=12 source='Controller Function 'VerifyControllerConnected' "
                  "Not Found in DLL'",
                  {}},
        StartCase{"verify_fails", "'' status=1 code=5002 source='Fixture Controller Not Connected'",
                  {"[ctl.dll] VerifyControllerConnected options='opts' reserved=0"}}),
    [](const testing::TestParamInfo<StartCase>& info) { return std::string(info.param.fixture); });

TEST(LoadControllerLibrary, ANonModuleOrMissingFileIsError14) {
  PluginStation station("load-missing");
  station.Local("not_module.dat", "bad.dll");
  std::string output = station.Run({"load:bad.dll", "load:none.dll"});
  EXPECT_EQ("'' status=1 code=14 source='Error Loading Controller Library 'bad.dll''",
            StepResult(output, "load:bad.dll"));
  EXPECT_EQ("'' status=1 code=14 source='Error Loading Controller Library 'none.dll''",
            StepResult(output, "load:none.dll"));
}

TEST(LoadControllerLibrary, DoesNothingUnderAnError) {
  PluginStation station("load-under-error");
  station.Local("plain", "ctl.dll");
  std::string output = station.Run({"load:ctl.dll", "preset-error:earlier", "load:ctl.dll", "names"});
  // The second load neither unloaded the first library nor called it.
  EXPECT_EQ(2u, FixtureCalls(output).size()) << output;
  EXPECT_EQ(std::string("'ctl.dll ' ") + NoError, StepResult(output, "names"));
}

TEST(DebugTools, IsTheObjectTheControllerHandsOut) {
  PluginStation station("debugtools");
  station.Local("object_pointer", "ctl.dll");
  station.Released("object_pointer", "ctl.dll");
  std::string output =
      station.Run({"load:ctl.dll", "debugtools", "preset-error:earlier", "debugtools",
                   "debugtools-null"});
  EXPECT_EQ((Calls{std::string("debugtools -> 'same' ") + NoError,
                   "debugtools -> 'null' status=1 code=99 source='earlier'"}),
            LinesContaining(output, "debugtools -> "));
  EXPECT_EQ(std::string("'object' ") + NoError, StepResult(output, "debugtools-null"));
}

TEST(DebugTools, IsNullForAControllerWithoutObjectPointer) {
  PluginStation station("debugtools-none");
  station.Local("no_object_pointer", "ctl.dll");
  station.Released("no_object_pointer", "ctl.dll");
  std::string output = station.Run({"load:ctl.dll", "debugtools"});
  EXPECT_EQ(std::string("'' ") + NoError, StepResult(output, "load:ctl.dll"));
  EXPECT_EQ(std::string("'null' ") + NoError, StepResult(output, "debugtools"));
}

// --- The controller list file -------------------------------------------------------

TEST(ControllerList, AFailedEntryIsForgottenWhenALaterOneLoads) {
  PluginStation station("list-second");
  station.Local("verify_fails", "bad.dll");
  station.Local("plain", "ctl.dll");
  station.Released("plain", "ctl.dll");
  station.ControllerList("missing.dll\r\n\r\n  bad.dll|first  \r\n\t ctl.dll | second \r\n");
  std::string output = station.Run({"load:", "names"});
  EXPECT_EQ(std::string("'' ") + NoError, StepResult(output, "load:"));
  EXPECT_EQ((Calls{"[bad.dll] VerifyControllerConnected options='first' reserved=0",
                   "[ctl.dll] VerifyControllerConnected options='second' reserved=0",
                   "[ctl.dll] ControllerObjectPointer name='DebugTools'"}),
            FixtureCalls(output));
  EXPECT_EQ(std::string("'ctl.dll ' ") + NoError, StepResult(output, "names"));
}

TEST(ControllerList, EveryEntryFailingIsError1223AndNothingLoaded) {
  PluginStation station("list-none");
  station.Local("verify_fails", "bad.dll");
  station.ControllerList("missing.dll\nbad.dll\n");
  std::string output = station.Run({"load:", "names"});
  EXPECT_EQ("'' status=1 code=-1223 source='Unable to Communicate with Controller'",
            StepResult(output, "load:"));
  EXPECT_EQ(std::string("' ' ") + NoError, StepResult(output, "names"));
}

class EmptyListTest : public testing::TestWithParam<const char*> {};

TEST_P(EmptyListTest, UnloadsBothLibrariesAndFindsNoControllerToCheck) {
  PluginStation station("list-empty");
  station.Local("plain", "ctl.dll");
  station.Local("plain", "dev.dll");
  station.ControllerList(GetParam());
  std::string output = station.Run({"load:ctl.dll", "loaddev:dev.dll", "load:", "names"});
  EXPECT_EQ("'' status=1 code=15 source='Verify Controller DLL Version - No Controller DLL is "
            "Loaded'",
            StepResult(output, "load:"));
  Calls calls = FixtureCalls(output);
  ASSERT_EQ(5u, calls.size()) << output;
  EXPECT_EQ("[dev.dll] LibraryExit", calls[3]);
  EXPECT_EQ("[ctl.dll] ControllerExit", calls[4]);
  EXPECT_EQ(std::string("' ' ") + NoError, StepResult(output, "names"));
}

INSTANTIATE_TEST_SUITE_P(Lists, EmptyListTest, testing::Values("", " \r\n\t\r\n  \n"));

TEST(ControllerList, AMissingFileIsError7AndKeepsWhatIsLoaded) {
  PluginStation station("list-missing");
  station.Local("plain", "ctl.dll");
  std::string output = station.Run({"load:ctl.dll", "load:", "names"});
  EXPECT_EQ("'' status=1 code=7 source='Unable to open Controller List File'",
            StepResult(output, "load:"));
  EXPECT_EQ(2u, FixtureCalls(output).size()) << output;  // no exit call
  EXPECT_EQ(std::string("'ctl.dll ' ") + NoError, StepResult(output, "names"));
}

TEST(ControllerList, ALineOfMoreThan100CharactersIsTwoEntries) {
  PluginStation station("list-long");
  station.Local("plain", "ctl.dll");
  // 100 characters that name no file, then 50 that are an entry of their own.
  std::string second = "ctl.dll|" + std::string(42, 'o');
  station.ControllerList(std::string(100, 'x') + second + "\r\n");
  std::string output = station.Run({"load:"});
  EXPECT_EQ((Calls{"[ctl.dll] VerifyControllerConnected options='" + std::string(42, 'o') +
                       "' reserved=0",
                   "[ctl.dll] ControllerObjectPointer name='DebugTools'"}),
            FixtureCalls(output));
}

// Every entry failed before it could unload anything (here: in its local update); the
// libraries loaded before must go all the same, device first.
TEST(ControllerList, EveryEntryFailingInItsUpdateLeavesNothingLoaded) {
  PluginStation station("list-none-updated");
  station.Local("plain", "ctl.dll");
  station.Local("plain", "dev.dll");
  station.Released("unversioned", "gone.dll");
  station.ControllerList("gone.dll\n");
  std::string output = station.Run({"load:ctl.dll", "loaddev:dev.dll", "load:", "names"});
  EXPECT_EQ("'' status=1 code=-1223 source='Unable to Communicate with Controller'",
            StepResult(output, "load:"));
  Calls calls = FixtureCalls(output);
  ASSERT_EQ(5u, calls.size()) << output;
  EXPECT_EQ((Calls{"[dev.dll] LibraryExit", "[ctl.dll] ControllerExit"}), Calls(calls.begin() + 3, calls.end()));
  EXPECT_EQ(std::string("' ' ") + NoError, StepResult(output, "names"));
}

TEST(ControllerList, AByteOrderMarkOpensNoEntry) {
  PluginStation station("list-bom");
  station.Local("plain", "ctl.dll");
  station.Released("plain", "ctl.dll");
  station.ControllerList("\xEF\xBB\xBF" "ctl.dll|first\r\n");
  std::string output = station.Run({"load:", "names"});
  EXPECT_EQ(std::string("'' ") + NoError, StepResult(output, "load:"));
  EXPECT_EQ("[ctl.dll] VerifyControllerConnected options='first' reserved=0", FixtureCalls(output).at(0));
}

struct UnreadableListCase {
  const char* label;
  const char* configuration;  // fixture station whose qel_dev.rsc names the list; "" ours
  const char* expected;
};
void PrintTo(const UnreadableListCase& c, std::ostream* out) { *out << c.label; }

class UnreadableListTest : public testing::TestWithParam<UnreadableListCase> {};

// No device is read (one without end ran out of memory, one that blocks hung), nothing
// past the bound, and the libraries loaded before stay loaded.
TEST_P(UnreadableListTest, IsAnErrorAndKeepsWhatIsLoaded) {
  const UnreadableListCase& c = GetParam();
  PluginStation station(std::string("list-unreadable-") + c.label);
  station.Local("plain", "ctl.dll");
  if (*c.configuration) station.UseConfiguration(c.configuration);
  if (std::string(c.label) == "Folder") {
    ASSERT_TRUE(CreateDirectoryA((station.Path() + "controllers.txt").c_str(), nullptr));
  } else if (std::string(c.label) == "PastTheBound") {
    station.ControllerList("ctl.dll\r\n" + std::string(1 << 20, ' '));
  }
  std::string output = station.Run({"load:ctl.dll", "load:", "names"}, 60000);
  EXPECT_EQ(c.expected, StepResult(output, "load:"));
  EXPECT_EQ(std::string("'ctl.dll ' ") + NoError, StepResult(output, "names"));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, UnreadableListTest,
    testing::Values(
        UnreadableListCase{"EndlessDevice", "station-zero-list",
                           "'' status=1 code=7 source='Unable to open Controller List File'"},
        UnreadableListCase{"BlockingDevice", "station-urandom-list",
                           "'' status=1 code=7 source='Unable to open Controller List File'"},
        UnreadableListCase{"Folder", "", "'' status=1 code=7 source='Unable to open Controller List File'"},
        UnreadableListCase{"PastTheBound", "",
                           "'' status=1 code=32 source='Error Reading Controller List File'"}),
    [](const testing::TestParamInfo<UnreadableListCase>& info) { return std::string(info.param.label); });

// --- What a plug-in brings with it ----------------------------------------------------

TEST(LoadControllerLibrary, FindsTheDllsAPluginImportsBesideIt) {
  PluginStation station("load-vendor");
  station.Local("with_vendor", "ctl.dll");
  station.Released("with_vendor", "ctl.dll");
  station.Local("plugin-fixtures\\vendor\\fixture_vendor.dll", "fixture_vendor.dll");
  std::string output = station.Run({"load:ctl.dll", "names"});
  EXPECT_EQ(std::string("'' ") + NoError, StepResult(output, "load:ctl.dll"));
  EXPECT_EQ("[ctl.dll] vendor answers 42", FixtureCalls(output).at(1));
}

TEST(LoadControllerLibrary, APluginWhoseDllIsMissingIsError14) {
  PluginStation station("load-vendor-missing");
  station.Local("with_vendor", "ctl.dll");
  std::string output = station.Run({"load:ctl.dll"});
  EXPECT_EQ("'' status=1 code=14 source='Error Loading Controller Library 'ctl.dll''",
            StepResult(output, "load:ctl.dll"));
}

// --- A plug-in that updates, reloads or unloads itself ------------------------------

// Each refusal is error 14 naming the library and the entry point that runs; nothing is
// unloaded, copied or loaded, and the process lives on.
TEST(Reentry, ALibraryCannotBeUpdatedOrUnloadedFromInsideItsOwnCall) {
  PluginStation station("reentry");
  station.Local("reenters", "ctl.dll");
  station.Local("reenters", "dev.dll");
  station.Released("v1001", "ctl.dll");
  station.Released("v1001", "dev.dll");
  station.ControllerList("");
  std::string output = station.Run({"load:ctl.dll", "id", "loaddev:dev.dll", "names", "load:", "names"});
  auto refused = [](const char* library, const char* entryPoint) {
    return std::string("status=1 code=14 source='Library '") + library +
           "' cannot be unloaded or updated while its entry point '" + entryPoint + "' is running'";
  };
  EXPECT_EQ((Calls{"[ctl.dll] VerifyControllerConnected options='' reserved=0",
                   "[ctl.dll] ControllerObjectPointer name='DebugTools'",
                   "[ctl.dll] ID_Device",
                   "[ctl.dll]   update itself: " + refused("ctl.dll", "ID_Device"),
                   "[ctl.dll]   load itself: " + refused("ctl.dll", "ID_Device"),
                   "[dev.dll] LibraryInitilize options='' reserved=0",
                   "[dev.dll]   update itself: " + refused("dev.dll", "LibraryInitilize"),
                   "[dev.dll]   load itself: " + refused("dev.dll", "LibraryInitilize"),
                   "[dev.dll]   unload itself: " + refused("dev.dll", "LibraryInitilize"),
                   "[dev.dll]   load a controller: " + refused("dev.dll", "LibraryInitilize"),
                   "[dev.dll] LibraryExit",
                   "[ctl.dll] ControllerExit",
                   "[ctl.dll]   update itself: " + refused("ctl.dll", "ControllerExit")}),
            FixtureCalls(output));
  EXPECT_EQ(std::string("'device.dll|unit=7' ") + NoError, StepResult(output, "id"));
  EXPECT_EQ(std::string("'Fixture Device Started' ") + NoError, StepResult(output, "loaddev:dev.dll"));
  EXPECT_EQ(std::string("'ctl.dll dev.dll' ") + NoError, StepResult(output, "names"));
  EXPECT_EQ(std::string("' ' ") + NoError, LinesContaining(output, "names -> ").back().substr(9));
  for (const char* name : {"ctl.dll", "dev.dll"}) {
    TUInt16Array version;
    ASSERT_TRUE(ReadFileVersionInformation(station.LocalPath(name).c_str(), &version, nullptr, nullptr));
    EXPECT_EQ(0, version[3]) << name << " was updated";
  }
}

// --- Asking the controller for the device ------------------------------------------

TEST(ID_Device, WithoutAControllerIsError15) {
  PluginStation station("id-none");
  std::string output = station.Run({"id"});
  EXPECT_EQ("'' status=1 code=15 source='Controller DLL Not Loaded'", StepResult(output, "id"));
}

TEST(ID_Device, AControllerErrorBecomesError1236AndTheAnswerStays) {
  PluginStation station("id-fails");
  station.Local("id_device_fails", "ctl.dll");
  std::string output = station.Run({"load:ctl.dll", "id"});
  EXPECT_EQ("'device.dll|unit=7' status=1 code=-1236 source='Unable to Identify Device'",
            StepResult(output, "id"));
}

// --- Registry look-ups and the exit calls --------------------------------------------

TEST(FunctionAddress, ReportsWhatIsNotLoadedOrNotThere) {
  PluginStation station("lookups");
  station.Local("plain", "ctl.dll");
  station.Local("plain", "dev.dll");
  std::string output =
      station.Run({"ctlfn:ID_Device", "devfn:LibraryExit", "load:ctl.dll", "ctlfn:ID_Device",
                   "ctlfn:Missing", "loaddev:dev.dll", "devfn:LibraryExit", "devfn:Missing",
                   "preset-error:earlier", "devfn:Missing"});
  EXPECT_EQ((Calls{"ctlfn:ID_Device -> 'null' status=1 code=15 source='Controller DLL Not Loaded'",
                   "devfn:LibraryExit -> 'null' status=1 code=15 source='Device DLL Not Loaded'",
                   std::string("ctlfn:ID_Device -> 'found' ") + NoError,
                   "ctlfn:Missing -> 'null' status=1 code=12 source='Controller Function "
                   "'Missing' Not Found in DLL'",
                   std::string("devfn:LibraryExit -> 'found' ") + NoError,
                   "devfn:Missing -> 'null' status=1 code=12 source='Device Function 'Missing' "
                   "Not Found in Device DLL'",
                   "devfn:Missing -> 'null' status=1 code=99 source='earlier'"}),
            LinesContaining(output, "fn:"));
}

TEST(ExitCalls, DeviceBeforeControllerEachOnceOnEveryReload) {
  PluginStation station("exits");
  station.Local("plain", "ctl.dll");
  station.Local("plain", "dev.dll");
  std::string output = station.Run({"load:ctl.dll|one", "loaddev:dev.dll|a", "loaddev:dev.dll|b",
                                    "load:ctl.dll|two", "load: "});
  EXPECT_EQ((Calls{"[ctl.dll] VerifyControllerConnected options='one' reserved=0",
                   "[ctl.dll] ControllerObjectPointer name='DebugTools'",
                   "[dev.dll] LibraryInitilize options='a' reserved=0",
                   "[dev.dll] LibraryExit",
                   "[dev.dll] LibraryInitilize options='b' reserved=0",
                   "[dev.dll] LibraryExit",
                   "[ctl.dll] ControllerExit",
                   "[ctl.dll] VerifyControllerConnected options='two' reserved=0",
                   "[ctl.dll] ControllerObjectPointer name='DebugTools'",
                   "[ctl.dll] ControllerExit"}),
            FixtureCalls(output));
}

TEST(ExitCalls, ALibraryWithoutExitEntryPointsIsStillReleased) {
  PluginStation station("exits-none");
  station.Local("no_exit", "ctl.dll");
  station.Local("no_exit", "dev.dll");
  std::string output = station.Run({"load:ctl.dll", "loaddev:dev.dll", "module:dev.dll",
                                    "load: ", "module:ctl.dll", "module:dev.dll"});
  EXPECT_EQ(std::string("'loaded' ") + NoError, StepResult(output, "module:dev.dll"));
  EXPECT_EQ(std::string("'absent' ") + NoError, StepResult(output, "module:ctl.dll"));
  EXPECT_NE(std::string::npos, output.find("module:dev.dll -> 'absent'")) << output;
}

}  // namespace
