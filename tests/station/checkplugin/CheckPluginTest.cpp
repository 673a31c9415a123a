// qelstation check-plugin, in fresh processes: its findings and verdict for the plug-in
// tests' fixtures, for plug-ins with the faults it must catch, and for files that are no
// plug-in.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <utility>

#include <nlohmann/json.hpp>

#include "ToolStation.h"

using testing_support::BinDirectory;
using testing_support::ChildResult;
using testing_support::ToolStation;

namespace {

using testing_support::PluginFixture;

std::string OddPlugin(const std::string& name) { return BinDirectory() + "station-fixtures\\" + name + ".dll"; }

// check-plugin on one plug-in copied into a station folder, by the name given.
struct PluginCase {
  // Serves twice: the test body hands it to ToolStation as it stands, and CaseName turns it into
  // the last part of the test's name. GoogleTest wants those parts unique within one
  // INSTANTIATE_TEST_SUITE_P, so a new case needs a name of its own there. The tables fill this
  // struct by position: a field added in the middle would shift the values of every case, while
  // one added at the end with a default, as moreFiles has, leaves them as they are.
  const char* name;
  // Two cases leave this empty for different reasons: check-missing names a file that is not
  // there, and check-import-beside gives a full path in asName, so that the plug-in is checked
  // where it lies, with vendor.dll as its neighbour.
  std::string source;  // "": nothing is copied in
  // Both the name of the copy in the station folder and the file argument of check-plugin. It may
  // differ from the source's name: check-renamed copies mockctl.dll to renamed.dll, and the
  // failure it expects comes from just that difference.
  std::string asName;
  // One element for each word of the command line, added after the file name: a time limit is
  // {"--timeout", "3"}, not one string. The two cases that expect a hang give a limit of 3
  // seconds, and their expected text repeats it ("after 3 s"), so the two numbers have to change
  // together.
  std::vector<std::string> extraArguments;
  // The tables expect 0 for PASS, 1 for a PASS with a warning (check-pre) and 2 for FAIL or for a
  // file that cannot be read. A note in the report does not raise it: check-pair expects several
  // notes and still 0.
  unsigned long exitCode;
  // These are pieces of the output, not whole lines, and neither their order nor further output
  // matters. A piece therefore stops before what varies from run to run: "(at odd_crash.dll+0x"
  // ends ahead of the address, and the slot report is split around its byte count. A short piece
  // can fit more than one outcome: "verdict: PASS" is also found in "verdict: PASS with 1
  // warning", and there the exit code, 0 or 1, tells the two apart.
  std::vector<std::string> lines;  // each must appear
  // More files copied into the station folder: source, then the name there.
  std::vector<std::pair<std::string, std::string>> moreFiles = {};
};

// GoogleTest finds this overload through the namespace of PluginCase, so it has to stay beside the
// struct. Without it a failing case would be described by a dump of the struct's bytes; with it
// the log shows the case's name as written in the table.
void PrintTo(const PluginCase& c, std::ostream* out) { *out << c.name; }

// "check-mockctl" as a test name: CheckMockctl.
std::string CaseName(const std::string& name) {
  // GoogleTest takes only letters, digits and underscores in a parameter's name, so the dashes
  // must go, and a capital marks where each word began. "check-keeps-4-KiB-per-load" becomes
  // CheckKeeps4KiBPerLoad, and the whole test is then
  // Plugins/ChecksPlugin.WithItsFindingsAndVerdict/CheckKeeps4KiBPerLoad, which is the name to
  // give to --gtest_filter.
  std::string result;
  // Starts true so that the first letter is raised as well, although no dash stands before it.
  bool upper = true;
  for (char c : name) {
    // A dash is dropped and leaves only the flag behind, so two dashes in a row count as one and a
    // dash at the end leaves no trace. Names that differ in nothing else, such as "a-b" and
    // "a--b", would both give AB and clash within a suite.
    if (c == '-') {
      upper = true;
    } else {
      // The inner cast is needed because toupper is undefined for negative values other than EOF,
      // and a plain char may be negative. A digit passes through unchanged, yet it still uses up
      // the flag: in "4th" the t stays small. Letters that are already capitals, as in "KiB", keep
      // their case.
      result += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      upper = false;
    }
  }
  return result;
}

// Holds no state: what a case needs comes from its parameter, and the station is made inside the
// test body, so no case depends on what another has copied or run. The tables Plugins, Hostile and
// Sound all instantiate this one class and share the body below.
class ChecksPlugin : public ::testing::TestWithParam<PluginCase> {};

// One body serves every row of the three tables: it fills a station folder, runs check-plugin
// there as a child process, and compares the exit code and pieces of the output. A new fault to
// catch therefore needs a fixture and a row, not a new test.
TEST_P(ChecksPlugin, WithItsFindingsAndVerdict) {
  // A reference is enough, as GoogleTest keeps the parameter alive for as long as the test runs.
  const PluginCase& c = GetParam();
  ToolStation station(c.name, "");
  // The copies have to be in place before station.Run, since the tool looks for the plug-in by the
  // name it gets. With an empty source nothing is copied, and the name in asName is all the tool
  // has to go on.
  if (!c.source.empty()) station.Copy(c.source, c.asName);
  // Companions of the plug-in, such as the device library that --device names. The copy may change
  // the name here too: check-pair-device-throws puts odd_throw_device.dll in place as mockdev.dll,
  // the name that mockctl.dll gives in ID_Device, so that the controller leads to a device that
  // throws.
  for (const auto& file : c.moreFiles) station.Copy(file.first, file.second);
  // The file comes straight after the command and the options follow it. For check-pair the child
  // gets: check-plugin mockctl.dll --device mockdev.dll --options port=1.
  std::vector<std::string> arguments = {"check-plugin", c.asName};
  arguments.insert(arguments.end(), c.extraArguments.begin(), c.extraArguments.end());
  ChildResult result = station.Run(arguments);
  // The checks here are EXPECT and not ASSERT, so a run that goes wrong reports its end, its exit
  // code and its missing lines together. The output is streamed into each message because the
  // station's run is otherwise not to be seen in the test log.
  EXPECT_TRUE(result.finished) << result.output;
  EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
  // Every expected piece is searched for from the start of the output, so one missing piece does
  // not hide the next, and the message names the piece before it shows the output. A row with the
  // right exit code but another cause still fails here, which matters because most faults share
  // exit code 2.
  for (const std::string& line : c.lines) {
    EXPECT_NE(result.output.find(line), std::string::npos) << line << "\n" << result.output;
  }
}

// Where no --cycles is given, the plug-in is loaded and released 50 times and the first 5 are left
// out of the sums, hence the 45 in the texts. For check-keeps-memory-per-load, 262,144 bytes x 45
// = 11,796,480 bytes, and 262,144 x 10,000 / 1,048,576 = 2500.0 MiB; for 1 KiB, 1,024 x 45 =
// 46,080 bytes and 9.8 MiB. A change to either count changes these expected texts.
// QEL_TREE_VERSION is spliced in as a string literal, so those texts follow the version of the
// tree.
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
        PluginCase{"check-failing", PluginFixture("verify_fails"), "verify_fails.dll", {}, 2,
                   {"  FAIL  cycle: VerifyControllerConnected reported error 5002: Fixture Controller Not Connected",
                    "  note  cycle: ControllerExit not called, as the start failed", "verdict: FAIL, 1 problem"}},
        PluginCase{"check-missing", "", "absent.dll", {}, 2, {"qelstation: cannot read 'absent.dll'"}},
        PluginCase{"check-neither", BinDirectory() + "qel_dev.dll", "qel_dev.dll", {}, 2,
                   {"  FAIL  implements neither interface", "  note  cycle: skipped, nothing to start under a plain name"}},
        PluginCase{"check-executable", BinDirectory() + "qelstation.exe", "qelstation.exe", {}, 2,
                   {"  FAIL  not a DLL (an executable?)"}},
        PluginCase{"check-not-module", BinDirectory() + "plugin-fixtures\\not_module.dat", "not_module.dll", {}, 2,
                   {"  FAIL  not a Windows module (no MZ header)", "verdict: FAIL, 1 problem"}},
        PluginCase{"check-unversioned", PluginFixture("unversioned"), "unversioned.dll", {}, 2,
                   {"  FAIL  version resource: none; qel_dev cannot read its version (error 15 at the version "
                    "check) and leaves it out of the version report"}},
        PluginCase{"check-german", PluginFixture("german"), "german.dll", {}, 2,
                   {"  ok    version resource: fixed file version 1.0.0.0",
                    "  FAIL  version resource: no \"FileVersion\" in a 040904B0 string table (language 0409, "
                    "code page 04B0), the only one qel_dev reads: the version report shows an empty name and "
                    "version"}},
        PluginCase{"check-pre", PluginFixture("pre"), "pre.dll", {}, 1,
                   {"  WARN  version resource: flagged pre-release: stations show warning 3 for it",
                    "verdict: PASS with 1 warning"}},
        PluginCase{"check-renamed", BinDirectory() + "mockctl.dll", "renamed.dll", {}, 2,
                   {"  FAIL  version resource: \"OriginalFilename\" 'mockctl.dll' is not the file's name "
                    "'renamed.dll'"}},
        PluginCase{"check-stdcall", OddPlugin("odd_stdcall"), "odd_stdcall.dll", {}, 2,
                   {"  FAIL  VerifyControllerConnected: only the decorated name 'VerifyControllerConnected@20' "
                    "is exported, which qel_dev does not find; a __stdcall name: declare the entry point "
                    "extern \"C\" without __stdcall (qel_dev calls it with the C convention, the caller "
                    "removing the arguments)",
                    "  FAIL  ID_Device: only the decorated name 'ID_Device@8' is exported, which qel_dev does "
                    "not find; a __stdcall name: declare the entry point extern \"C\" without __stdcall (qel_dev "
                    "calls it with the C convention, the caller removing the arguments)",
                    "  note  cycle: skipped, nothing to start under a plain name"}},
        PluginCase{"check-runtime", OddPlugin("runtime\\odd_runtime"), "odd_runtime.dll", {}, 2,
                   {"  FAIL  imports libstdc++-6.dll, which a station lacks; link the run-time statically "
                    "(-static-libgcc -static-libstdc++ -static)",
                    "  FAIL  cycle: Windows cannot load odd_runtime.dll (error 126: Module not found.)"}},
        PluginCase{"check-message-box", OddPlugin("odd_message_box"), "odd_message_box.dll", {"--timeout", "3"}, 2,
                   {"  FAIL  cycle: hung in VerifyControllerConnected after 3 s: it waits for something that does "
                    "not come, or in a message box"}},
        PluginCase{"check-hang-in-exit", OddPlugin("odd_hang_exit"), "odd_hang_exit.dll", {"--timeout", "3"}, 2,
                   {"  ok    cycle: ID_Device named 'odd.dll'",
                    "  FAIL  cycle: hung in ControllerExit after 3 s: it waits for something that does not come, "
                    "or in a message box", "verdict: FAIL, 1 problem"}},
        PluginCase{"check-crash", OddPlugin("odd_crash"), "odd_crash.dll", {}, 2,
                   {"  FAIL  cycle: access violation in VerifyControllerConnected (at odd_crash.dll+0x",
                    "verdict: FAIL, 1 problem"}},
        PluginCase{"check-output-that-looks-like-findings", OddPlugin("odd_lookalike"), "odd_lookalike.dll", {}, 2,
                   {"  FAIL  cycle: access violation in VerifyControllerConnected (at odd_lookalike.dll+0x",
                    "  note  cycle: the plug-in printed:   FAIL  not a finding", "verdict: FAIL, 1 problem"}},
        PluginCase{"check-crash-in-id-device", OddPlugin("odd_crash_id"), "odd_crash_id.dll", {}, 2,
                   {"  ok    cycle: VerifyControllerConnected started it, no error",
                    "  FAIL  cycle: access violation in ID_Device (at odd_crash_id.dll+0x", "verdict: FAIL, 1 problem"}},
        PluginCase{"check-crash-in-version-info", OddPlugin("odd_crash_version"), "odd_crash_version.dll", {}, 2,
                   {"  FAIL  cycle: access violation in ControllerVersionInfo (at odd_crash_version.dll+0x"}},
        PluginCase{"check-exception-in-start", OddPlugin("odd_throw"), "odd_throw.dll", {}, 2,
                   {"  FAIL  cycle: uncaught C++ exception (abort) in VerifyControllerConnected: "
                    "'std::runtime_error', what():  bench cable unplugged; no exception may leave an entry point: "
                    "catch it inside the plug-in",
                    "verdict: FAIL, 1 problem"}},
        PluginCase{"check-exception-in-device-start", OddPlugin("odd_throw_device"), "odd_throw_device.dll", {}, 2,
                   {"  FAIL  cycle: uncaught C++ exception (abort) in LibraryInitilize: 'std::runtime_error'"}},
        PluginCase{"check-exception-caught-inside", OddPlugin("odd_caught"), "odd_caught.dll", {}, 0,
                   {"  ok    cycle: VerifyControllerConnected started it, no error", "  ok    cycle: finished",
                    "verdict: PASS"}},
        PluginCase{"check-device-exception-caught-inside", OddPlugin("odd_caught_device"), "odd_caught_device.dll",
                   {}, 0, {"  ok    cycle: LibraryInitilize started it, no error", "verdict: PASS"}},
        PluginCase{"check-abort", OddPlugin("odd_abort_device"), "odd_abort_device.dll", {}, 2,
                   {"  FAIL  cycle: called abort in LibraryInitilize", "verdict: FAIL, 1 problem"}},
        PluginCase{"check-exit", OddPlugin("odd_exit"), "odd_exit.dll", {}, 2,
                   {"  FAIL  cycle: called exit in VerifyControllerConnected (exit code 3), which ends the "
                    "station's process"}},
        PluginCase{"check-exit-process", OddPlugin("odd_exit_process"), "odd_exit_process.dll", {}, 2,
                   {"  FAIL  cycle: called ExitProcess in VerifyControllerConnected (exit code 3), which ends the "
                    "station's process"}},
        PluginCase{"check-out-of-memory", OddPlugin("odd_out_of_memory"), "odd_out_of_memory.dll", {}, 2,
                   {"  FAIL  cycle: out of memory in VerifyControllerConnected: qel_dev could not get a block the "
                    "plug-in asked for and ended the process (exit code 3)",
                    "  note  cycle: the plug-in printed: qel_dev: out of memory: "}},
        PluginCase{"check-callee-cleanup", OddPlugin("odd_kill_at"), "odd_kill_at.dll", {}, 2,
                   {"  ok    VerifyControllerConnected: exported (required)",
                    "  FAIL  cycle: VerifyControllerConnected removed 12 bytes of its own arguments from the stack: "
                    "it is a __stdcall (callee-cleanup) function exported under its plain name, and qel_dev calls "
                    "it with the C convention, so every call leaves the station's stack wrong; declare it without "
                    "__stdcall (include PluginExports.h and drop --kill-at or the .def alias)",
                    "  FAIL  cycle: ID_Device removed 8 bytes of its own arguments from the stack: ",
                    "  ok    cycle: finished", "verdict: FAIL, 2 problems"}},
        PluginCase{"check-pair", BinDirectory() + "mockctl.dll", "mockctl.dll",
                   {"--device", "mockdev.dll", "--options", "port=1"}, 0,
                   {"checking mockctl.dll", "checking mockdev.dll", "  ok    implements the device interface",
                    "  note  cycle: ControllerObjectPointer(\"DebugTools\") returned null and code 15 (Controller "
                    "Does Not Support 'DebugTools'), which qel_dev discards",
                    "  ok    cycle: ID_Device named 'mockdev.dll'",
                    "  note  cycle: ControllerVersionInfo wrote 'Controller Options = port=1', without a final "
                    "line feed: the version report goes on on the same line",
                    "  ok    cycle: loaded mockdev.dll", "  ok    cycle: LibraryInitilize started it, no error",
                    "  ok    cycle: DeviceSpecificVersionInfo wrote 'Mock Device Options = '', Running\\n'",
                    "  ok    cycle: LibraryExit returned", "  ok    cycle: released mockdev.dll",
                    "  ok    cycle: ControllerExit returned", "verdict: PASS"},
                   {{BinDirectory() + "mockdev.dll", "mockdev.dll"}}},
        PluginCase{"check-pair-device-throws", BinDirectory() + "mockctl.dll", "mockctl.dll",
                   {"--device", "mockdev.dll"}, 2,
                   {"  FAIL  cycle: uncaught C++ exception (abort) in LibraryInitilize: 'std::runtime_error'"},
                   {{OddPlugin("odd_throw_device"), "mockdev.dll"}}},
        PluginCase{"check-pair-other-device", BinDirectory() + "mockctl.dll", "mockctl.dll",
                   {"--device", "odd_caught_device.dll"}, 2,
                   {"  FAIL  cycle: ID_Device named 'mockdev.dll', not odd_caught_device.dll given with --device",
                    "  ok    cycle: ControllerExit returned"},
                   {{OddPlugin("odd_caught_device"), "odd_caught_device.dll"}}},
        PluginCase{"check-pair-not-a-device", BinDirectory() + "mockctl.dll", "mockctl.dll",
                   {"--device", "other.dll"}, 2,
                   {"checking other.dll", "  FAIL  --device: a device library is needed here, and this is none",
                    "  note  cycle: skipped, nothing to start under a plain name"},
                   {{BinDirectory() + "mockctl.dll", "other.dll"}}},
        PluginCase{"check-import-beside", "", OddPlugin("vendor\\odd_vendor"), {}, 0,
                   {"  ok    imports vendor.dll, which lies beside it: it must lie beside the plug-in in the "
                    "station's local library folder too (qel_dev copies only the plug-in itself there)",
                    "  ok    cycle: VerifyControllerConnected started it, no error", "verdict: PASS"}},
        PluginCase{"check-import-missing", OddPlugin("vendor\\odd_vendor"), "odd_vendor.dll", {}, 2,
                   {"  FAIL  imports vendor.dll, which is neither beside it nor a Windows DLL: a station cannot "
                    "load it (error 14); put vendor.dll beside the plug-in, or link it statically",
                    "  FAIL  cycle: Windows cannot load odd_vendor.dll (error 126: Module not found.)"}},
        // Stations run Windows 10 or later, which ship the universal C runtime.
        PluginCase{"check-import-ucrt", OddPlugin("odd_ucrt"), "odd_ucrt.dll", {}, 0,
                   {"  ok    imports ucrtbase.dll (Windows)",
                    "  ok    cycle: VerifyControllerConnected started it, no error", "verdict: PASS"}},
        // Built with a later kit: the station's qel_dev.dll lacks a function it imports, so
        // the cycle is not run into the loader's refusal (or Wine's abort at the call).
        PluginCase{"check-needs-newer-qel-dev", OddPlugin("odd_future"), "odd_future.dll", {}, 2,
                   {"  FAIL  imports 1 function from qel_dev.dll that the station's qel_dev.dll " QEL_TREE_VERSION
                    " (", "qel_dev.dll) does not export, so a station with it cannot load the plug-in: "
                    "TString::Reserve(unsigned int) [_ZN7TString7ReserveEj] (in no qel_dev.dll up to " QEL_TREE_VERSION
                    "); it needs a qel_dev.dll newer than " QEL_TREE_VERSION,
                    "  note  cycle: skipped, as the station's qel_dev.dll could not load it", "verdict: FAIL, 1 problem"}},
        PluginCase{"check-cycles-clean", BinDirectory() + "mockctl.dll", "mockctl.dll", {"--device", "mockdev.dll"}, 0,
                   {"  ok    cycles: 50 load-release cycles; after the first 5, the process grew by slots +0, private "
                    "bytes +", ", handles +0, threads +0 over 45 cycles", "verdict: PASS"},
                   {{BinDirectory() + "mockdev.dll", "mockdev.dll"}}},
        PluginCase{"check-keeps-a-slot-per-load", OddPlugin("odd_keep_slot"), "odd_keep_slot.dll", {}, 2,
                   {"  FAIL  cycles: it keeps a thread-local-storage slot at each load (45 slots over 45 cycles): a "
                    "process has 1,088 slots, so a station process that loads it for every unit ends after about "
                    "1,000 loads, without an error",
                    "verdict: FAIL, 1 problem"}},
        PluginCase{"check-keeps-a-handle-per-load", OddPlugin("odd_keep_handle"), "odd_keep_handle.dll", {}, 2,
                   {"  FAIL  cycles: it keeps handles (", " per load): close every handle it opens before it is released",
                    "verdict: FAIL, 1 problem"}},
        // Memory kept on the heap, to the byte: from 256 bytes per load it fails, with what 10,000 loads keep.
        PluginCase{"check-keeps-memory-per-load", OddPlugin("odd_keep_memory"), "odd_keep_memory.dll", {}, 2,
                   {"  FAIL  cycles: it keeps 262,144 bytes per load on the heap (11,796,480 bytes more in use over 45 "
                    "cycles, counted block by block): after 10,000 loads a station's process holds 2500.0 MiB more",
                    "verdict: FAIL, 1 problem"}},
        PluginCase{"check-keeps-4-KiB-per-load", OddPlugin("odd_keep_memory_4k"), "odd_keep_memory_4k.dll", {}, 2,
                   {"  FAIL  cycles: it keeps 4,096 bytes per load on the heap", "verdict: FAIL, 1 problem"}},
        PluginCase{"check-keeps-1-KiB-per-load", OddPlugin("odd_keep_memory_1k"), "odd_keep_memory_1k.dll", {}, 2,
                   {"  FAIL  cycles: it keeps 1,024 bytes per load on the heap (46,080 bytes more in use over 45 "
                    "cycles, counted block by block): after 10,000 loads a station's process holds 9.8 MiB more",
                    "verdict: FAIL, 1 problem"}},
        PluginCase{"check-keeps-256-bytes-per-load", OddPlugin("odd_keep_memory_256"), "odd_keep_memory_256.dll", {}, 2,
                   {"  FAIL  cycles: it keeps 256 bytes per load on the heap", "verdict: FAIL, 1 problem"}},
        PluginCase{"check-cycles-given", BinDirectory() + "mockdev.dll", "mockdev.dll", {"--cycles", "7"}, 0,
                   {"  ok    cycles: 7 load-release cycles; after the first 5, the process grew by ", "verdict: PASS"}},
        PluginCase{"check-leaves-a-thread-per-load", OddPlugin("odd_keep_thread"), "odd_keep_thread.dll", {}, 2,
                   {"  FAIL  cycles: it leaves threads running (45 more over 45 cycles): a thread it starts must end "
                    "before ControllerExit or LibraryExit returns"}},
        PluginCase{"check-leak", OddPlugin("odd_leak"), "odd_leak.dll", {}, 2,
                   {"  FAIL  cycle: live LabVIEW handles 0 before, 1 after: the plug-in leaves handles behind"}}),
    [](const ::testing::TestParamInfo<PluginCase>& info) { return CaseName(info.param.name); });

