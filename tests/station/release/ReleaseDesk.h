// ReleaseDesk.h - a desk with the station tool and a released folder beside it, where the
// release tests publish, and the versions of the line's fixture libraries.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ToolStation.h"
#include "WindowsHandles.h"

namespace testing_support {

// bin\station-fixtures\release-<version>\<name>: acme.dll and device.dll, in 1.0.0.0 and 1.1.0.0.
inline std::string ReleaseFixture(const std::string& version, const std::string& name) {
  return BinDirectory() + "station-fixtures\\release-" + version + "\\" + name;
}

inline std::string Bytes(const std::string& path) {
  std::string bytes;
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return bytes;
  char buffer[65536];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, got);
  std::fclose(file);
  return bytes;
}

// Whether the file at path holds exactly the bytes of the file at expected (said without
// the bytes themselves).
inline ::testing::AssertionResult SameBytes(const std::string& path, const std::string& expected) {
  const std::string got = Bytes(path), want = Bytes(expected);
  if (!want.empty() && got == want) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "'" << path << "' (" << got.size() << " bytes) is not a copy of '" << expected
                                       << "' (" << want.size() << " bytes)";
}

// Every file and folder below a folder, each file with its size and last write: two
// snapshots that compare equal show that nothing was written there.
using FileStamps = std::map<std::string, std::string>;
inline void Snapshot(const std::string& folder, FileStamps* files) {
  WIN32_FIND_DATAA entry;
  const qel::UniqueFind search(FindFirstFileA((folder + "*").c_str(), &entry));
  if (!search) return;
  do {
    const std::string name = entry.cFileName;
    if (name == "." || name == "..") continue;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      (*files)[folder + name + "\\"] = "folder";
      Snapshot(folder + name + "\\", files);
    } else {
      (*files)[folder + name] = std::to_string(entry.nFileSizeLow) + "@" +
                                std::to_string(entry.ftLastWriteTime.dwHighDateTime) + ":" +
                                std::to_string(entry.ftLastWriteTime.dwLowDateTime);
    }
  } while (FindNextFileA(search.get(), &entry));
}

// The tool in a folder of its own (no qel_dev.rsc: it works on --released), and the
// released folder "Released\" in it.
class ReleaseDesk : public ToolStation {
 public:
  explicit ReleaseDesk(const std::string& name) : ToolStation(name, "") { MakeFolder("Released"); }

  std::string Released() const { return *this / "Released\\"; }
  // Puts a file into the released folder by hand, as a line had it before the tool.
  void Place(const std::string& source) { Copy(source, "Released\\" + qel::FileNamePart(source)); }
  ChildResult Publish(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "publish");
    if (std::find(arguments.begin(), arguments.end(), "--released") == arguments.end()) {
      arguments.insert(arguments.end(), {"--released", Released()});
    }
    return Run(arguments);
  }
};

}  // namespace testing_support
