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
  ASSERT_NE(file, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

uint32_t U32(const std::vector<unsigned char>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The file offset of the module's .rsrc section.
size_t ResourceSectionAt(const std::vector<unsigned char>& bytes) {
  const size_t pe = U32(bytes, 0x3C);
  const size_t sections = pe + 24 + (bytes[pe + 20] | bytes[pe + 21] << 8);
  const unsigned count = bytes[pe + 6] | bytes[pe + 7] << 8;
  for (unsigned i = 0; i < count; ++i) {
    const size_t header = sections + 40 * i;
    if (std::string(reinterpret_cast<const char*>(&bytes[header]), 5) == ".rsrc") return U32(bytes, header + 20);
  }
  return 0;
}

struct Case {
  const char* name;
  std::function<void(ReleasedStation&)> prepare;
  std::vector<std::string> arguments;
  unsigned long exitCode;
  std::string cause;   // a part of a line that names it, in the document too
  std::string answer = {};  // a line of the printed output only, when there is one to check
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// A controller fixture of bin\station-fixtures\ as the station's controller.
std::function<void(ReleasedStation&)> Controller(const std::string& fixture) {
  return [fixture](ReleasedStation& station) {
    station.Release(BinDirectory() + "station-fixtures\\" + fixture + ".dll", "odd.dll");
    station.Write("controllers.txt", "odd.dll\r\n");
  };
}

const char kInStart[] = " in the controller library's VerifyControllerConnected or ControllerObjectPointer";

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
  size_t end = bytes.size();
  while (end > 0 && bytes[end - 1] == 0) --end;
  bytes.resize(end - 6);
}

// The resource root's first entry points far past the section.
void BreakTheResourceDirectory(std::vector<unsigned char>& bytes) {
  const size_t root = ResourceSectionAt(bytes);
  ASSERT_NE(root, 0u);
  const uint32_t pastTheSection = 0x8FFFFFF0u;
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
  if (!c.answer.empty()) testing_support::ExpectLines(result, {c.answer});
  std::vector<std::string> json = c.arguments;
  json.push_back("--json");
  ChildResult document = station.Run(json);
  EXPECT_EQ(document.exitCode, c.exitCode) << document.output;
  const nlohmann::json parsed = nlohmann::json::parse(document.output, nullptr, false);
  ASSERT_TRUE(parsed.is_object()) << "not one document:\n" << document.output;
  EXPECT_EQ(parsed.value("exit_code", -1), static_cast<int>(c.exitCode)) << document.output;
  EXPECT_EQ(parsed.value("format_version", 0), 1);
  const std::string escaped = nlohmann::json(c.cause).dump();
  EXPECT_NE(parsed.dump().find(escaped.substr(1, escaped.size() - 2)), std::string::npos)
      << "the document names the cause too:\n" << document.output;

  // Last, as they change the station: a repaired qel_dev.rsc reads whole.
  for (const ChildResult& fix : RunPrintedFixes(result, station / "qelstation.exe", station.Path())) {
    EXPECT_EQ(fix.output.find("DAMAGED"), std::string::npos) << fix.output;
  }
  if (c.cause.find("damaged") != std::string::npos || c.cause.find("cut off") != std::string::npos) {
    const ChildResult shown = station.Run({"rsc", "show"});
    EXPECT_LE(shown.exitCode, 1u) << "repaired:\n" << shown.output;
    EXPECT_EQ(shown.output.find("DAMAGED"), std::string::npos) << shown.output;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Station, Truth,
    ::testing::Values(
        // A plug-in that ends the process, with each code a script could take for another.
        Ends("odd_exit_0", 0), Ends("odd_exit_1", 1), Ends("odd_exit_2", 2), Ends("odd_exit_3", 3),
        Ends("odd_exit_4", 4), Ends("odd_exit_5", 5), Ends("odd_exit_process_0", 0), Ends("odd_terminate_0", 0),
        Case{"abort", Controller("odd_abort"), {"load"}, 2, std::string("the plug-in called abort()") + kInStart},
        Case{"throw", Controller("odd_throw"), {"load"}, 2,
             std::string("the plug-in let a C++ exception out") + kInStart +
                 ": 'std::runtime_error', what():  bench cable unplugged; no exception may leave an entry point"},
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
        // The controller list as qel_dev reads it.
        Case{"list-utf16",
             [](ReleasedStation& station) {
               station.Write("controllers.txt", std::string("\xFF\xFEm\0o\0c\0k\0c\0t\0l\0.\0d\0l\0l\0\r\0\n\0", 28));
             },
             {"load"}, 2, "controllers.txt' is UTF-16 text (it starts with the byte-order mark FF FE)"},
        Case{"list-entry-101",
             [](ReleasedStation& station) {
               station.Write("controllers.txt", "mockctl.dll|" + std::string(88, 'p') + "X\r\n");
             },
             {"load"}, 1, "line 1 of 'controllers.txt' has 101 characters: qel_dev reads the first 100 as one entry "
                          "and tries the rest ('X') as an entry of its own"},
        Case{"list-dead-first-entry", [](ReleasedStation& station) { station.Write("controllers.txt", "absent.dll\r\nmockctl.dll\r\n"); },
             {"load"}, 1, "1 entry of 'controllers.txt' before the one that loads did not load",
             "    entry 1 'absent.dll': error 14: Error Loading Controller Library 'absent.dll'"},
        // A local folder whose name leaves less room than GetTempFileNameA needs: the copy
        // goes wherever CopyFileA would put it.
        Case{"local-folder-250",
             [](ReleasedStation& station) {
               const std::string folder = station.Path() + std::string(249 - station.Path().size(), 'L') + "\\";
               ASSERT_EQ(folder.size(), 250u);
               ASSERT_TRUE(CreateDirectoryW((L"\\\\?\\" + std::wstring(folder.begin(), folder.end())).c_str(), nullptr));
               const ChildResult set = station.Run({"rsc", "set", "LOCAL_DLL_PATH", folder.substr(station.Path().size())});
               ASSERT_EQ(set.exitCode, 0u) << set.output;
             },
             {"update", "mockdev.dll"}, 0, "LLLLLLLLLLLLLLLLLLLL\\mockdev.dll",
             "  there was no local copy: this is the library's first use on this station"},
        // A station-level cause, named once.
        Case{"released-folder-missing",
             [](ReleasedStation& station) {
               for (const char* name : {"mockctl.dll", "mockdev.dll", "qel_dev.dll", "failing.dll"}) {
                 DeleteFileA((station / "Released\\" + name).c_str());
               }
               RemoveDirectoryA((station / "Released").c_str());
               station.Copy(BinDirectory() + "mockctl.dll", "Local\\mockctl.dll");
               station.Copy(BinDirectory() + "mockdev.dll", "Local\\mockdev.dll");
             },
             {"verify"}, 1, "the released folder 'Released\\' is missing or cannot be reached"},
        Case{"local-folder-unreachable",
             [](ReleasedStation& station) {
               const ChildResult set = station.Run({"rsc", "set", "LOCAL_DLL_PATH", "Q:\\nowhere\\Local\\"});
               ASSERT_EQ(set.exitCode, 0u) << set.output;
             },
             {"verify"}, 2, "the local folder 'Q:\\nowhere\\Local\\' is missing and qel_dev could not make it"},
        Case{"list-missing", [](ReleasedStation& station) { DeleteFileA((station / "controllers.txt").c_str()); },
             {"load"}, 2, "the controller list 'controllers.txt' is missing or cannot be reached"}),
    [](const ::testing::TestParamInfo<Case>& info) {
      std::string name = info.param.name;
      for (char& c : name) c = c == '-' ? '_' : c;
      return name;
    });

// The tool run with a command line in UTF-16, as a Windows shell passes it; its output
// through a file.
ChildResult RunWide(const std::string& program, const std::wstring& arguments, const std::string& folder) {
  ChildResult result;
  const std::string outputPath = folder + "wide-output.txt";
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE output = CreateFileA(outputPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS, 0, nullptr);
  if (output == INVALID_HANDLE_VALUE) return result;
  std::wstring programWide(program.begin(), program.end());
  std::wstring commandLine = L"\"" + programWide + L"\" " + arguments;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = output;
  startup.hStdError = output;
  PROCESS_INFORMATION child{};
  std::wstring folderWide(folder.begin(), folder.end());
  if (CreateProcessW(programWide.c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0, nullptr, folderWide.c_str(),
                     &startup, &child)) {
    result.finished = WaitForSingleObject(child.hProcess, 60000) == WAIT_OBJECT_0;
    GetExitCodeProcess(child.hProcess, &result.exitCode);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
  }
  CloseHandle(output);
  for (unsigned char c : ReadBytes(outputPath)) result.output += static_cast<char>(c);
  DeleteFileA(outputPath.c_str());
  return result;
}

// The child that held the station lock was ended in a hanging call: the tool names it as
// the holder that ended while holding, once; the next command takes the lock cleanly.
TEST(Truth, TheLockOfAChildEndedInAHangIsNamedOnce) {
  ReleasedStation station("truth-hang-lock", "");
  Controller("odd_hang")(station);
  const ChildResult hung = station.Run({"load", "--timeout", "2"});
  EXPECT_EQ(hung.exitCode, 124u) << hung.output;
  EXPECT_NE(hung.output.find("  warning: lock: the station lock's holder, process "), std::string::npos) << hung.output;
  EXPECT_NE(hung.output.find(", ended while holding: what it left on the device is unknown; bring the device to a "
                             "known state"),
            std::string::npos)
      << hung.output;
  const ChildResult next = station.Run({"lock"});
  EXPECT_EQ(next.exitCode, 0u) << "said once:\n" << next.output;
}

// A local copy that another process has open cannot be replaced: update says so, by whom
// where the platform tells, and what to do; once it is closed the same update works.
TEST(Truth, ALocalCopyInUseIsNamedWithWhatToDo) {
  ReleasedStation station("truth-copy-in-use", "mockctl.dll\r\n");
  station.Copy(BinDirectory() + "mockdev.dll", "Local\\mockdev.dll");
  const std::string local = station / "Local\\mockdev.dll";
  // As a process with the library loaded has it: readable, not to be deleted or replaced.
  HANDLE held = CreateFileA(local.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const ChildResult result = station.Run({"update", "mockdev.dll"});
  const ChildResult document = station.Run({"update", "mockdev.dll", "--json"});
  CloseHandle(held);
  EXPECT_EQ(result.exitCode, 2u) << result.output;
  const std::string said = "the local copy '" + local + "' is in use by ";
  EXPECT_NE(result.output.find(said), std::string::npos) << result.output;
  EXPECT_NE(result.output.find(": close the program that has it loaded"), std::string::npos) << result.output;
  const nlohmann::json parsed = nlohmann::json::parse(document.output, nullptr, false);
  ASSERT_TRUE(parsed.is_object()) << document.output;
  EXPECT_EQ(parsed.value("exit_code", -1), 2) << document.output;
  EXPECT_NE(parsed.dump().find(nlohmann::json(said).dump().substr(1, nlohmann::json(said).dump().size() - 2)),
            std::string::npos)
      << document.output;
  const ChildResult after = station.Run({"update", "mockdev.dll"});
  EXPECT_EQ(after.exitCode, 0u) << "closed, the copy is replaced:\n" << after.output;
}

// A value the ANSI code page cannot hold never reaches qel_dev.rsc as '?'.
TEST(Truth, AValueTheCodePageCannotHoldIsRefusedWithTheReason) {
  ReleasedStation station("truth-non-ansi", "mockctl.dll\r\n");
  const std::vector<unsigned char> before = ReadBytes(station / "qel_dev.rsc");
  const ChildResult result =
      RunWide(station / "qelstation.exe", L"rsc set LOCAL_DLL_PATH C:\\\x6D4B\x8BD5\\", station.Path());
  EXPECT_EQ(result.exitCode, 64u) << result.output;
  EXPECT_NE(result.output.find("argument 4 ('C:\\??\\') holds characters that the ANSI code page "),
            std::string::npos)
      << result.output;
  EXPECT_NE(result.output.find("(U+6D4B U+8BD5)"), std::string::npos) << result.output;
  EXPECT_EQ(ReadBytes(station / "qel_dev.rsc"), before) << "qel_dev.rsc was left as it was";
}

}  // namespace
