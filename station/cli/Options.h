// Options.h - what the command line of qelstation asks for.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace station {

// Filled by ParseArguments; each command reads only the fields its help names.
struct Options {
  // The command's name as the table spells it ("load", "check-plugin", ...).
  std::string command;

  // The command's operands, in order: ENTRY, NAME, FILE or TABLE.
  std::vector<std::string> operands;
  // The first operand, "" when none was given (load's and verify's ENTRY).
  std::string FirstOperand() const { return operands.empty() ? std::string() : operands[0]; }

  // The flags the command line gave, as spelt there ("--timeout"), for defaults that
  // differ between commands.
  std::set<std::string> given;

  // --station DIR as given; and the station the tool settled on: its folder (full, with
  // a trailing backslash) and why that one.
  std::string station;
  std::string stationFolder;
  std::string stationWhy;

  // --json: one JSON document on standard output instead of the lines.
  bool json = false;

  // load, verify --no-lock: the device sequence without the station lock.
  bool noLock = false;

  // init --released PATH and its kin, by the key each sets (RELEASED_DLL_PATH, ...);
  // init --controller ENTRY: the controller list's first line.
  std::string releasedPath, firmwarePath, profilePath, controllerListFile, revisionCheckFile,
      localPath, menuPath, controllerEntry;

  // --help: print the command's help instead of running it.
  bool help = false;

  // report --load: load the station's plug-ins before the report.
  bool load = false;

  // export -o FILE: where the XML goes; empty: a new temporary file, whose path is printed.
  std::string output;

  // export --trailer TEXT: written at the end of every combination.
  std::string trailer;

  // export --order LIST: comma-separated vector indexes, one per output position;
  // empty: the table's own order.
  std::string order;

  // check-plugin --options TEXT: the options handed to the plug-in's start entry point.
  std::string pluginOptions;

  // check-plugin CTL --device DEV: the device library that the controller CTL names,
  // checked with it as a pair.
  std::string device;

  // check-plugin and plugin-cycle --cycles N: how many load-release cycles to run.
  int cycles = 50;

  // --child-channel FILE: this process is the supervised child of another qelstation,
  // which reads what it does from FILE (Supervision.h).
  std::string childChannel;

  // check-plugin --timeout SECONDS: how long one call of the cycle may take; load,
  // verify, report and update --timeout: how long one plug-in call may take; lock
  // --timeout: how long to wait for the lock (the same as its --lock-timeout).
  int timeoutSeconds = 30;

  // --lock-timeout SECONDS: how long a command that takes the station lock waits for it;
  // -1 when not given: as long as a device call of qel_dev waits (lock --timeout too).
  int lockTimeoutSeconds = -1;

  // lock --hold SECONDS: how long to keep the lock after taking it.
  int holdSeconds = 0;

  // publish --force: release a version that is not newer than the released copy.
  bool force = false;
  // survey --stations FILE: a list of station folders, one a line.
  std::string stationList;
  // survey --html FILE: where the page of the survey goes.
  std::string htmlPage;
};

}  // namespace station
