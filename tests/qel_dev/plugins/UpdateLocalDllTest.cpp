// The local update: unloading the library whose file is replaced, refusing a released
// copy without version information, replacing a read-only local copy, a failed copy, a
// local folder near the 260-character limit.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ConfigurationKeyList.h"
#include "PluginStation.h"
#include "StringTableModule.h"
#include "qel_dev.h"

namespace {

using plugin_tests::FixtureCalls;
using plugin_tests::NoError;
using plugin_tests::PluginStation;
using plugin_tests::StepResult;
using Calls = std::vector<std::string>;

// The file version of a station file, as "a.b.c.d" ("invalid" without one).
std::string VersionOf(const std::string& path) {
  TUInt16Array version;
  if (!ReadFileVersionInformation(path.c_str(), &version, nullptr, nullptr)) return "invalid";
  return std::to_string(version[0]) + "." + std::to_string(version[1]) + "." +
         std::to_string(version[2]) + "." + std::to_string(version[3]);
}

TEST(UpdateLocalDLL, TheLoadedControllersNameInAnotherCaseUnloadsBothAndReloadsNothing) {
  PluginStation station("update-controller");
  station.Local("plain", "ctl.dll");
  station.Local("plain", "dev.dll");
  station.Released("v1001", "ctl.dll");
  std::string output = station.Run({"load:ctl.dll", "loaddev:dev.dll", "update:CTL.DLL|opts", "names"});
  EXPECT_EQ(std::string("'' ") + NoError, StepResult(output, "update:CTL.DLL|opts"));
  Calls calls = FixtureCalls(output);
  EXPECT_EQ((Calls{"[dev.dll] LibraryExit", "[ctl.dll] ControllerExit"}),
            Calls(calls.begin() + 3, calls.end()));
  EXPECT_EQ(std::string("' ' ") + NoError, StepResult(output, "names"));
  EXPECT_EQ("1.0.0.1", VersionOf(station.LocalPath("ctl.dll")));
}

TEST(UpdateLocalDLL, TheLoadedDevicesNameUnloadsOnlyTheDevice) {
  PluginStation station("update-device");
  station.Local("plain", "ctl.dll");
  station.Local("plain", "dev.dll");
  station.Released("v1001", "dev.dll");
  std::string output = station.Run({"load:ctl.dll", "loaddev:dev.dll", "update:Dev.Dll", "names"});
  EXPECT_EQ("[dev.dll] LibraryExit", FixtureCalls(output).back());
  EXPECT_EQ(std::string("'ctl.dll ' ") + NoError, StepResult(output, "names"));
  EXPECT_EQ("1.0.0.1", VersionOf(station.LocalPath("dev.dll")));
}

class UnusableReleasedCopyTest : public testing::TestWithParam<const char*> {};

TEST_P(UnusableReleasedCopyTest, IsError13AndTouchesNothing) {
  PluginStation station("update-unusable");
  station.Local("plain", "ctl.dll");
  if (*GetParam()) station.Released(GetParam(), "ctl.dll");
  std::string output = station.Run({"load:ctl.dll", "update:ctl.dll", "names"});
  EXPECT_EQ("'' status=1 code=13 source='DLL 'ctl.dll' was Not Found or is Invalid\\n'",
            StepResult(output, "update:ctl.dll"));
  EXPECT_EQ(2u, FixtureCalls(output).size()) << output;  // no exit call
  EXPECT_EQ(std::string("'ctl.dll ' ") + NoError, StepResult(output, "names"));
  EXPECT_EQ("1.0.0.0", VersionOf(station.LocalPath("ctl.dll")));
}

INSTANTIATE_TEST_SUITE_P(ReleasedCopies, UnusableReleasedCopyTest,
                         testing::Values("unversioned", "not_module.dat", ""));

// Whether the platform refuses to copy over a read-only file, as Windows does. Wine run by
// root does not (it maps the attribute to permissions, which root ignores).
bool RefusesToOverwriteReadOnly(const std::string& folder) {
  std::string source = folder + "source.txt", target = folder + "target.txt";
  for (const std::string& path : {source, target}) {
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    CloseHandle(file);
  }
  SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
  bool refused = !CopyFileA(source.c_str(), target.c_str(), FALSE);
  SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileA(source.c_str());
  DeleteFileA(target.c_str());
  return refused;
}

// The attribute is set before, cleared after, and the contents replaced. Where the
// platform refuses to overwrite read-only files, the success also shows that the update
// cleared the attribute before copying.
TEST(UpdateLocalDLL, ReplacesAReadOnlyLocalCopyAndClearsTheAttribute) {
  PluginStation station("update-read-only");
  station.Local("plain", "lib.dll");
  station.Released("v1001", "lib.dll");
  bool refuses = RefusesToOverwriteReadOnly(station.LocalPath(""));
  RecordProperty("PlatformRefusesReadOnlyOverwrite", refuses ? "yes" : "no");
  std::string local = station.LocalPath("lib.dll");
  ASSERT_TRUE(SetFileAttributesA(local.c_str(), FILE_ATTRIBUTE_READONLY));
  ASSERT_NE(0u, GetFileAttributesA(local.c_str()) & FILE_ATTRIBUTE_READONLY);
  std::string output = station.Run({"update:lib.dll"});
  EXPECT_EQ(std::string("'' ") + NoError, StepResult(output, "update:lib.dll"));
  EXPECT_EQ(0u, GetFileAttributesA(local.c_str()) & FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ("1.0.0.1", VersionOf(local));
}

TEST(UpdateLocalDLL, ACopyThatFailsIsError14) {
  PluginStation station("update-fails");
  station.Released("v1001", "lib.dll");
  // A folder where the local copy belongs: no copy can replace it.
  ASSERT_TRUE(CreateDirectoryA(station.LocalPath("lib.dll").c_str(), nullptr));
  std::string output = station.Run({"update:lib.dll"});
  EXPECT_EQ("'' status=1 code=14 source='Unable to Update Local DLL 'lib.dll'\\n'",
            StepResult(output, "update:lib.dll"));
}

TEST(UpdateLocalDLL, DoesNothingUnderAnError) {
  PluginStation station("update-under-error");
  station.Local("plain", "lib.dll");
  station.Released("v1001", "lib.dll");
  std::string output = station.Run({"preset-error:earlier", "update:lib.dll"});
  EXPECT_EQ("'' status=1 code=99 source='earlier'", StepResult(output, "update:lib.dll"));
  EXPECT_EQ("1.0.0.0", VersionOf(station.LocalPath("lib.dll")));
}

// A local folder of 250 characters holds "lib.dll" well inside the limit of the narrow
// calls; the copy's temporary file must fit wherever the copy does.
TEST(UpdateLocalDLL, WorksInALocalFolderOf250Characters) {
  PluginStation station("update-long-folder");
  const std::string folder = station.Path() + std::string(249 - station.Path().size(), 'L') + "\\";
  ASSERT_EQ(250u, folder.size());
  ASSERT_TRUE(CreateDirectoryW(std::wstring(L"\\\\?\\" + std::wstring(folder.begin(), folder.end())).c_str(),
                               nullptr));
  const std::map<std::string, std::string> values = {
      {"RELEASED_DLL_PATH", "Released\\"}, {"FIRMWARE_PATH", "Firmware\\"}, {"PROFILE_PATH", "Profiles\\"},
      {"CONTROLLER_LIST_FILE", "controllers.txt"}, {"REVISION_CHECK_FILE", "Menu\\revision.txt"},
      {"LOCAL_DLL_PATH", folder.substr(station.Path().size())}};
  std::map<unsigned, std::u16string> strings;
  for (const ConfigurationKeys::Key& key : ConfigurationKeys::kKeys) {
    auto value = values.find(key.name);
    if (value != values.end()) strings[key.stringId] = std::u16string(value->second.begin(), value->second.end());
  }
  const std::vector<unsigned char> module = pe::StringTableModule(strings);
  std::ofstream(station.Path() + "qel_dev.rsc", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(module.data()), std::streamsize(module.size()));
  station.Released("v1001", "lib.dll");
  ASSERT_TRUE(CopyFileA((plugin_tests::FixtureDirectory() + "plain.dll").c_str(), (folder + "lib.dll").c_str(), FALSE));

  std::string output = station.Run({"update:lib.dll"});
  EXPECT_EQ(std::string("'' ") + NoError, StepResult(output, "update:lib.dll"));
  EXPECT_EQ("1.0.0.1", VersionOf(folder + "lib.dll"));
  DeleteFileA((folder + "lib.dll").c_str());
  RemoveDirectoryA(folder.c_str());
}

}  // namespace
