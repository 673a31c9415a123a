// ToolStation.h - a station folder with qelstation.exe in it, for running the tool as a
// station engineer does: from the station's folder, in a fresh process.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <shellapi.h>

#include <cwchar>

#include <string>
#include <vector>

#include "PathParts.h"

#include "ChildProcess.h"
#include "JsonDocuments.h"

namespace testing_support {

class ToolStation {
 public:
  // configuration: a folder under the bin folder holding a qel_dev.rsc to copy in
  // ("plugin-fixtures\\station"), or "" for a station without one.
  ToolStation(const std::string& name, const std::string& configuration) : folder_(name) {
    folder_.AddProgram("qelstation.exe");
    if (!configuration.empty()) folder_.Copy(BinDirectory() + configuration + "\\qel_dev.rsc");
  }

  std::string operator/(const std::string& name) const { return folder_ / name; }
  const std::string& Path() const { return folder_.Path(); }

  void MakeFolder(const std::string& name) { CreateDirectoryA((folder_ / name).c_str(), nullptr); }
  void Write(const std::string& name, const std::string& content) { folder_.Write(name, content); }
  void Copy(const std::string& source, const std::string& asName = "") { folder_.Copy(source, asName); }

  // Runs qelstation.exe with the station's folder as the working folder.
  ChildResult Run(const std::vector<std::string>& arguments, DWORD timeoutMs = 120000) const {
    ChildResult result = RunChild(folder_ / "qelstation.exe", arguments, folder_.Path(), timeoutMs);
    KeepJsonDocument(arguments, result.output);
    return result;
  }

 private:
  StationFolder folder_;
};

// The plug-in tests' station configuration: every folder relative to the station folder.
const char kRelativeConfiguration[] = "plugin-fixtures\\station";

// A station with the relative configuration, its folders, and the
// plug-ins in its released folder only, as a station engineer leaves it.
class ReleasedStation : public ToolStation {
 public:
  ReleasedStation(const std::string& name, const std::string& controllerList)
      : ToolStation(name, kRelativeConfiguration) {
    for (const char* folder : {"Released", "Firmware", "Profiles", "Menu", "Local"}) MakeFolder(folder);
    Write("Menu\\revision.txt", "1\n");
    Write("controllers.txt", controllerList);
    Release(BinDirectory() + "mockctl.dll");
    Release(BinDirectory() + "mockdev.dll");
    Release(BinDirectory() + "qel_dev.dll");
  }
  // Puts a library into the released folder, under its own name or under asName.
  void Release(const std::string& source, const std::string& asName = "") {
    Copy(source, "Released\\" + (asName.empty() ? qel::FileNamePart(source) : asName));
  }
};

// The output's lines without carriage returns.
inline std::vector<std::string> Lines(const std::string& output) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    std::string line = output.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace testing_support

namespace testing_support {

inline bool HasLine(const ChildResult& result, const std::string& line) {
  for (const std::string& each : Lines(result.output)) {
    if (each == line) return true;
  }
  return false;
}

// Each line must stand in the output as a whole line.
inline void ExpectLines(const ChildResult& result, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    EXPECT_TRUE(HasLine(result, line)) << "missing line: " << line << "\n" << result.output;
  }
}

// A fixture plug-in of the plug-in tests, bin\plugin-fixtures\<name>.dll.
inline std::string PluginFixture(const std::string& name) {
  return BinDirectory() + "plugin-fixtures\\" + name + ".dll";
}

// Every "fix: COMMAND" line of a result run as it stands, from folder, its program
// "qelstation" being the tool at program: each must end clean or with findings only.
inline std::vector<ChildResult> RunPrintedFixes(const ChildResult& result, const std::string& program,
                                                const std::string& folder) {
  std::vector<ChildResult> runs;
  const std::string tag = "fix: ";
  for (const std::string& line : Lines(result.output)) {
    const size_t at = line.find(tag);
    if (at == std::string::npos || line.find_first_not_of(' ') != at) continue;
    const std::string command = line.substr(at + tag.size());
    // The command line split as the C run-time of the program splits it.
    const int units = MultiByteToWideChar(CP_ACP, 0, command.c_str(), -1, nullptr, 0);
    std::wstring wide(static_cast<size_t>(units), L'\0');
    MultiByteToWideChar(CP_ACP, 0, command.c_str(), -1, &wide[0], units);
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(wide.c_str(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
      char narrow[1024];
      WideCharToMultiByte(CP_ACP, 0, words[i], -1, narrow, sizeof narrow, nullptr, nullptr);
      arguments.push_back(narrow);
    }
    const std::string first = count > 0 ? std::string(words[0], words[0] + wcslen(words[0])) : "";
    LocalFree(words);
    EXPECT_EQ(first, "qelstation") << command;
    ChildResult run = RunChild(program, arguments, folder);
    KeepJsonDocument(arguments, run.output);
    EXPECT_LE(run.exitCode, 1u) << "the printed fix '" << command << "' failed:\n" << run.output;
    runs.push_back(run);
  }
  return runs;
}

inline bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace testing_support
