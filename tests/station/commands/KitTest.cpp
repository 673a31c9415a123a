// The station kit: init makes a station outside the build tree, rsc reads and changes its
// qel_dev.rsc, and the commands work there through --station; each command's --json
// document parses and carries every call's cluster.
#include <gtest/gtest.h>
#include <windows.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "ToolStation.h"

using testing_support::BinDirectory;
using testing_support::ChildResult;
using testing_support::ExpectLines;
using testing_support::FileExists;
using testing_support::HasLine;
using testing_support::Lines;
using testing_support::RunChild;
using testing_support::ToolStation;

namespace {

void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(folder + name + "\\");
      } else {
        SetFileAttributesA((folder + name).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA((folder + name).c_str());
      }
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

// A folder in the system's temporary folder, far from the build tree, removed after.
class OutsideFolder {
 public:
  explicit OutsideFolder(const std::string& name) {
    char temporary[MAX_PATH];
    GetTempPathA(MAX_PATH, temporary);
    path_ = std::string(temporary) + "qel-" + name + "-" + std::to_string(GetCurrentProcessId()) + "\\";
    RemoveTree(path_);
    CreateDirectoryA(path_.c_str(), nullptr);
  }
  ~OutsideFolder() { RemoveTree(path_); }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The build's own tool, run from the bin folder, which holds no station.
ChildResult Tool(const std::vector<std::string>& arguments) {
  ChildResult result = RunChild(BinDirectory() + "qelstation.exe", arguments, BinDirectory());
  testing_support::KeepJsonDocument(arguments, result.output);
  return result;
}

nlohmann::json Parsed(const ChildResult& result) {
  return nlohmann::json::parse(result.output, nullptr, false);
}

// The document of a command: parses, names the command and its exit code, and every call
// carries its cluster.
void ExpectDocument(const ChildResult& result, const std::string& command) {
  const nlohmann::json document = Parsed(result);
  ASSERT_FALSE(document.is_discarded()) << result.output;
  EXPECT_EQ(document.value("command", ""), command);
  EXPECT_EQ(document.value("exit_code", -1), static_cast<int>(result.exitCode)) << result.output;
  ASSERT_TRUE(document.contains("calls")) << result.output;
  for (const nlohmann::json& call : document["calls"]) {
    for (const char* field : {"call", "status", "code", "message", "fatal_code"}) {
      EXPECT_TRUE(call.contains(field)) << field << " in " << call.dump();
    }
  }
}

TEST(StationKit, InitMakesAStationThatTheCommandsUseThroughStation) {
  OutsideFolder outside("kit");
  const std::string station = outside.Path() + "station";
  ChildResult made = Tool({"init", station, "--controller", "mockctl.dll|port=3"});
  ASSERT_EQ(made.exitCode, 0u) << made.output;
  const std::string folder = station + "\\";
  for (const char* file : {"qel_dev.rsc", "qel_dev.dll", "vecxml.dll", "qelstation.exe", "controllers.txt",
                           "Menu\\revision.txt", "Released\\qel_dev.dll"}) {
    EXPECT_TRUE(FileExists(folder + file)) << file << "\n" << made.output;
  }
  for (const char* place : {"Released", "Local", "Firmware", "Profiles", "Menu"}) {
    EXPECT_TRUE(FileExists(folder + place)) << place;
  }
  EXPECT_TRUE(HasLine(made, "  RELEASED_DLL_PATH     '" + folder + "Released\\'")) << made.output;
  CopyFileA((BinDirectory() + "mockctl.dll").c_str(), (folder + "Released\\mockctl.dll").c_str(), FALSE);
  CopyFileA((BinDirectory() + "mockdev.dll").c_str(), (folder + "Released\\mockdev.dll").c_str(), FALSE);

  ChildResult again = Tool({"init", station});
  EXPECT_EQ(again.exitCode, 2u) << again.output;
  EXPECT_NE(again.output.find("qelstation: '" + folder + "qel_dev.rsc' exists"), std::string::npos) << again.output;

  // rsc set moves the firmware folder.
  CreateDirectoryA((folder + "Firmware2").c_str(), nullptr);
  ChildResult set = Tool({"--station", station, "rsc", "set", "FIRMWARE_PATH", folder + "Firmware2\\"});
  EXPECT_EQ(set.exitCode, 0u) << set.output;
  EXPECT_TRUE(HasLine(set, "FIRMWARE_PATH: '" + folder + "Firmware\\' -> '" + folder + "Firmware2\\'")) << set.output;
  ChildResult config = Tool({"config", "--station", station});
  EXPECT_EQ(config.exitCode, 0u) << config.output;
  EXPECT_TRUE(HasLine(config, "qel_dev.rsc: " + folder + "qel_dev.rsc (beside qel_dev.dll)")) << config.output;
  EXPECT_TRUE(HasLine(config, "FIRMWARE_PATH         '" + folder + "Firmware2\\': folder exists")) << config.output;

  ChildResult load = Tool({"--station", station, "load"});
  EXPECT_EQ(load.exitCode, 0u) << load.output;
  ExpectLines(load, {"LoadControllerLibrary (from the controller list file): no error",
                     "  copied mockctl.dll from the released folder into " + folder + "Local\\: its first use on this station",
                     "LoadDeviceLibrary('mockdev.dll'): no error",
                     "unloaded the plug-ins, device-specific library first: done"});

  ChildResult verify = Tool({"--station", station, "verify"});
  EXPECT_EQ(verify.exitCode, 0u) << verify.output;
  ExpectLines(verify, {"  versions compared: local " QEL_TREE_VERSION " (" + folder + "qel_dev.dll), released "
                       QEL_TREE_VERSION " (" + folder +
                           "Released\\qel_dev.dll)",
                       "  versions compared: local 1.0.0.0 (" + folder + "Local\\mockctl.dll), released 1.0.0.0 (" +
                           folder + "Released\\mockctl.dll)"});

  ChildResult update = Tool({"--station", station, "update", "mockdev.dll"});
  EXPECT_EQ(update.exitCode, 0u) << update.output;
  EXPECT_TRUE(HasLine(update, "  mockdev.dll: 1.0.0.0 -> 1.0.0.0")) << update.output;

  const std::string table = outside.Path() + "table.txt", xml = outside.Path() + "table.xml";
  HANDLE file = CreateFileA(table.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, "x: 1, 2\ry: a\r", 13, &written, nullptr);
  CloseHandle(file);
  ChildResult exported = Tool({"--station", station, "export", table, "-o", xml});
  EXPECT_EQ(exported.exitCode, 0u) << exported.output;
  EXPECT_TRUE(HasLine(exported, "table: " + table + ", 2 vectors, 2 combinations")) << exported.output;
  EXPECT_TRUE(FileExists(xml));

  ChildResult report = Tool({"--station", station, "report", "--load"});
  EXPECT_EQ(report.exitCode, 0u) << report.output;
  EXPECT_TRUE(HasLine(report, "    Library = 'mockctl.dll', Version = '1, 0, 0, 0'")) << report.output;

  ChildResult version = Tool({"--version", "--station", station});
  EXPECT_EQ(version.exitCode, 0u) << version.output;
  EXPECT_EQ(Lines(version.output).at(0), "qelstation " QEL_TREE_VERSION);
  EXPECT_EQ(Lines(version.output).at(1).rfind("qel_dev.dll " QEL_TREE_VERSION " (" + folder + "qel_dev.dll, ", 0), 0u)
      << version.output;

  // Every command's document: the cluster of each call, and what the command adds.
  struct Document {
    std::vector<std::string> arguments;
    const char* command;
    const char* field;  // one the command adds; "" for none
  } documents[] = {
      {{"config", "--json"}, "config", "lines"},
      {{"load", "--json"}, "load", "versions"},
      {{"verify", "--json"}, "verify", "versions"},
      {{"report", "--load", "--json"}, "report", "version_report"},
      {{"lock", "--json"}, "lock", "lines"},
      {{"update", "mockctl.dll", "--json"}, "update", "update"},
  };
  for (const Document& expected : documents) {
    std::vector<std::string> arguments = {"--station", station};
    arguments.insert(arguments.end(), expected.arguments.begin(), expected.arguments.end());
    ChildResult result = Tool(arguments);
    EXPECT_EQ(result.exitCode, 0u) << expected.command << "\n" << result.output;
    ExpectDocument(result, expected.command);
    const nlohmann::json document = Parsed(result);
    EXPECT_TRUE(document.contains(expected.field)) << expected.command << ": " << expected.field;
    EXPECT_EQ(document["station"].value("folder", ""), folder) << expected.command;
  }
  const nlohmann::json verified = Parsed(Tool({"--station", station, "verify", "--json"}));
  ASSERT_FALSE(verified.is_discarded());
  ASSERT_EQ(verified["versions"].size(), 3u);
  EXPECT_EQ(verified["versions"][1]["library"], "mockctl.dll");
  EXPECT_EQ(verified["versions"][1]["local"]["version"], "1.0.0.0");
  EXPECT_EQ(verified["versions"][1]["newer"], "same");
  EXPECT_EQ(verified["calls"][0]["call"], "taking the station lock");
}

// The values of station-fixtures\all_values, which qel_dev_add_resource_file made.
const std::vector<std::pair<std::string, std::string>> kAllValues = {
    {"RELEASED_DLL_PATH", "\\\\server\\released share\\"},
    {"FIRMWARE_PATH", "C:\\Station\\Firm ware\\"},
    {"PROFILE_PATH", "C:\\Station\\\"Profiles\"\\"},
    {"CONTROLLER_LIST_FILE", "C:\\Station\\controllers.txt"},
    {"REVISION_CHECK_FILE", "C:\\Station\\Menu\\revision.txt"},
    {"LOCAL_DLL_PATH", "Local\\"},
    {"MENU_PATH", "D:\\Menus, old\\"},
};

// The output after its first line, which names the file, with the station's folder
// (where qel_dev settles the relative local folder) written as "<station>".
std::vector<std::string> AfterFirstLine(const ChildResult& result, const std::string& station) {
  std::vector<std::string> lines = Lines(result.output);
  if (!lines.empty()) lines.erase(lines.begin());
  for (std::string& line : lines) {
    const size_t at = line.find(station);
    if (at != std::string::npos) line.replace(at, station.size(), "<station>");
  }
  return lines;
}

TEST(RscCommand, WritesWhatQelDevReadsAsItReadsQelDevAddResourceFilesOutput) {
  ToolStation made("rsc-cmake", "station-fixtures\\all_values");
  ToolStation written("rsc-tool", "");
  for (size_t i = 0; i < kAllValues.size(); ++i) {
    ChildResult set = written.Run({"rsc", "set", kAllValues[i].first, kAllValues[i].second, written / "qel_dev.rsc"});
    // A finding while required keys are still missing: the first five are the required ones.
    ASSERT_EQ(set.exitCode, i < 4 ? 1u : 0u) << set.output;
  }
  ChildResult shownMade = made.Run({"rsc", "show"});
  ChildResult shownWritten = written.Run({"rsc", "show"});
  EXPECT_EQ(shownMade.exitCode, 0u) << shownMade.output;
  EXPECT_EQ(AfterFirstLine(shownMade, made.Path()), AfterFirstLine(shownWritten, written.Path()))
      << shownMade.output << shownWritten.output;
  EXPECT_TRUE(HasLine(shownWritten, "PROFILE_PATH          'C:\\Station\\\"Profiles\"\\'")) << shownWritten.output;
  // Every value went through a file beside qel_dev.rsc; none stays behind.
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((written / "*.tmp").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE) << found.cFileName;
  if (search != INVALID_HANDLE_VALUE) FindClose(search);

  // Through qel_dev: the configuration as the library reads it, value by value.
  ChildResult readMade = made.Run({"config"});
  ChildResult readWritten = written.Run({"config"});
  EXPECT_EQ(AfterFirstLine(readMade, made.Path()), AfterFirstLine(readWritten, written.Path()))
      << readMade.output << readWritten.output;
  EXPECT_TRUE(HasLine(readWritten, "reading qel_dev.rsc: no error")) << readWritten.output;
  EXPECT_TRUE(HasLine(readWritten, "MENU_PATH             'D:\\Menus, old\\': folder missing")) << readWritten.output;
}

TEST(RscCommand, RefusesWhatQelDevCannotReadAndKeepsTheFile) {
  ToolStation station("rsc-refuses", "station-fixtures\\all_values");
  struct Case {
    std::vector<std::string> arguments;
    unsigned long exitCode;
    std::string line;
  } cases[] = {
      {{"rsc", "set", "FIRMWARE_PATH", "C:\\a\r\nb\\"}, 2,
       "qelstation: FIRMWARE_PATH: a value cannot hold a line break; '" + (station / "qel_dev.rsc") +
           "' is left as it was"},
      {{"rsc", "set", "FIRMWARE_PATH", std::string(260, 'x')}, 2,
       "qelstation: FIRMWARE_PATH: 260 characters; qel_dev reads only 259; '" + (station / "qel_dev.rsc") +
           "' is left as it was"},
      {{"rsc", "set", "FIRMWARE", "x"}, 64,
       "qelstation: no key 'FIRMWARE' in qel_dev.rsc; the keys: RELEASED_DLL_PATH FIRMWARE_PATH PROFILE_PATH "
       "CONTROLLER_LIST_FILE REVISION_CHECK_FILE LOCAL_DLL_PATH MENU_PATH"},
      {{"rsc", "show", station / "qelstation.exe"}, 1, "FIRMWARE_PATH         absent: required, qel_dev reports "
       "error 15 without it; 'qelstation rsc set FIRMWARE_PATH VALUE " + (station / "qelstation.exe") + "' sets it"},
      {{"rsc", "show", station / "missing.rsc"}, 2, "qelstation: cannot read '" + (station / "missing.rsc") +
       "' (Windows error 2)"},
      {{"rsc", "set", "FIRMWARE_PATH", "x\\", station / "missing\\qel_dev.rsc"}, 2,
       "qelstation: cannot make a temporary file in the folder '" + (station / "missing\\") +
           "' (Windows error 3); '" + (station / "missing\\qel_dev.rsc") + "' is left as it was"},
  };
  for (const Case& c : cases) {
    ChildResult result = station.Run(c.arguments);
    EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
    EXPECT_TRUE(HasLine(result, c.line)) << result.output;
  }
  ChildResult shown = station.Run({"rsc", "show"});
  EXPECT_TRUE(HasLine(shown, "FIRMWARE_PATH         'C:\\Station\\Firm ware\\'")) << shown.output;
}

// Used from elsewhere, a station whose qel_dev.rsc holds relative values reads another
// folder's: config says which values and how to name the station's.
TEST(StationKit, RelativeValuesOfAStationUsedFromElsewhereAreFindings) {
  testing_support::ReleasedStation station("kit-relative", "mockctl.dll\n");
  const std::string folder = station.Path();
  ChildResult config = Tool({"--station", folder, "config"});
  EXPECT_EQ(config.exitCode, 1u) << config.output;
  ExpectLines(config, {"LOCAL_DLL_PATH        'Local\\' is relative: qel_dev settles it against this program's folder, "
                       "not the station folder; 'qelstation rsc set LOCAL_DLL_PATH " + folder + "Local\\' names the "
                       "station's",
                       "RELEASED_DLL_PATH     'Released\\' is relative: qel_dev settles it against the current folder, "
                       "not the station folder; 'qelstation rsc set RELEASED_DLL_PATH " + folder + "Released\\' names "
                       "the station's"});
  ChildResult inside = station.Run({"config"});
  EXPECT_EQ(inside.output.find("is relative"), std::string::npos) << inside.output;
}

}  // namespace
