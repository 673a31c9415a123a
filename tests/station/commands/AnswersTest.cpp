// Answers that say what to do: for each case that once left the station engineer
// guessing, the line that now names the cause, the file or the remedy, and the exit code.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ToolStation.h"

using testing_support::BinDirectory;
using testing_support::ChildResult;
using testing_support::ExpectLines;
using testing_support::PluginFixture;
using testing_support::ReleasedStation;

namespace {

struct Answer {
  const char* name;
  const char* controllerList;
  std::function<void(ReleasedStation&)> prepare;
  std::vector<std::string> arguments;
  unsigned long exitCode;
  std::function<std::vector<std::string>(const ReleasedStation&)> lines;
};

void PrintTo(const Answer& answer, std::ostream* out) { *out << answer.name; }

class Answers : public ::testing::TestWithParam<Answer> {};

TEST_P(Answers, NameTheCauseAndTheRemedy) {
  const Answer& answer = GetParam();
  ReleasedStation station(answer.name, answer.controllerList);
  station.Release(PluginFixture("verify_fails"), "failing.dll");
  if (answer.prepare) answer.prepare(station);
  std::vector<std::string> arguments = answer.arguments;
  for (std::string& argument : arguments) {
    if (argument.rfind("@", 0) == 0) argument = station / argument.substr(1);  // a path in the station
  }
  ChildResult result = station.Run(arguments);
  EXPECT_EQ(result.exitCode, answer.exitCode) << result.output;
  ExpectLines(result, answer.lines(station));
  if (std::string(answer.name) == "load-crashes") {
    EXPECT_NE(result.output.find("LoadControllerLibrary('crashing.dll'): the plug-in crashed in the controller "
                                 "library's VerifyControllerConnected or ControllerObjectPointer: exception "
                                 "0xC0000005 at " + (station / "Local\\crashing.dll+0x")),
              std::string::npos)
        << result.output;
  }
  testing_support::RunPrintedFixes(result, station / "qelstation.exe", station.Path());
}

using Lines = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Station, Answers,
    ::testing::Values(
        // List mode: each entry tried alone, with its own error.
        Answer{"list-entries", "failing.dll\n  absent.dll  \n", nullptr, {"load"}, 2,
               [](const ReleasedStation&) {
                 return Lines{"LoadControllerLibrary (from the controller list file): error -1223: Unable to "
                              "Communicate with Controller",
                              "  the controller list 'controllers.txt' holds 2 entries; each alone:",
                              "    entry 1 'failing.dll': error 5002: Fixture Controller Not Connected",
                              "    entry 2 'absent.dll': error 14: Error Loading Controller Library 'absent.dll'"};
               }},
        // A version finding names the newer copy and the command that helps.
        Answer{"newer-released", "mockctl.dll\n",
               [](ReleasedStation& station) {
                 station.Copy(BinDirectory() + "mockdev.dll", "Local\\mockdev.dll");
                 station.Release(PluginFixture("v1001"), "mockdev.dll");
               },
               {"verify"}, 1,
               [](const ReleasedStation& station) {
                 return Lines{"  versions compared: local 1.0.0.0 (" + (station / "Local\\mockdev.dll") +
                                  "), released 1.0.0.1 (Released\\mockdev.dll)",
                              "  warning: mockdev.dll: the released copy is newer; bring the local copy up to date",
                              "    fix: qelstation update mockdev.dll"};
               }},
        Answer{"newer-local", "mockctl.dll\n",
               [](ReleasedStation& station) { station.Copy(PluginFixture("v1001"), "Local\\mockdev.dll"); },
               {"verify"}, 1,
               [](const ReleasedStation&) {
                 return Lines{"  warning: mockdev.dll: the local copy is newer than the released one: release it, "
                              "or put the released (older) copy back",
                              "    fix: qelstation update mockdev.dll"};
               }},
        // update: from and to, and a downgrade said as such.
        Answer{"update-downgrade", "mockctl.dll\n",
               [](ReleasedStation& station) { station.Copy(PluginFixture("v1001"), "Local\\mockdev.dll"); },
               {"update", "mockdev.dll"}, 1,
               [](const ReleasedStation&) {
                 return Lines{"  mockdev.dll: 1.0.0.1 -> 1.0.0.0",
                              "  a downgrade: the released copy 'Released\\mockdev.dll' (1.0.0.0) is older than "
                              "the local copy was (1.0.0.1)"};
               }},
        Answer{"update-absent", "mockctl.dll\n", nullptr, {"update", "absent.dll"}, 2,
               [](const ReleasedStation&) {
                 return Lines{"  looked for the released copy 'Released\\absent.dll': missing"};
               }},
        // The file behind qel_dev's message.
        Answer{"list-missing", "mockctl.dll\n",
               [](ReleasedStation& station) { DeleteFileA((station / "controllers.txt").c_str()); },
               {"load"}, 2,
               [](const ReleasedStation&) {
                 return Lines{"LoadControllerLibrary (from the controller list file): error 7: Unable to open "
                              "Controller List File",
                              "  the controller list file: 'controllers.txt' (CONTROLLER_LIST_FILE in qel_dev.rsc)"};
               }},
        Answer{"entry-absent", "mockctl.dll\n", nullptr, {"load", "absent.dll"}, 2,
               [](const ReleasedStation& station) {
                 return Lines{"  looked for '" + (station / "Local\\absent.dll") +
                              "' (local) and 'Released\\absent.dll' (released)"};
               }},
        Answer{"export-no-folder", "mockctl.dll\n",
               [](ReleasedStation& station) {
                 station.Write("table.txt", "x: 1\n");
                 station.Copy(BinDirectory() + "vecxml.dll");
               },
               {"export", "table.txt", "-o", "@absent\\out.xml"}, 2,
               [](const ReleasedStation& station) {
                 return Lines{"CINRun: error 42: Error Opening XML Temp file",
                              "  the XML file '" + (station / "absent\\out.xml") + "' cannot be written: its folder '" +
                                  (station / "absent\\") + "' does not exist"};
               }},
        // --station names what a station folder lacks.
        Answer{"station-without-library", "mockctl.dll\n", nullptr, {"--station", "@Menu", "load"}, 2,
               [](const ReleasedStation& station) {
                 return Lines{"qelstation: --station '" + (station / "Menu") + "': '" + (station / "Menu\\") +
                              "qel_dev.dll' is missing; a station folder holds its own copy (qelstation init puts "
                              "one there)"};
               }},
        // A plug-in that does not return ends load with the entry point named.
        Answer{"load-hangs", "mockctl.dll\n",
               [](ReleasedStation& station) {
                 station.Release(BinDirectory() + "station-fixtures\\odd_message_box.dll", "boxed.dll");
               },
               {"load", "boxed.dll", "--timeout", "2"}, 124,
               [](const ReleasedStation&) {
                 return Lines{"  failure: plug-in: LoadControllerLibrary('boxed.dll') has not returned within 2 s: "
                              "the plug-in hangs in the controller library's VerifyControllerConnected or "
                              "ControllerObjectPointer; wait longer with --timeout SECONDS"};
               }},
        // A plug-in that crashes is a failure that names the call and the module.
        Answer{"load-crashes", "mockctl.dll\n",
               [](ReleasedStation& station) {
                 station.Release(BinDirectory() + "station-fixtures\\odd_crash.dll", "crashing.dll");
               },
               {"load", "crashing.dll"}, 2,
               [](const ReleasedStation&) { return Lines{}; }}),
    [](const ::testing::TestParamInfo<Answer>& info) {
      std::string name = info.param.name;
      for (char& c : name) c = c == '-' ? '_' : c;
      return name;
    });

}  // namespace
