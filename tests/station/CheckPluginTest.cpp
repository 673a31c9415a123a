// qelstation check-plugin, in fresh processes: its findings and verdict for the plug-in
// tests' fixtures, for plug-ins with the faults it must catch, and for files that are no
// plug-in.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>

#include "ToolStation.h"

using testing_support::BinDirectory;
using testing_support::ChildResult;
using testing_support::ToolStation;

namespace {

using testing_support::PluginFixture;

// Builds the path of a fixture DLL. The name may carry a subfolder and takes no extension:
// "runtime\\odd_runtime" becomes station-fixtures\runtime\odd_runtime.dll under the bin directory.
// BinDirectory() has to end in a separator, since none is added here.
std::string OddPlugin(const std::string& name) { return BinDirectory() + "station-fixtures\\" + name + ".dll"; }

// check-plugin on one plug-in copied into a station folder, by the name given.
struct PluginCase {
  // Names the station folder and, through CaseName, the test. It must therefore be unique in the
  // table and hold only letters and digits besides its hyphens.
  const char* name;
  std::string source;  // "": nothing is copied in
  // The file name in the station folder and also the argument given to the tool. It may differ
  // from the source's own name: check-renamed copies mockctl.dll as renamed.dll, so that the
  // version resource no longer matches the file.
  const char* asName;
  // Passed after the plug-in's name, so {"--timeout", "3"} gives: check-plugin odd_message_box.dll
  // --timeout 3.
  std::vector<std::string> extraArguments;
  // In the table below, 0 goes with a plain PASS, 1 with a FAIL or with a PASS that has warnings
  // (check-pre), and 2 with a file that cannot be read (check-missing).
  unsigned long exitCode;
  // Each entry is searched for on its own as a part of the output: order is not checked and
  // further findings do no harm. An entry may stop early, as the crash line does just before the
  // address.
  std::vector<std::string> lines;  // each must appear
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PluginCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const PluginCase& c, std::ostream* out) { *out << c.name; }

// "check-mockctl" as a test name: CheckMockctl.
std::string CaseName(const std::string& name) {
  std::string result;
  // Starts true so that the first letter is raised as well.
  bool upper = true;
  for (char c : name) {
    // The hyphen itself is dropped, because GoogleTest accepts only letters, digits and
    // underscores in a parameter's name; it survives as the capital that follows.
    if (c == '-') {
      upper = true;
    } else {
      // std::toupper is undefined for negative values other than EOF, which a plain char can hold,
      // hence the cast to unsigned char first.
      result += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      upper = false;
    }
  }
  return result;
}

// Carries no state: each test makes its own ToolStation, so no case sees the files of another.
class ChecksPlugin : public ::testing::TestWithParam<PluginCase> {};

TEST_P(ChecksPlugin, WithItsFindingsAndVerdict) {
  const PluginCase& c = GetParam();
  ToolStation station(c.name, "");
  // With an empty source the folder stays without the plug-in, yet its name is still passed on;
  // that is how check-missing reaches the "cannot read" answer.
  if (!c.source.empty()) station.Copy(c.source, c.asName);
  std::vector<std::string> arguments = {"check-plugin", c.asName};
  arguments.insert(arguments.end(), c.extraArguments.begin(), c.extraArguments.end());
  ChildResult result = station.Run(arguments);
  // EXPECT rather than ASSERT, so that one run reports the timeout, a wrong exit code and every
  // absent line together.
  EXPECT_TRUE(result.finished) << result.output;
  EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
  for (const std::string& line : c.lines) {
    // Prints the line that was sought first, then all the output, to compare wording that differs
    // only slightly.
    EXPECT_NE(result.output.find(line), std::string::npos) << line << "\n" << result.output;
  }
}

// The lambda at the end names the tests, the first one being
// Plugins/ChecksPlugin.WithItsFindingsAndVerdict/CheckMockctl. The expected lines repeat the
// tool's wording exactly, leading spaces included, so rewording a finding there means changing it
// here. In check-stdcall the number after the @ is the size of the arguments in bytes: ID_Device@8
// stands for two pointers of 4 bytes. check-runtime copies the plug-in alone, without
// libstdc++-6.dll, which is why loading it ends in error 126.
INSTANTIATE_TEST_SUITE_P(
    Plugins, ChecksPlugin,
    ::testing::Values(
        PluginCase{"check-mockctl", BinDirectory() + "mockctl.dll", "mockctl.dll", {}, 0,
                   {"  ok    implements the controller interface", "  ok    ID_Device: exported (required)",
                    "  ok    version resource: \"OriginalFilename\" 'mockctl.dll' is the file's name",
                    "  ok    imports qel_dev.dll (the station's common library)",
                    "  ok    cycle: VerifyControllerConnected started it, no error",
                    "  ok    cycle: ControllerExit returned", "  ok    cycle: live LabVIEW handles 0 before, 0 after",
                    "verdict: PASS"}},
        PluginCase{"check-mockdev", BinDirectory() + "mockdev.dll", "mockdev.dll", {"--options", "unit=7"}, 0,
                   {"  ok    implements the device interface", "  ok    cycle: LibraryInitilize started it, no error",
                    "  note  cycle: LibraryInitilize wrote 'Mock Device Started, Options = 'unit=7''",
                    "  ok    cycle: LibraryExit returned", "verdict: PASS"}},
        PluginCase{"check-both", PluginFixture("plain"), "plain.dll", {}, 0,
                   {"  ok    implements the controller interface", "  ok    implements the device interface",
                    "  ok    cycle: LibraryExit returned", "  ok    cycle: ControllerExit returned", "verdict: PASS"}},
        PluginCase{"check-failing", PluginFixture("verify_fails"), "verify_fails.dll", {}, 1,
                   {"  FAIL  cycle: VerifyControllerConnected reported error 5002: Fixture Controller Not Connected",
                    "  note  cycle: ControllerExit not called, as the start failed", "verdict: FAIL, 1 problem"}},
        PluginCase{"check-missing", "", "absent.dll", {}, 2, {"qelstation: cannot read 'absent.dll'"}},
        PluginCase{"check-neither", BinDirectory() + "qel_dev.dll", "qel_dev.dll", {}, 1,
                   {"  FAIL  implements neither interface", "  note  cycle: skipped, nothing to start under a plain name"}},
        PluginCase{"check-executable", BinDirectory() + "qelstation.exe", "qelstation.exe", {}, 1,
                   {"  FAIL  not a DLL (an executable?)"}},
        PluginCase{"check-not-module", BinDirectory() + "plugin-fixtures\\not_module.dat", "not_module.dll", {}, 1,
                   {"  FAIL  not a Windows module (no MZ header)", "verdict: FAIL, 1 problem"}},
        PluginCase{"check-unversioned", PluginFixture("unversioned"), "unversioned.dll", {}, 1,
                   {"  FAIL  version resource: none; qel_dev cannot read its version (error 15 at the version "
                    "check) and leaves it out of the version report"}},
        PluginCase{"check-german", PluginFixture("german"), "german.dll", {}, 1,
                   {"  ok    version resource: fixed file version 1.0.0.0",
                    "  FAIL  version resource: no \"FileVersion\" in a 040904B0 string table (language 0409, "
                    "code page 04B0), the only one qel_dev reads: the version report shows an empty name and "
                    "version"}},
        PluginCase{"check-pre", PluginFixture("pre"), "pre.dll", {}, 1,
                   {"  WARN  version resource: flagged pre-release: stations show warning 3 for it",
                    "verdict: PASS with 1 warning"}},
        PluginCase{"check-renamed", BinDirectory() + "mockctl.dll", "renamed.dll", {}, 1,
                   {"  FAIL  version resource: \"OriginalFilename\" 'mockctl.dll' is not the file's name "
                    "'renamed.dll'"}},
        PluginCase{"check-stdcall", OddPlugin("odd_stdcall"), "odd_stdcall.dll", {}, 1,
                   {"  FAIL  VerifyControllerConnected: only the decorated name 'VerifyControllerConnected@20' "
                    "is exported, which qel_dev does not find; a __stdcall name: declare the entry point "
                    "extern \"C\" without __stdcall (qel_dev calls it with the C convention, the caller "
                    "removing the arguments)",
                    "  FAIL  ID_Device: only the decorated name 'ID_Device@8' is exported, which qel_dev does "
                    "not find; a __stdcall name: declare the entry point extern \"C\" without __stdcall (qel_dev "
                    "calls it with the C convention, the caller removing the arguments)",
                    "  note  cycle: skipped, nothing to start under a plain name"}},
        PluginCase{"check-runtime", OddPlugin("runtime\\odd_runtime"), "odd_runtime.dll", {}, 1,
                   {"  FAIL  imports libstdc++-6.dll, which a station lacks; link the run-time statically "
                    "(-static-libgcc -static-libstdc++ -static)",
                    "  FAIL  cycle: Windows cannot load it (error 126: Module not found.)"}},
        PluginCase{"check-message-box", OddPlugin("odd_message_box"), "odd_message_box.dll", {"--timeout", "3"}, 1,
                   {"  FAIL  cycle: did not finish within 3 s: the plug-in hangs, or waits in a message box, in "
                    "its start-up or exit"}},
        PluginCase{"check-crash", OddPlugin("odd_crash"), "odd_crash.dll", {}, 1,
                   {"  FAIL  cycle: the plug-in crashed (exception 0xC0000005 at address ", "verdict: FAIL, 1 problem"}},
        PluginCase{"check-leak", OddPlugin("odd_leak"), "odd_leak.dll", {}, 1,
                   {"  FAIL  cycle: live LabVIEW handles 0 before, 1 after: the plug-in leaves handles behind"}}),
    [](const ::testing::TestParamInfo<PluginCase>& info) { return CaseName(info.param.name); });

}  // namespace