// What a plug-in does to fool the check, or to the station without ending anything: each
// fails with the entry point and the cause named, and the imitations count for nothing.
INSTANTIATE_TEST_SUITE_P(
    Hostile, ChecksPlugin,
    ::testing::Values(
        PluginCase{"check-spoofed-report-then-exit", OddPlugin("odd_spoof_files"), "odd_spoof_files.dll", {}, 2,
                   {"  FAIL  cycle: called ExitProcess in VerifyControllerConnected (exit code 0), which ends the "
                    "station's process",
                    "  note  cycle: the plug-in printed: @finished", "verdict: FAIL, 1 problem"}},
        PluginCase{"check-spoofed-report-then-exit-in-exit", OddPlugin("odd_spoof_files_exit"), "odd_spoof_files_exit.dll",
                   {}, 2, {"  FAIL  cycle: called ExitProcess in ControllerExit (exit code 0)", "verdict: FAIL, 1 problem"}},
        PluginCase{"check-forged-records-on-every-pipe", OddPlugin("odd_spoof_pipes"), "odd_spoof_pipes.dll", {}, 2,
                   {"  FAIL  cycle: 98 bytes on the child's report channel were not sent by the check (after its record ",
                    "starting '00000004 0123456789abcdef @returned VerifyControllerConnected '): code in the child "
                    "process, the plug-in's, wrote to the channel to pass for the check",
                    "  FAIL  cycle: called ExitProcess in VerifyControllerConnected (exit code 0)",
                    "verdict: FAIL, 2 problems"}},
        PluginCase{"check-terminate-process", OddPlugin("odd_terminate_0"), "odd_terminate_0.dll", {}, 2,
                   {"  FAIL  cycle: the process was ended in VerifyControllerConnected without its exit running "
                    "(TerminateProcess, exit code 0), which ends the station's process as abruptly"}},
        PluginCase{"check-stack-overflow", OddPlugin("odd_stack_overflow"), "odd_stack_overflow.dll", {}, 2,
                   {"  FAIL  cycle: stack overflow in VerifyControllerConnected (at odd_stack_overflow.dll+0x",
                    "): a recursion without end, or too large an array on the stack", "verdict: FAIL, 1 problem"}},
        PluginCase{"check-fault-caught-on-its-thread", OddPlugin("odd_probe_thread"), "odd_probe_thread.dll", {}, 2,
                   {"  FAIL  cycle: access violation raised in VerifyControllerConnected (at ",
                    "), on a thread of the plug-in's, though something caught it and the cycle went on",
                    "verdict: FAIL, 1 problem"}},
        PluginCase{"check-fault-in-dllmain-at-detach", OddPlugin("odd_detach_crash"), "odd_detach_crash.dll", {}, 2,
                   {"  FAIL  cycle: access violation raised in its clean-up (DllMain at process detach, static "
                    "destructors) (at odd_detach_crash.dll+0x",
                    "though something caught it and the cycle went on", "verdict: FAIL, 1 problem"}},
        PluginCase{"check-fault-in-dllmain-at-attach", OddPlugin("odd_attach_crash"), "odd_attach_crash.dll", {}, 2,
                   {"  FAIL  cycle: Windows cannot load odd_attach_crash.dll (error 998",
                    "  FAIL  cycle: access violation raised in its start-up (DllMain at process attach, static "
                    "constructors) (at odd_attach_crash.dll+0x",
                    "verdict: FAIL, 2 problems"}},
        PluginCase{"check-frees-a-copy-of-its-message", OddPlugin("odd_free_source"), "odd_free_source.dll", {}, 2,
                   {"  FAIL  cycle: VerifyControllerConnected free()d a block of qel_dev's (a TString's text): the "
                    "block belonged to qel_dev, which frees it again later", "verdict: FAIL, 1 problem"}},
        PluginCase{"check-frees-its-options", OddPlugin("odd_free_options"), "odd_free_options.dll",
                   {"--options", "bench=1"}, 2,
                   {"  FAIL  cycle: VerifyControllerConnected free()d the block of the options it was given: the "
                    "block belonged to qel_dev"}},
        PluginCase{"check-device-frees-its-options", OddPlugin("odd_free_device_options"), "odd_free_device_options.dll",
                   {"--options", "bench=1"}, 2,
                   {"  FAIL  cycle: LibraryInitilize free()d the block of the options it was given: the block "
                    "belonged to qel_dev"}},
        PluginCase{"check-writes-past-its-options", OddPlugin("odd_write_past_options"), "odd_write_past_options.dll",
                   {"--options", "bench=1"}, 2,
                   {"  FAIL  cycle: VerifyControllerConnected wrote past the end of the options it was given, a "
                    "block of qel_dev's (found by the check, before any crash): on a station that write damages the "
                    "heap", "verdict: FAIL, 1 problem"}},
        // One byte past the text, where the heap's own check sees nothing.
        PluginCase{"check-writes-just-past-its-options", OddPlugin("odd_write_just_past_options"),
                   "odd_write_just_past_options.dll", {"--options", "bench=1"}, 2,
                   {"  FAIL  cycle: VerifyControllerConnected wrote past the end of the options it was given, a "
                    "block of qel_dev's", "verdict: FAIL, 1 problem"}},
        PluginCase{"check-writes-past-the-device-entry", OddPlugin("odd_write_past_id"), "odd_write_past_id.dll", {}, 2,
                   {"  FAIL  cycle: after ID_Device, the C run-time heap is damaged (HeapValidate fails; found by "
                    "the check, before any crash): it wrote past the end of a block or freed one twice",
                    "verdict: FAIL, 1 problem"}},
        PluginCase{"check-x87-precision-left-changed", OddPlugin("odd_x87_precision"), "odd_x87_precision.dll", {}, 2,
                   {"  FAIL  cycle: VerifyControllerConnected changed the x87 control word from 0x",
                    " and left it so: every later computation of the station's rounds or traps differently"}},
        PluginCase{"check-sse-flush-left-set", OddPlugin("odd_sse_flush"), "odd_sse_flush.dll", {}, 2,
                   {"  FAIL  cycle: ControllerVersionInfo changed the SSE control register (MXCSR) from 0x1F80 to "
                    "0x9FC0 and left it so"}},
        PluginCase{"check-returns-a-double", OddPlugin("odd_returns_double"), "odd_returns_double.dll", {}, 2,
                   {"  FAIL  cycle: ID_Device left 1 value(s) on the x87 floating-point stack, which qel_dev never "
                    "takes off: it returns a floating-point value: declare it void, as PluginExports.h does",
                    "verdict: FAIL, 1 problem"}},
        PluginCase{"check-more-parameters-than-passed", OddPlugin("odd_extra_parameters"), "odd_extra_parameters.dll",
                   {}, 2,
                   {"  FAIL  cycle: VerifyControllerConnected wrote past its arguments, up to 8 bytes above the 12 "
                    "bytes qel_dev passes, into the caller's frame: its declaration has more parameters than void "
                    "VerifyControllerConnected(ErrorCluster* error, TString options, unsigned long reserved)",
                    "verdict: FAIL, 1 problem"}},
        PluginCase{"check-device-entry-too-long", OddPlugin("odd_id_long"), "odd_id_long.dll", {}, 2,
                   {"  FAIL  cycle: ID_Device named a file of 300 characters; Windows file names end at 255"}},
        PluginCase{"check-device-entry-names-the-controller", OddPlugin("odd_id_self"), "odd_id_self.dll", {}, 2,
                   {"  FAIL  cycle: ID_Device named the controller itself ('odd_id_self.dll'): the station loads it "
                    "as the device library, finds no LibraryInitilize in it and stops with error 12"}},
        PluginCase{"check-device-entry-without-extension", OddPlugin("odd_id_no_extension"), "odd_id_no_extension.dll",
                   {}, 2, {"  FAIL  cycle: ID_Device named 'odd_device' without an extension"}},
        PluginCase{"check-device-entry-unfit-for-a-file", OddPlugin("odd_id_unfit"), "odd_id_unfit.dll", {}, 2,
                   {"  FAIL  cycle: ID_Device named 'odd?.dll', which holds a character that no Windows file name has"}},
        PluginCase{"check-closes-the-report-channel", OddPlugin("odd_close_handles"), "odd_close_handles.dll", {}, 2,
                   {"  FAIL  cycle: closed the check's report channel in VerifyControllerConnected",
                    "verdict: FAIL, 1 problem"}},
        PluginCase{"check-clobbers-a-kept-register", OddPlugin("odd_clobber_ebx"), "odd_clobber_ebx.dll", {}, 2,
                   {"  FAIL  cycle: ControllerVersionInfo did not give back ebx as it found it, which a C function "
                    "must"}}),
    [](const ::testing::TestParamInfo<PluginCase>& info) { return CaseName(info.param.name); });

