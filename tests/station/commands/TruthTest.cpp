// Whatever a plug-in or a station does, the tool says what happened and where: the exit
// code, the named cause, each printed fix run as printed, and the --json document (kept
// for the schema check) as one whole document with the same exit code.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ToolStation.h"

using testing_support::BinDirectory;
using testing_support::ChildResult;
using testing_support::ReleasedStation;
using testing_support::RunPrintedFixes;

namespace {

// Runs a table of troubled stations through qelstation and checks that text output and JSON tell
// the same story. Each Case has a function that spoils a fresh station, the arguments to run, the
// exit code and a piece of text naming the cause. The test runs the command plainly, again with
// --json, and last the fixes that the plain run printed, since those change the station. The byte
// helpers serve the rows that damage qel_dev.rsc: the file is read whole, changed in memory and
// written back.
std::vector<unsigned char> ReadBytes(const std::string& path) {
  std::vector<unsigned char> bytes;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(file)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
    std::fclose(file);
  }
  return bytes;
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  // A fatal assertion returns from this function only; the caller goes on, with the failure
  // recorded.
  ASSERT_NE(file, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

// Little-endian: the bytes 00 01 00 00 give 256. The top byte is cast first, so that shifting it
// by 24 cannot run into the sign bit of an int. The four bytes from at must lie inside the vector.
uint32_t U32(const std::vector<unsigned char>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The file offset of the module's .rsrc section.
size_t ResourceSectionAt(const std::vector<unsigned char>& bytes) {
  // A PE file keeps the offset of its "PE" signature at 0x3C.
  const size_t pe = U32(bytes, 0x3C);
  // The section table follows the 4-byte signature, the 20-byte file header and the optional
  // header, whose size is at pe + 20. With pe = 128 and an optional header of 224 bytes it starts
  // at 376.
  const size_t sections = pe + 24 + (bytes[pe + 20] | bytes[pe + 21] << 8);
  const unsigned count = bytes[pe + 6] | bytes[pe + 7] << 8;
  for (unsigned i = 0; i < count; ++i) {
    const size_t header = sections + 40 * i;
    // Section headers are 40 bytes long and start with the name; the section's file offset is 20
    // bytes in.
    if (std::string(reinterpret_cast<const char*>(&bytes[header]), 5) == ".rsrc") return U32(bytes, header + 20);
  }
  // No section starts at 0, where the file's own header is, so 0 can mean "not found".
  return 0;
}

struct Case {
  const char* name;
  // Called once, after the station is built and before the first run; both runs see its effect.
  std::function<void(ReleasedStation&)> prepare;
  std::vector<std::string> arguments;
  unsigned long exitCode;
  std::string cause;  // a part of a line that names it
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// A controller fixture of bin\station-fixtures\ as the station's controller.
std::function<void(ReleasedStation&)> Controller(const std::string& fixture) {
  // Captures the name by value, as the function runs long after Controller has returned.
  return [fixture](ReleasedStation& station) {
    // Released as odd.dll whatever the fixture is called, so one list text fits all of them.
    station.Release(BinDirectory() + "station-fixtures\\" + fixture + ".dll", "odd.dll");
    station.Write("controllers.txt", "odd.dll\r\n");
  };
}

const char kInStart[] = " in the controller library's VerifyControllerConnected or ControllerObjectPointer";

// The plug-in's code appears only in the text, while the tool's own exit code stays 2: for
// odd_exit_0 the tool must not pass the 0 on as success.
Case Ends(const char* fixture, int code) {
  return {fixture, Controller(fixture), {"load"}, 2,
          std::string("LoadControllerLibrary (from the controller list file): the plug-in ended the process") +
              kInStart + " with exit code " + std::to_string(code)};
}

// qel_dev.rsc damaged in place by change.
std::function<void(ReleasedStation&)> Damaged(std::function<void(std::vector<unsigned char>&)> change) {
  return [change](ReleasedStation& station) {
    std::vector<unsigned char> bytes = ReadBytes(station / "qel_dev.rsc");
    ASSERT_FALSE(bytes.empty());
    change(bytes);
    WriteBytes(station / "qel_dev.rsc", bytes);
  };
}

// Cut inside the last string: the padding after it and its last characters.
void CutInsideTheLastString(std::vector<unsigned char>& bytes) {
  // Finds the end of the data by skipping the zero bytes behind it, then drops six more: 100 bytes
  // with 10 zeros at the end are cut to 84.
  size_t end = bytes.size();
  while (end > 0 && bytes[end - 1] == 0) --end;
  bytes.resize(end - 6);
}

// The resource root's first entry points far past the section.
void BreakTheResourceDirectory(std::vector<unsigned char>& bytes) {
  const size_t root = ResourceSectionAt(bytes);
  // Without this check a file with no such section would be overwritten near its start.
  ASSERT_NE(root, 0u);
  // The high bit marks the entry as a subdirectory; the other 31 bits are its offset, here
  // 0x0FFFFFF0.
  const uint32_t pastTheSection = 0x8FFFFFF0u;
  // The root directory's header takes 16 bytes and the first entry's id 4, so its offset field is
  // at 20. Written low byte first: F0 FF FF 8F.
  for (int i = 0; i < 4; ++i) bytes[root + 20 + i] = static_cast<unsigned char>(pastTheSection >> (8 * i));
}

class Truth : public ::testing::TestWithParam<Case> {};

TEST_P(Truth, IsToldWithTheCauseAFixThatRunsAndOneWholeDocument) {
  const Case& c = GetParam();
  ReleasedStation station(std::string("truth-") + c.name, "mockctl.dll\r\n");
  c.prepare(station);
  ChildResult result = station.Run(c.arguments);
  EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
  EXPECT_NE(result.output.find(c.cause), std::string::npos) << "no line names: " << c.cause << "\n" << result.output;
  std::vector<std::string> json = c.arguments;
  json.push_back("--json");
  ChildResult document = station.Run(json);
  EXPECT_EQ(document.exitCode, c.exitCode) << document.output;
  // The false turns exceptions off: stray text before or after the document yields a discarded
  // value, which is not an object and fails the next check.
  const nlohmann::json parsed = nlohmann::json::parse(document.output, nullptr, false);
  ASSERT_TRUE(parsed.is_object()) << "not one document:\n" << document.output;
  // The fallback -1 matches no expected code, so a missing field fails as well.
  EXPECT_EQ(parsed.value("exit_code", -1), static_cast<int>(c.exitCode)) << document.output;
  EXPECT_EQ(parsed.value("format_version", 0), 1);
  // The cause is escaped as JSON writes it, so the one backslash in 'Released\' becomes two, and
  // the quotes that dump puts around it are cut off before the search.
  const std::string escaped = nlohmann::json(c.cause).dump();
  EXPECT_NE(parsed.dump().find(escaped.substr(1, escaped.size() - 2)), std::string::npos)
      << "the document names the cause too:\n" << document.output;

  // Last, as they change the station: a repaired qel_dev.rsc reads whole.
  for (const ChildResult& fix : RunPrintedFixes(result, station / "qelstation.exe", station.Path())) {
    EXPECT_EQ(fix.output.find("DAMAGED"), std::string::npos) << fix.output;
  }
  // Chosen by the words of the cause: a new damage row is read again only if its cause holds one
  // of these.
  if (c.cause.find("damaged") != std::string::npos || c.cause.find("cut off") != std::string::npos) {
    const ChildResult shown = station.Run({"rsc", "show"});
    // A repaired file may still earn a warning, but not an error.
    EXPECT_LE(shown.exitCode, 1u) << "repaired:\n" << shown.output;
    EXPECT_EQ(shown.output.find("DAMAGED"), std::string::npos) << shown.output;
  }
}

// Rows built by Ends take their test name from the fixture. The hang row has its own code, 124,
// and passes a 2 s timeout so that the run ends soon.
INSTANTIATE_TEST_SUITE_P(
    Station, Truth,
    ::testing::Values(
        // A plug-in that ends the process, with each code a script could take for another.
        Ends("odd_exit_0", 0), Ends("odd_exit_1", 1), Ends("odd_exit_2", 2), Ends("odd_exit_3", 3),
        Ends("odd_exit_4", 4), Ends("odd_exit_5", 5), Ends("odd_exit_process_0", 0), Ends("odd_terminate_0", 0),
        Case{"abort", Controller("odd_abort"), {"load"}, 2,
             std::string("the plug-in called abort() or let a C++ exception out") + kInStart},
        Case{"throw", Controller("odd_throw"), {"load"}, 2,
             std::string("the plug-in called abort() or let a C++ exception out") + kInStart},
        Case{"crash", Controller("odd_crash"), {"load"}, 2,
             std::string("the plug-in crashed") + kInStart + ": exception 0xC0000005 at "},
        Case{"hang", Controller("odd_hang"), {"load", "--timeout", "2"}, 124,
             std::string("has not returned within 2 s: the plug-in hangs") + kInStart},
        // A damaged qel_dev.rsc is named as such, and its repair keeps what can be read.
        Case{"rsc-empty", Damaged([](std::vector<unsigned char>& bytes) { bytes.clear(); }), {"rsc", "show"}, 2,
             "qel_dev.rsc' is damaged: empty (0 bytes)"},
        Case{"rsc-truncated", Damaged(CutInsideTheLastString), {"rsc", "show"}, 2, "cut off by the end of the file"},
        Case{"rsc-bad-table", Damaged(BreakTheResourceDirectory), {"rsc", "show"}, 2,
             "the resource directory is cut off or damaged"},
        Case{"rsc-set-on-damaged", Damaged(CutInsideTheLastString), {"rsc", "set", "MENU_PATH", "Menu\\"}, 2,
             "MENU_PATH is left as it was: repair the file first"},
        Case{"load-on-damaged-rsc", Damaged(CutInsideTheLastString), {"load"}, 2,
             "qel_dev.rsc' is damaged: cut short"},
        // A station-level cause, named once.
        Case{"released-folder-missing",
             [](ReleasedStation& station) {
               // The folder has to be emptied first, as RemoveDirectoryA removes only empty
               // folders. DeleteFileA on a name that is not there merely returns false.
               for (const char* name : {"mockctl.dll", "mockdev.dll", "qel_dev.dll", "failing.dll"}) {
                 DeleteFileA((station / "Released\\" + name).c_str());
               }
               RemoveDirectoryA((station / "Released").c_str());
               // Local copies are put in place because nothing can be copied from the missing
               // folder; what remains is a warning, exit code 1.
               station.Copy(BinDirectory() + "mockctl.dll", "Local\\mockctl.dll");
               station.Copy(BinDirectory() + "mockdev.dll", "Local\\mockdev.dll");
             },
             {"verify"}, 1, "the released folder 'Released\\' is missing or cannot be reached"}),
    [](const ::testing::TestParamInfo<Case>& info) {
      std::string name = info.param.name;
      for (char& c : name) c = c == '-' ? '_' : c;
      return name;
    });

}  // namespace
