// The command line of qelstation, in-process: flags and operands into Options, and what
// help and usage mistakes print and return.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "CapturedConsole.h"
#include "Commands.h"

using station::Command;
using station::FindCommand;
using station::Options;
using station::ParseArguments;

namespace {

// Tests argument handling at two levels. Parse looks a command up in the table and hands
// ParseArguments only what follows the command's name, so its tests read the filled Options or the
// problem text directly. RunTool goes through RunStation with a program name in front, so its
// tests see the exit status and both output streams. Two of those tests also walk CommandTable,
// which holds every command that is not hidden to the same rules for its help.
bool Parse(const char* command, std::vector<const char*> arguments, Options* options, std::string* problem) {
  const Command* found = FindCommand(command);
  // EXPECT, not ASSERT: a fatal assertion returns without a value, which a function returning bool
  // cannot do. The null check below therefore still has to guard the dereference.
  EXPECT_NE(found, nullptr) << command;
  return found != nullptr &&
         ParseArguments(*found, static_cast<int>(arguments.size()), arguments.data(), options, problem);
}

TEST(CommandLine, FlagsTakeTheirValueFromTheNextArgumentOrAfterAnEqualsSign) {
  Options options;
  std::string problem;
  // --timeout carries its value after the equals sign, while --options takes the whole next
  // argument, so the '=' and '|' inside "port=3|x" stay part of the value. What is left, p.dll, is
  // the operand.
  ASSERT_TRUE(Parse("check-plugin", {"--timeout=5", "--options", "port=3|x", "p.dll"}, &options, &problem))
      << problem;
  EXPECT_EQ(options.command, "check-plugin");
  EXPECT_EQ(options.timeoutSeconds, 5);
  EXPECT_EQ(options.pluginOptions, "port=3|x");
  EXPECT_EQ(options.operands, std::vector<std::string>{"p.dll"});
}

TEST(CommandLine, DoubleDashEndsTheFlags) {
  Options options;
  std::string problem;
  ASSERT_TRUE(Parse("check-plugin", {"--", "--odd name.dll"}, &options, &problem)) << problem;
  EXPECT_EQ(options.operands, std::vector<std::string>{"--odd name.dll"});
}

TEST(CommandLine, HelpNeedsNoOperands) {
  Options options;
  std::string problem;
  // Without --help the same empty operand list is refused as missing an argument, as a row of
  // MistakesAreNamed shows.
  ASSERT_TRUE(Parse("check-plugin", {"--help"}, &options, &problem)) << problem;
  EXPECT_TRUE(options.help);
}

TEST(CommandLine, MistakesAreNamed) {
  // The number rows sit just outside each range: -1 and 86401 for 0 to 86400, 0 and 100001 for 1
  // to 100000. "-1" after --hold is read as its value, not as another flag, and "1e3" is refused
  // whole rather than read as 1.
  struct Case {
    const char* command;
    std::vector<const char*> arguments;
    const char* problem;
  } cases[] = {
      {"config", {"extra"}, "'config' takes no arguments, not 'extra'"},
      {"config", {"--hold", "1"}, "'config' has no option '--hold'"},
      {"lock", {"--hold"}, "option '--hold' needs a value"},
      {"lock", {"--hold", "-1"}, "option '--hold' takes whole seconds from 0 to 86400, not '-1'"},
      {"lock", {"--hold=86401"}, "option '--hold' takes whole seconds from 0 to 86400, not '86401'"},
      {"lock", {"--unknown"}, "'lock' has no option '--unknown'"},
      {"check-plugin", {}, "'check-plugin' is missing an argument"},
      {"check-plugin", {"a.dll", "b.dll"}, "'check-plugin' takes at most 1, not 'b.dll'"},
      {"check-plugin", {"a.dll", "--cycles", "0"}, "option '--cycles' takes a whole number from 1 to 100000, not '0'"},
      {"check-plugin", {"a.dll", "--cycles=1e3"}, "option '--cycles' takes a whole number from 1 to 100000, not '1e3'"},
      {"check-plugin", {"a.dll", "--cycles", "100001"},
       "option '--cycles' takes a whole number from 1 to 100000, not '100001'"},
  };
  for (const Case& c : cases) {
    // Fresh for each row, so a problem left by the row before cannot pass for this one's.
    Options options;
    std::string problem;
    EXPECT_FALSE(Parse(c.command, c.arguments, &options, &problem)) << c.problem;
    EXPECT_EQ(problem, c.problem);
  }
}

// Runs the tool in-process with its output in temporary files.
struct ToolRun {
  // -1 when the console's temporary files could not be had; RunStation was not called then, and
  // err gives the reason.
  int status;
  std::string out, err;
};

ToolRun RunTool(std::vector<const char*> arguments) {
  // RunStation counts the program name as main does, so RunTool({}) passes one argument, not none.
  arguments.insert(arguments.begin(), "qelstation");
  testing_support::CapturedConsole console;
  if (!console.Ready()) return {-1, "", "no temporary files for the console"};
  int status = station::RunStation(static_cast<int>(arguments.size()), arguments.data(), console.Get());
  return {status, console.Out(), console.Err()};
}

TEST(CommandLine, HelpListsEveryCommandButTheInternalOneAndTheExitCodes) {
  ToolRun run = RunTool({"--help"});
  EXPECT_EQ(run.status, 0);
  size_t count = 0;
  const Command* table = station::CommandTable(&count);
  for (size_t i = 0; i < count; ++i) {
    // The line break and two spaces before the name and the space after it match a whole entry of
    // the list, not the same word inside a sentence or a longer name.
    bool listed = run.out.find(std::string("\n  ") + table[i].name + " ") != std::string::npos;
    EXPECT_EQ(listed, !table[i].hidden) << table[i].name;
  }
  for (const char* code : {"  0   clean", "  1   findings", "  2   an error", "  64  usage"}) {
    EXPECT_NE(run.out.find(code), std::string::npos) << code;
  }
  EXPECT_EQ(RunTool({"help"}).out, run.out);
}

TEST(CommandLine, CommandHelpShowsItsUsageAndExitCodes) {
  for (auto arguments : {std::vector<const char*>{"lock", "--help"}, std::vector<const char*>{"help", "lock"}}) {
    ToolRun run = RunTool(arguments);
    EXPECT_EQ(run.status, 0);
    // rfind with position 0 matches only at the very start, so nothing may be printed before the
    // usage line.
    EXPECT_EQ(run.out.rfind("usage: qelstation lock [--hold SECONDS] [--lock-timeout SECONDS]\n", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("  64  usage"), std::string::npos);
  }
}

TEST(CommandLine, UsageMistakesExit64WithTheUsageOnStandardError) {
  ToolRun none = RunTool({});
  EXPECT_EQ(none.status, 64);
  EXPECT_NE(none.err.find("commands:"), std::string::npos);
  EXPECT_EQ(none.out, "");

  ToolRun unknown = RunTool({"frobnicate"});
  EXPECT_EQ(unknown.status, 64);
  EXPECT_EQ(unknown.err, "qelstation: no command 'frobnicate'; 'qelstation --help' lists them\n");

  ToolRun unknownHelp = RunTool({"help", "frobnicate"});
  EXPECT_EQ(unknownHelp.status, 64);

  ToolRun bad = RunTool({"lock", "--hold", "soon"});
  EXPECT_EQ(bad.status, 64);
  // A known command's mistake is followed by that command's own usage; an unknown command has
  // none, so its message points to --help instead.
  EXPECT_EQ(bad.err,
            "qelstation: option '--hold' takes whole seconds from 0 to 86400, not 'soon'\n"
            "usage: qelstation lock [--hold SECONDS] [--lock-timeout SECONDS]\n");
  EXPECT_EQ(bad.out, "");
}

// Each help says what its command's flags say about --json, and the exit codes of the one
// list, every code with its line.
TEST(CommandLine, EveryHelpSaysWhetherItTakesJsonAndListsEveryExitCode) {
  size_t count = 0;
  const Command* commands = station::CommandTable(&count);
  for (size_t i = 0; i < count; ++i) {
    if (commands[i].hidden) continue;
    ToolRun run = RunTool({commands[i].name, "--help"});
    Options options;
    std::string problem;
    // The parser itself decides what the help must say. --help lifts the need for operands, so a
    // false result here means that --json was refused, not that an argument was missing.
    const char* json[] = {"--json", "--help"};
    const bool takesJson = ParseArguments(commands[i], 2, json, &options, &problem);
    EXPECT_NE(run.out.find(takesJson ? "--json: one JSON document" : "Takes no --json."), std::string::npos)
        << commands[i].name << ":\n" << run.out;
// Expanded once for each entry of QEL_EXIT_CODES. The code is padded to four characters so that
// the help texts line up: 0 becomes "0   ", and 64 becomes "64   ", cut to "64  ".
#define QEL_EXPECT_CODE(code, value, meaning, help)                                               \
    EXPECT_NE(run.out.find("  " + std::string(std::to_string(value) + "   ").substr(0, 4) + help), \
              std::string::npos)                                                                  \
        << commands[i].name << " lacks code " << value << ":\n" << run.out;
    QEL_EXIT_CODES(QEL_EXPECT_CODE)
#undef QEL_EXPECT_CODE
  }
  // The loop only compares the help with the parser, so update losing the flag in both would pass
  // there; this line fails then.
  EXPECT_NE(RunTool({"update", "--help"}).out.find("--json: one JSON document"), std::string::npos);
  // The list is compared literally, order included, so a command that gains or loses --json needs
  // this text changed too.
  EXPECT_NE(RunTool({"--help"}).out.find("--json (report, config, doctor, load, verify, update, lock, check-plugin, "
                                          "rsc, publish, history, rollback, survey)"),
            std::string::npos)
      << RunTool({"--help"}).out;
}

}  // namespace