// Sound plug-ins that look odd: each passes, again and again.
INSTANTIATE_TEST_SUITE_P(
    Sound, ChecksPlugin,
    ::testing::Values(
        PluginCase{"check-spoofed-lines-on-standard-output", OddPlugin("odd_spoof_output"), "odd_spoof_output.dll", {},
                   0, {"  ok    cycle: finished", "verdict: PASS"}},
        PluginCase{"check-device-entry-with-folders", OddPlugin("odd_id_folders"), "odd_id_folders.dll", {}, 0,
                   {"  note  cycle: ID_Device named 'C:/Devices/odd.dll' with folders: qel_dev drops them and takes "
                    "odd.dll from the station's local library folder", "verdict: PASS"}},
        PluginCase{"check-device-alone", BinDirectory() + "mockdev.dll", "mockdev.dll", {}, 0, {"verdict: PASS"}},
        PluginCase{"check-caught-inside-again", OddPlugin("odd_caught"), "odd_caught.dll", {"--cycles", "200"}, 0,
                   {"  ok    cycles: 200 load-release cycles", "verdict: PASS"}}),
    [](const ::testing::TestParamInfo<PluginCase>& info) { return CaseName(info.param.name); });

// plugin-cycle is the command that check-plugin starts as its own child. Started directly it has
// no channel to report on, and it must refuse with a message that says so instead of running the
// plug-in without anyone to report to.
TEST(PluginCycle, RunByHandSaysItNeedsItsParent) {
  ToolStation station("plugin-cycle-by-hand", "");
  // With a sound plug-in really in place, the refusal cannot be put down to a missing or faulty
  // file; what is left as its cause is the missing parent.
  station.Copy(BinDirectory() + "mockdev.dll", "mockdev.dll");
  ChildResult result = station.Run({"plugin-cycle", "mockdev.dll"});
  // The code 64 lies apart from the 0, 1 and 2 that the check-plugin cases expect, so a refused
  // command cannot be taken for a verdict on the plug-in.
  EXPECT_EQ(result.exitCode, 64u) << result.output;
  EXPECT_NE(result.output.find("qelstation: this command runs only as check-plugin's child, which hands it its "
                               "report channel"),
            std::string::npos)
      << result.output;
}

}  // namespace

