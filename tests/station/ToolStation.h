// ToolStation.h - a station folder with qelstation.exe in it, for running the tool as a
// station engineer does: from the station's folder, in a fresh process.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ChildProcess.h"

namespace testing_support {

class ToolStation {
 public:
  // configuration: a folder under the bin folder holding a qel_dev.rsc to copy in
  // ("station-fixtures\\relative"), or "" for a station without one.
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
    return RunChild(folder_ / "qelstation.exe", arguments, folder_.Path(), timeoutMs);
  }

 private:
  StationFolder folder_;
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
