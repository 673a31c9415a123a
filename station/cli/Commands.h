// Commands.h - the commands of qelstation, their help, and the one entry point main calls.
#pragma once

#include <cstddef>

#include "Console.h"
#include "ExitStatus.h"
#include "Options.h"

namespace station {

struct Command {
  const char* name;
  const char* synopsis;  // the command line, for the list and the usage line
  const char* summary;   // one line for the list
  const char* help;      // what --help adds below the usage line
  const char* flags;     // the flags it accepts, space-separated ("--load", "-o --trailer")
  int minOperands;
  int maxOperands;
  ExitStatus (*run)(const Options& options, Console& console);
  bool hidden;  // run by qelstation itself, left out of the list
  // Runs on a station's qel_dev.dll (--station, the current folder or this program's
  // folder), which is loaded before the command runs.
  bool onStation = true;
  // Calls plug-ins: runs in a supervised child process of this program (Supervision.h).
  bool supervised = false;
};

// Every command, in the order the list shows them.
const Command* CommandTable(size_t* count);
const Command* FindCommand(const char* name);

// Parses the command line (argv[0] is the program) and runs the command; returns the
// exit code. Usage mistakes print the usage on err and give kExitUsage.
ExitStatus RunStation(int argc, const char* const* argv, Console& console);

// Fills options from the arguments after the command's name; on a mistake returns
// false with a message for the user in *problem.
bool ParseArguments(const Command& command, int argc, const char* const* argv,
                    Options* options, std::string* problem);

}  // namespace station