namespace {

// check-plugin --json on plug-ins copied into a station folder: the one document.
nlohmann::json CheckAsJson(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files,
                           const std::vector<std::string>& arguments, unsigned long exitCode) {
  // The name is the station's, not the plug-in's. The plug-in to check is the first of the
  // arguments, and it has to match the second half of one of the pairs in files, the name of the
  // copy.
  ToolStation station(name, "");
  for (const auto& file : files) station.Copy(file.first, file.second);
  // The command is built in three steps: check-plugin, then the caller's arguments with the
  // plug-in first, then --json. Callers leave --json out, as it is added for them at the end.
  std::vector<std::string> command = {"check-plugin"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  command.push_back("--json");
  ChildResult result = station.Run(command);
  // The exit code is checked on the process itself here and once more in the document below, so
  // the two cannot drift apart unnoticed.
  EXPECT_EQ(result.exitCode, exitCode) << result.output;
  // The last argument turns exceptions off: text that is not JSON gives a discarded value, which
  // the next line reports together with the output. The parser has to use up the whole text, so a
  // stray line printed before or after the document makes it fail too. That is how this also tests
  // that the output is one document and nothing else.
  nlohmann::json document = nlohmann::json::parse(result.output, nullptr, false);
  // EXPECT and not ASSERT, because GoogleTest's ASSERT macros return without a value and so cannot
  // stand in a function that returns one. The failure is recorded here and the line after it does
  // the leaving.
  EXPECT_FALSE(document.is_discarded()) << result.output;
  // Leaves before the checks below, since value() throws on anything that is not an object, a
  // discarded value included, and the exception would bury the message just recorded.
  if (document.is_discarded()) return nlohmann::json::object();
  // value() with a default keeps a missing key from throwing: the default, here an empty text,
  // differs from what is expected, so the comparison fails with a readable message. The tests
  // below choose their defaults the same way.
  EXPECT_EQ(document.value("command", ""), "check-plugin");
  // The default of -1 is no exit code that these tests expect, so a missing field cannot pass for
  // a 0. The cast brings the process's unsigned code to the signed type read from the document.
  EXPECT_EQ(document.value("exit_code", -1), static_cast<int>(exitCode));
  // The shape of the calls is checked here once for all the tests that use this helper. The loop
  // says nothing about how many calls there are, so a test that goes on to index into them first
  // asserts the size itself.
  for (const nlohmann::json& call : document["calls"]) {
    // Presence is all that is asked: a field may hold null or an empty text and still count, so
    // that a reader of the document finds the same five keys in each call, however it ended.
    for (const char* field : {"call", "status", "code", "message", "fatal_code"}) {
      EXPECT_TRUE(call.contains(field)) << field << " in " << call.dump();
    }
  }
  return document;
}

// The first finding of the level whose text starts with start, or null.
nlohmann::json FindingStarting(const nlohmann::json& document, const std::string& level, const std::string& start) {
  // Goes through the findings in the document's order and gives back a copy of the first match, so
  // the result does not depend on how long the document lives.
  for (const nlohmann::json& finding : document["findings"]) {
    // rfind with position 0 can match only at the very start, which makes it a test for a prefix.
    // The caller can thus leave off an ending that varies, such as the address after
    // "odd_crash_id.dll+0x". Levels are words of their own here, "ok" or "failure", so the text is
    // given without the indent and the "FAIL" of the printed report.
    if (finding.value("level", "") == level && finding.value("text", "").rfind(start, 0) == 0) return finding;
  }
  // nullptr becomes a JSON null. A real finding is an object, so callers can tell the two apart
  // with is_null().
  return nullptr;
}

// Runs the same pair with the same options as the check-pair case, this time through --json, so
// that what is found there as text is checked here as fields.
TEST(CheckPluginJson, ThePairsCallsCyclesAndVerdictInOneDocument) {
  nlohmann::json document = CheckAsJson(
      "check-json-pair", {{BinDirectory() + "mockctl.dll", "mockctl.dll"}, {BinDirectory() + "mockdev.dll", "mockdev.dll"}},
      {"mockctl.dll", "--device", "mockdev.dll", "--options", "port=1"}, 0);
  // The order counts, as this compares two arrays: the controller given first, then the device
  // library given with --device. Two plain strings in braces make an array; an object would need
  // key and value pairs, as in the verdict compared further down.
  EXPECT_EQ(document["files"], nlohmann::json({"mockctl.dll", "mockdev.dll"}));
  std::vector<std::string> calls;
  for (const nlohmann::json& call : document["calls"]) {
    // Keeps the first four names and passes over the rest, so calls that come later can be added
    // or moved without touching this test.
    if (calls.size() < 4) calls.push_back(call.value("call", ""));
  }
  // The order is the point. The controller starts first, is asked for its object pointer, then
  // names its device library through ID_Device, and only after that can the device's own
  // LibraryInitilize be called.
  EXPECT_EQ(calls, (std::vector<std::string>{"VerifyControllerConnected", "ControllerObjectPointer", "ID_Device",
                                             "LibraryInitilize"}));
  // Has to stop the test and not merely record a failure: on a shorter array, indexing with [1]
  // would fill the gap with nulls, and value() on a null throws.
  ASSERT_GE(document["calls"].size(), 2u);
  EXPECT_EQ(document["calls"][1].value("code", 0), 15);  // mockctl supports no DebugTools
  // The controller's answer of code 15 is kept in the call's fields, although the verdict further
  // down is still a pass. The printed report likewise gives it as a note, with the same message.
  EXPECT_EQ(document["calls"][1].value("message", ""), "Controller Does Not Support 'DebugTools'");
  // One entry for each load and release. No --cycles is given, so this is the default of 50 that
  // the check-cycles-clean case finds in the printed text; changing the default means changing
  // both.
  EXPECT_EQ(document["cycles"].size(), 50u);
  EXPECT_FALSE(FindingStarting(document, "ok", "cycle: ID_Device named 'mockdev.dll'").is_null());
  // The default is false, so a document without this field fails here instead of passing unseen.
  EXPECT_EQ(document["verdict"].value("passed", false), true) << document.dump(2);
  // The findings are items, not lines as printed.
  for (const nlohmann::json& line : document["lines"]) EXPECT_NE(line.get<std::string>().rfind("  ", 0), 0u) << line;
}

// Two runs share this test: a plug-in that faults while it is released, and one that writes forged
// records. The first also shows that the count of forged bytes is present, and 0, when nothing was
// forged.
TEST(CheckPluginJson, FaultsForgeriesAndHeapBytesAreFields) {
  nlohmann::json detach = CheckAsJson("check-json-detach", {{OddPlugin("odd_detach_crash"), "odd_detach_crash.dll"}},
                                      {"odd_detach_crash.dll"}, 2);
  // Guards the indexing with [0] in the lines that follow; an empty list would otherwise end in an
  // exception from value() and not in a message that shows the document.
  ASSERT_FALSE(detach["faults"].empty()) << detach.dump(2);
  // The code is a text in the document, not a number. 0xC0000005 is the Windows status for an
  // access violation, so the code and the name on the next line have to agree.
  EXPECT_EQ(detach["faults"][0].value("code", ""), "0xC0000005");
  EXPECT_EQ(detach["faults"][0].value("name", ""), "access violation");
  // The fault comes when the library is let go, outside any of the plug-in's entry points, so the
  // call named is the Windows function during which it happened.
  EXPECT_EQ(detach["faults"][0].value("call", ""), "FreeLibrary");
  EXPECT_EQ(detach["faults"][0].value("thread", ""), "main");
  // A default of -1 and not 0: with 0, a document that lacks the field would look just like one
  // that counted no forged bytes.
  EXPECT_EQ(detach["channel"].value("forged_bytes", -1), 0);
  // The cycles are listed even for a plug-in that fails, and the next line looks into the first of
  // them. Only the presence of heap_bytes is asked for there, not its value.
  ASSERT_FALSE(detach["cycles"].empty());
  EXPECT_TRUE(detach["cycles"][0].contains("heap_bytes"));

  nlohmann::json forged = CheckAsJson("check-json-forged", {{OddPlugin("odd_spoof_pipes"), "odd_spoof_pipes.dll"}},
                                      {"odd_spoof_pipes.dll"}, 2);
  // The same 98 bytes that check-forged-records-on-every-pipe expects in the printed report. The
  // number follows from what the fixture writes, so a change to its forged records has to be
  // carried into both places.
  EXPECT_EQ(forged["channel"].value("forged_bytes", 0), 98) << forged.dump(2);
  // Its forged "@finished" and "@returned" counted for nothing: the call stays open.
  EXPECT_FALSE(FindingStarting(forged, "failure", "cycle: called ExitProcess in VerifyControllerConnected").is_null());
}

// The plug-in starts without an error and then crashes in ID_Device. The test holds the two apart:
// the finished call keeps its good result, and the failure names the later call in which the child
// ended.
TEST(CheckPluginJson, AChildThatEndsInACallIsAFailureThatNamesIt) {
  nlohmann::json document = CheckAsJson("check-json-crash", {{OddPlugin("odd_crash_id"), "odd_crash_id.dll"}},
                                        {"odd_crash_id.dll"}, 2);
  ASSERT_FALSE(document["calls"].empty());
  EXPECT_EQ(document["calls"][0].value("call", ""), "VerifyControllerConnected");
  // A status of false means no error, as in the printed "started it, no error" for the same
  // plug-in. The default is true, so a missing status fails.
  EXPECT_EQ(document["calls"][0].value("status", true), false);
  EXPECT_FALSE(FindingStarting(document, "failure", "cycle: access violation in ID_Device (at odd_crash_id.dll+0x")
                   .is_null())
      << document.dump(2);
  // Compares the verdict as a whole, so a missing key or an extra one fails as well as a wrong
  // count; the order of the keys does not matter. The nested braces, each a name and a value, make
  // a JSON object. One crash has to count as one failure, with no second one for the calls that
  // never came.
  EXPECT_EQ(document["verdict"], nlohmann::json({{"passed", false}, {"failures", 1}, {"warnings", 0},
                                                 {"text", "FAIL, 1 problem"}}));
}

}  // namespace
