// qelstation config, run in a fresh process on a station folder of its own.
#include <gtest/gtest.h>

#include "ToolStation.h"

using testing_support::ChildResult;
using testing_support::HasLine;
using testing_support::ToolStation;

namespace {

// The folders and files that the relative fixture names.
void Furnish(ToolStation& station) {
  for (const char* folder : {"Released", "Firmware", "Profiles", "Menu", "Local"}) station.MakeFolder(folder);
  station.Write("controllers.txt", "mockctl.dll\n");
  station.Write("Menu\\revision.txt", "1\n");
}

TEST(ConfigCommand, ShowsEveryValueAndThatWhatItNamesExists) {
  ToolStation station("config-normal", testing_support::kRelativeConfiguration);
  Furnish(station);
  ChildResult result = station.Run({"config"});
  ASSERT_TRUE(result.finished);
  EXPECT_EQ(result.exitCode, 0u) << result.output;
  EXPECT_TRUE(HasLine(result, "qel_dev.rsc: " + (station / "qel_dev.rsc") + " (beside this program)"))
      << result.output;
  EXPECT_TRUE(HasLine(result, "reading qel_dev.rsc: no error")) << result.output;
  const std::vector<std::string> lines = {
      "RELEASED_DLL_PATH     'Released\\': folder exists",
      "FIRMWARE_PATH         'Firmware\\': folder exists",
      "PROFILE_PATH          'Profiles\\': folder exists",
      "CONTROLLER_LIST_FILE  'controllers.txt': file exists",
      "REVISION_CHECK_FILE   'Menu\\revision.txt': file exists",
      // qel_dev settles a relative local folder below the program's folder.
      "LOCAL_DLL_PATH        '" + (station / "Local\\") + "': folder exists",
      // Without MENU_PATH: the revision check file's folder.
      "MENU_PATH             'Menu\\': folder exists",
  };
  testing_support::ExpectLines(result, lines);
}

TEST(ConfigCommand, AMissingFolderOrFileIsAFinding) {
  ToolStation station("config-missing-folder", testing_support::kRelativeConfiguration);
  Furnish(station);
  RemoveDirectoryA((station / "Profiles").c_str());
  DeleteFileA((station / "controllers.txt").c_str());
  ChildResult result = station.Run({"config"});
  EXPECT_EQ(result.exitCode, 1u) << result.output;
  EXPECT_TRUE(HasLine(result, "PROFILE_PATH          'Profiles\\': folder missing")) << result.output;
  EXPECT_TRUE(HasLine(result, "CONTROLLER_LIST_FILE  'controllers.txt': file missing")) << result.output;
}

TEST(ConfigCommand, AFolderWithoutItsFinalBackslashIsAFinding) {
  ToolStation station("config-no-backslash", "station-fixtures\\no_backslash");
  Furnish(station);
  ChildResult result = station.Run({"config"});
  EXPECT_EQ(result.exitCode, 1u) << result.output;
  EXPECT_TRUE(HasLine(result, "FIRMWARE_PATH         does not end in a backslash, so file names run into "
                              "its last folder"))
      << result.output;
}

TEST(ConfigCommand, WithoutQelDevRscEveryValueIsAnError) {
  ToolStation station("config-none", "");
  ChildResult result = station.Run({"config"});
  EXPECT_EQ(result.exitCode, 2u) << result.output;
  testing_support::ExpectLines(result, {
      "qel_dev.rsc: not found as " + (station / "qel_dev.rsc"),
      "reading qel_dev.rsc: error 13: Resource File 'qel_dev.rsc' Not Found",
      "RELEASED_DLL_PATH '<Unknown>': error 15: ReleasedDllPath Resource not Found",
      "MENU_PATH '<Unknown>': error 15: MenuPath Resource not Found",
  });
}

TEST(ConfigCommand, ABrokenQelDevRscShowsQelDevsMessage) {
  struct Case {
    const char* name;
    const char* configuration;
    std::vector<std::string> lines;
  } cases[] = {
      {"config-empty-required", "config-fixtures\\empty_required",
       {"reading qel_dev.rsc: error 15: 'PROFILE_PATH' Resource not found in file 'qel_dev.rsc'",
        "PROFILE_PATH '<Unknown>': error 15: ProfilePath Resource not Found"}},
      {"config-not-module", "config-fixtures\\not_module",
       {"reading qel_dev.rsc: error 14: Error Loading Resource File 'qel_dev.rsc'",
        "CONTROLLER_LIST_FILE '<Unknown>': error 15: ControllerListFile Resource not Found"}},
  };
  for (const Case& c : cases) {
    ToolStation station(c.name, c.configuration);
    ChildResult result = station.Run({"config"});
    EXPECT_EQ(result.exitCode, 2u) << c.name << "\n" << result.output;
    testing_support::ExpectLines(result, c.lines);
  }
}

}  // namespace
