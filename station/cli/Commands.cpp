/*
 * Turns a command line into the run of one command and its exit status. RunStation takes out a
 * leading --station, answers requests for help, finds the command's row and has ParseArguments
 * check the rest against that row. A supervised command without a child channel then goes to
 * RunSupervised; otherwise RunParsed settles the station, calls the row's function and completes
 * the JSON report if one was asked for. The tables kCommands and kFlags drive both parsing and
 * help, so an ordinary new option needs its row in kFlags and its name in the flags of each
 * command that takes it.
 */
#include "Commands.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CommandFunctions.h"
#include "ConfigurationKeys.h"
#include "JsonReport.h"
#include "ResourceLock.h"
#include "StationChoice.h"
#include "StationLock.h"
#include "Supervision.h"

namespace station {
namespace {

// The help of config and rsc counts the values, and that of rsc names every key.
static_assert(kConfigurationKeyCount == 7, "config's and rsc's help say 'seven values'");
// A named constexpr array rather than a literal in the table, so that the assertion after it can
// search the text at compile time. A key added to ConfigurationKeys.def stops the build until it
// is named here.
constexpr char kRscHelp[] =
    "show: the seven values of FILE (default: the station's qel_dev.rsc), as the platform\n"
    "reads them. set: gives KEY the value VALUE (\"\" removes it) and writes the file anew,\n"
    "through a temporary file that then takes its place, so a failed write leaves the old\n"
    "file; a damaged file is left alone. repair: writes a damaged FILE anew with every\n"
    "value that can still be read whole and names those that cannot. Keys: RELEASED_DLL_PATH FIRMWARE_PATH PROFILE_PATH CONTROLLER_LIST_FILE\n"
    "REVISION_CHECK_FILE LOCAL_DLL_PATH MENU_PATH.\n";
static_assert(NamesEveryKey(kRscHelp), "rsc's help names every key of ConfigurationKeys.def");

// No assertion ties this text to the code, so a change to publish has to be carried over by hand.
// An option named here must also stand in publish's flags in kCommands, or Accepts refuses it.
constexpr char kPublishHelp[] =
    "Releases each FILE into the released folder (--released DIR, else the one the\n"
    "station's qel_dev.rsc names). First, for every file: it must have a version, be newer\n"
    "than the released copy (--force: also an older or the same version; says which is\n"
    "newer) and pass check-plugin (--device DEV: the first FILE is a controller checked\n"
    "with DEV as a pair, and DEV is released with it; --options, --timeout as there).\n"
    "Then every replaced copy is kept under history\\NAME\\VERSION\\ in the released\n"
    "folder, every new file is written beside its target and flushed, and only then is\n"
    "each renamed over its target: a station reading the folder at any moment sees the\n"
    "old file or the new one, whole. If a rename fails, those made before it are put\n"
    "back: all files or none. Each release is logged (history NAME shows it).\n";

// The survey row allows 0 operands because --stations FILE can take the place of the folders.
// ParseArguments therefore lets a survey with neither through to RunSurvey.
constexpr char kSurveyHelp[] =
    "For each station folder (STATION..., or --stations FILE: one folder a line, '#'\n"
    "comments, relative ones beside the file; local or on a share), compares its\n"
    "qel_dev.dll, vecxml.dll and every plug-in in its local folder with the released\n"
    "folder its qel_dev.rsc names (relative folders lie in the station folder). Each\n"
    "cell: same, behind, ahead, missing, never released, unreadable (or - when neither\n"
    "has it); a station that cannot be reached is a row that says so. Stations that\n"
    "differ come first. --html FILE also writes the table as one self-contained page.\n"
    "Reads the stations only. Exit 1 when a station differs, 2 when one cannot be read.\n";

// A row holds the name, the synopsis, the one-line summary, the help, the accepted flags separated
// by single spaces, the least and greatest number of operands, and the function. Rollback's 1 and
// 2, for example, demand NAME and allow VERSION. The first bool after the function hides the row
// from the command list and from the list of --json commands, but FindCommand still finds it, so
// plugin-cycle can be run by name. The list shows the rows in this order.
const Command kCommands[] = {
    {"report", "report [--load [ENTRY]] [--timeout SECONDS]", "the station's version report",
     "Prints FormattedVersionInfo: qel_dev's version, the loaded plug-ins' versions and\n"
     "texts, and the configuration. With --load the station's plug-ins are loaded first\n"
     "as 'load' does (from ENTRY, else from the controller list file) and unloaded after.\n",
     "--load --timeout --json", 0, 1, RunReport, false, true, true},
    {"config", "config", "where qel_dev.rsc was found and its seven values",
     "Reads qel_dev.rsc as qel_dev does (beside this program, else beside qel_dev.dll),\n"
     "shows each value with the outcome of its accessor, and says for each folder or file\n"
     "it names whether it exists.\n",
     "--json", 0, 0, RunConfig, false},
    {"doctor", "doctor", "the station's configuration, library versions and lock in one summary",
     "One line per finding, each with the qelstation command that fixes it where one does:\n"
     "qel_dev.rsc as qel_dev reads it and what its values name (a relative value of a\n"
     "station used from elsewhere, a folder without its final backslash, a missing folder\n"
     "or file), the controller list's libraries, each library's local copy against its\n"
     "released one by qel_dev's own version check, and the station lock's holder. Loads\n"
     "no plug-in and takes no lock.\n",
     "--json", 0, 0, RunDoctor, false},
    {"load", "load [ENTRY] [--timeout SECONDS] [--lock-timeout SECONDS] [--no-lock]", "the station sequence: controller, device, both started",
     "Runs the typical station sequence, each step with its outcome and texts:\n"
     "LoadControllerLibrary with ENTRY (a file name, optionally '|' and options) or, without\n"
     "ENTRY, the first entry of the controller list file that loads; ID_Device;\n"
     "VerifyDeviceSpecificDllVersion; LoadDeviceLibrary. qel_dev copies a library found\n"
     "only in the released folder into the local folder first. Then both plug-ins are\n"
     "unloaded, the device-specific library first. When the controller list fails, each\n"
     "entry is tried alone and shown with its own answer. The sequence holds the station\n"
     "lock, as a device call does (--no-lock: without it). The plug-ins run in a child\n"
     "process of this tool: a plug-in call that ends the process, crashes, lets an\n"
     "exception out or has not returned after --timeout seconds (default 30) is named\n"
     "with its entry point.\n",
     "--timeout --lock-timeout --no-lock --json", 0, 1, RunLoad, false, true, true},
    {"verify", "verify [ENTRY] [--timeout SECONDS] [--lock-timeout SECONDS] [--no-lock]", "the three version checks against the released copies",
     "VerifyCommonDeviceDllVersion for qel_dev.dll; then the controller's check as\n"
     "LoadControllerLibrary returns it (ENTRY as for 'load') and, after ID_Device,\n"
     "VerifyDeviceSpecificDllVersion; each with its short message and its long text, the\n"
     "versions compared, and for a difference which copy is newer and what brings the\n"
     "local copy up to date. Holds the station lock meanwhile (--no-lock: without it).\n",
     "--timeout --lock-timeout --no-lock --json", 0, 1, RunVerify, false, true, true},
    {"update", "update NAME [--timeout SECONDS]", "copies a released library over its local copy",
     "UpdateLocalDLL for the library NAME (a library entry; options are ignored): the\n"
     "released copy replaces the local one, read-only or not. Shows the versions from and\n"
     "to, and says when the released copy is the older one.\n",
     "--timeout --json", 1, 1, RunUpdate, false, true, true},
    {"export", "export TABLE [-o FILE] [--trailer TEXT] [--order LIST]",
     "writes every combination of a vector table through vecxml",
     "Reads TABLE, a text file of named vectors, one a line:\n"
     "    # a comment\n"
     "    voltage: 3.3, 5, 12\n"
     "    mode: \"fast, cold\", slow\n"
     "(a value in double quotes keeps commas and spaces; \"\" inside is a quote), and\n"
     "writes every combination as vecxml's XML document through its run routine, as a\n"
     "LabVIEW diagram calls it. -o FILE names the file; without it vecxml makes a\n"
     "temporary file, whose path is printed. --trailer TEXT ends every combination;\n"
     "--order LIST (such as 1,0, each vector once) gives position j the values of vector\n"
     "LIST[j]; the names stay in the table's order, as vecxml writes them. Vectors need\n"
     "names of their own; line ends may be LF, CR LF or CR.\n",
     "-o --trailer --order", 1, 1, RunExport, false},
    // The help names the lock (ResourceLock.h), checked below; its wait comes from there.
    {"lock", "lock [--hold SECONDS] [--lock-timeout SECONDS]", "takes the station lock as a device call does",
     "Takes the station lock (\"QEL_DEV Lock\") as a device call would, says how long the\n"
     "wait took and whether another qel_dev instance held it last, and with --hold keeps\n"
     "it for SECONDS before giving it back, to watch other processes wait. While another\n"
     "process holds it, says which (process id, program, how long it has held it); gives\n"
     "up after --lock-timeout seconds (--timeout says the same).\n",
     "--hold --timeout --lock-timeout --json", 0, 0, RunLock, false},
    {"check-plugin", "check-plugin FILE [--device DEV] [--options TEXT] [--timeout SECONDS] [--cycles N]",
     "checks a plug-in library before it reaches a station",
     "Which interface FILE implements (controller or device, from its exports); each\n"
     "required and optional entry point under its plain name; its version resource; its\n"
     "imports (Windows DLLs, qel_dev.dll and DLLs beside it only); then a real cycle in a\n"
     "child process on a scratch station: load, every entry point as qel_dev calls it\n"
     "(the start with --options), each call's cluster and texts, exit, release. Around\n"
     "every call: the stack pointer, the caller's frame above the arguments, the x87 stack\n"
     "and the FPU and SSE control words, both heaps and qel_dev's blocks handed to the\n"
     "call; any exception raised in the plug-in's code, even one swallowed later; what\n"
     "ID_Device names, as the station uses it next. A child that ends or hangs in the\n"
     "plug-in fails with the entry point and the cause named; each call may take at most\n"
     "--timeout seconds (default 30). The child reports through a channel of its own that\n"
     "the plug-in cannot reach or imitate. The cycle runs --cycles times (default 50), and\n"
     "what the process holds after the last cycles (thread-local slots, private bytes,\n"
     "handles, threads, heap bytes in use) is compared with the first.\n"
     "With --device DEV, FILE is a controller and DEV the device library it names: both\n"
     "are checked, then run as a pair, DEV started with the options from ID_Device's\n"
     "entry. One line per finding, then the verdict.\n",
     "--options --timeout --device --cycles --json", 1, 1, RunCheckPlugin, false},
    {"plugin-cycle", "plugin-cycle FILE [--device DEV] [--options TEXT] [--cycles N]",
     "the cycle of check-plugin, in the current folder",
     "Loads FILE (and DEV), calls every entry point as check-plugin describes, and\n"
     "releases them; reports its findings, each call announced before it is made, and the\n"
     "LabVIEW handles live before and after through the channel check-plugin hands it on\n"
     "standard input. check-plugin runs this in a child process with a time-out.\n",
     "--options --device --cycles", 1, 1, RunPluginCycle, true},
    {"init", "init DIR [--released PATH] [--local PATH] [--firmware PATH] [--profiles PATH]\n"
             "                [--controller-list FILE] [--revision-file FILE] [--menu PATH]\n"
             "                [--controller ENTRY]",
     "makes a station folder: folders, controller list, qel_dev.rsc, libraries",
     "Makes DIR a working station: its folders (Released, Local, Firmware, Profiles, Menu),\n"
     "a controller list (and its example in controllers-example.txt beside it: the list\n"
     "holds no comments), a revision check file, qel_dev.rsc\n"
     "(written by this tool: no compiler needed) and copies of qel_dev.dll (also into the\n"
     "released folder, where verify compares it), vecxml.dll and this program. A flag\n"
     "puts a place elsewhere (a folder ends in a backslash; a relative one lies in DIR);\n"
     "--controller ENTRY becomes the controller list's first line. Refuses a DIR that\n"
     "holds a qel_dev.rsc already.\n",
     "--released --local --firmware --profiles --controller-list --revision-file --menu --controller",
     1, 1, RunInit, false, false},
    {"rsc", "rsc show [FILE] | rsc set KEY VALUE [FILE] | rsc repair [FILE]", "shows, changes or repairs qel_dev.rsc",
     kRscHelp, "--json", 1, 4, RunRsc, false, false},
    {"publish", "publish FILE... [--device DEV] [--released DIR] [--force] [--options TEXT] [--timeout SECONDS]",
     "checks libraries and releases them into the line's released folder", kPublishHelp,
     "--released --device --force --options --timeout --json", 1, 64, RunPublish, false},
    {"history", "history NAME [--released DIR]", "the releases of a library: kept copies and the log",
     "Shows what the released folder (--released DIR, else the station's) holds of NAME now,\n"
     "the copies kept under its history\\NAME folder by version, and the log of releases:\n"
     "when, which version, what it replaced, whether it was a rollback, by whom on which\n"
     "computer.\n",
     "--released --json", 1, 1, RunHistory, false},
    {"rollback", "rollback NAME [VERSION] [--released DIR]", "releases a kept copy of a library again",
     "Puts the kept copy of NAME at VERSION (default: the release that the current one\n"
     "replaced, as the log says) back into the released folder, the same way publish\n"
     "releases a file, and logs it as a rollback. The current copy is kept first.\n",
     "--released --json", 1, 2, RunRollback, false},
    {"survey", "survey STATION... [--html FILE] | survey --stations FILE [--html FILE]", "every station's versions against its released folder",
     kSurveyHelp, "--stations --html --json", 0, 256, RunSurvey, false},
};
static_assert(SameText(ResourceLockName, "QEL_DEV Lock"),
              "the lock command's help names the lock: say it anew there");

// --version, run as a command of its own that the list does not show.
const Command kVersionCommand = {"--version", "--version [--station DIR]", "", "", "", 0, 0, RunVersion, true};

// Declared ahead because JsonCommands needs it before its definition.
bool Accepts(const Command& command, const std::string& flag);

// The exit codes' lines, from the tree's one list of them.
void PrintExitCodes(std::FILE* to) {
  std::fputs("exit codes:\n", to);
// QEL_EXIT_CODES applies the macro it is given to each exit code, so a code added to that list
// shows up in the help without a change here. The macro uses the parameter to and is undefined
// again right after.
#define QEL_EXIT_HELP(name, value, meaning, help) std::fprintf(to, "  %-3d %s\n", value, help);
  QEL_EXIT_CODES(QEL_EXIT_HELP)
#undef QEL_EXIT_HELP
}

// The commands that take --json, from their flags: "config, load, ...".
std::string JsonCommands() {
  std::string names;
  for (const Command& command : kCommands) {
    if (!command.hidden && Accepts(command, "--json")) names += (names.empty() ? "" : ", ") + std::string(command.name);
  }
  return names;
}

void PrintList(std::FILE* to) {
  // The %s and %d in the text take the two arguments at the end, in that order. The string that
  // JsonCommands returns lives until the call is over, so its c_str() stays valid while it prints.
  std::fprintf(to,
      "usage: qelstation COMMAND [ARGUMENTS]\n"
      "\n"
      "       qelstation --version [--station DIR]\n"
      "\n"
      "Runs the station's libraries as a LabVIEW diagram would and says what happened.\n"
      "The station: --station DIR (on every command), else the current folder when it\n"
      "holds qel_dev.dll and qel_dev.rsc, else this program's folder. The tool uses that\n"
      "folder's qel_dev.dll, and qel_dev reads the qel_dev.rsc beside it.\n"
      "--json (%s): one JSON document on standard output, its fields as\n"
      "qelstation.schema.json lists them (format_version %d).\n"
      "Diagnostics go to standard output, mistakes in the command line to standard error.\n"
      "\n"
      "commands:\n",
      JsonCommands().c_str(), kJsonFormatVersion);
  for (const Command& command : kCommands) {
    // The column is 14 wide and the longest names, such as check-plugin, have 12 characters; a
    // name over 14 would push its summary out of line.
    if (!command.hidden) std::fprintf(to, "  %-14s %s\n", command.name, command.summary);
  }
  std::fputc('\n', to);
  PrintExitCodes(to);
  std::fputs("\n'qelstation COMMAND --help' shows one command.\n", to);
}

void PrintHelp(const Command& command, std::FILE* to) {
  std::fprintf(to, "usage: qelstation %s\n\n%s", command.synopsis, command.help);
  // Asks Accepts, as the parser does, so the help can't promise an option that the command would
  // refuse.
  if (Accepts(command, "--json")) {
    std::fprintf(to, "--json: one JSON document on standard output instead of the lines (format_version %d,\n"
                     "fields as qelstation.schema.json lists them).\n", kJsonFormatVersion);
  } else {
    std::fputs("Takes no --json.\n", to);
  }
  if (Accepts(command, "--lock-timeout")) {
    std::fprintf(to, "--lock-timeout SECONDS: how long to wait for the station lock (default %d, as qel_dev\n"
                     "waits).\n", kDeviceCallWaitSeconds);
  }
  std::fputc('\n', to);
  PrintExitCodes(to);
}

// Decides whether a command takes a flag; ParseArguments, the help and JsonCommands rely on it.
// Two flags are settled by rule and stand in no row's list: --child-channel belongs to supervised
// commands, and --station to every command but init.
bool Accepts(const Command& command, const std::string& flag) {
  if (flag == "--child-channel") return command.supervised;
  if (flag == "--station" && command.name != std::string("init")) return true;
  // The spaces at both ends make this a whole-word search. Without them "-o" would be found inside
  // "--options", and check-plugin would seem to take it.
  std::string flags = std::string(" ") + command.flags + " ";
  return flags.find(" " + flag + " ") != std::string::npos;
}

// A flag, the field it sets, and whether it takes a value.
struct Flag {
  const char* name;
  // Exactly one of these four member pointers is set in each row of kFlags. ParseArguments tests
  // boolean, text and count in turn and uses seconds without a test, so a row with none set would
  // go through a null member pointer.
  bool Options::*boolean;
  std::string Options::*text;
  int Options::*seconds;
  int Options::*count = nullptr;  // a whole number from 1 to kLargestCount
};

// ParseArguments lets at most six digits through for a count, so a limit of seven digits needs
// that length test raised too.
const unsigned long kLargestCount = 100000;

// One table for all commands: a row here makes a flag known, and Accepts decides who may use it.
// Rows that leave out the fifth value get a null count.
const Flag kFlags[] = {
    {"--load", &Options::load, nullptr, nullptr},
    {"--json", &Options::json, nullptr, nullptr},
    {"--no-lock", &Options::noLock, nullptr, nullptr},
    {"--station", nullptr, &Options::station, nullptr},
    {"--released", nullptr, &Options::releasedPath, nullptr},
    {"--firmware", nullptr, &Options::firmwarePath, nullptr},
    {"--profiles", nullptr, &Options::profilePath, nullptr},
    {"--controller-list", nullptr, &Options::controllerListFile, nullptr},
    {"--revision-file", nullptr, &Options::revisionCheckFile, nullptr},
    {"--local", nullptr, &Options::localPath, nullptr},
    {"--menu", nullptr, &Options::menuPath, nullptr},
    {"--controller", nullptr, &Options::controllerEntry, nullptr},
    {"-o", nullptr, &Options::output, nullptr},
    {"--trailer", nullptr, &Options::trailer, nullptr},
    {"--order", nullptr, &Options::order, nullptr},
    {"--options", nullptr, &Options::pluginOptions, nullptr},
    {"--device", nullptr, &Options::device, nullptr},
    {"--cycles", nullptr, nullptr, nullptr, &Options::cycles},
    {"--child-channel", nullptr, &Options::childChannel, nullptr},
    {"--timeout", nullptr, nullptr, &Options::timeoutSeconds},
    {"--lock-timeout", nullptr, nullptr, &Options::lockTimeoutSeconds},
    {"--hold", nullptr, nullptr, &Options::holdSeconds},
    {"--force", &Options::force, nullptr, nullptr},
    {"--stations", nullptr, &Options::stationList, nullptr},
    {"--html", nullptr, &Options::htmlPage, nullptr},
};

// Matches the whole name, so abbreviations are not recognised; an unknown name gives null.
const Flag* FindFlag(const std::string& name) {
  for (const Flag& flag : kFlags) {
    if (name == flag.name) return &flag;
  }
  return nullptr;
}

// A whole number of seconds up to a day.
bool ParseSeconds(const std::string& text, int* seconds) {
  // Letting only digits through keeps out the sign and leading blanks that strtoul would accept:
  // "-1" would otherwise wrap round to a huge number.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  // strtoul sets errno on overflow but doesn't clear it on success, so a value left by an earlier
  // call would reject a good number.
  errno = 0;
  unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
  // 86400 passes and 86401 doesn't. On failure *seconds keeps its value.
  if (errno != 0 || value > 86400) return false;
  *seconds = static_cast<int>(value);
  return true;
}

}  // namespace

const Command* CommandTable(size_t* count) {
  *count = sizeof kCommands / sizeof kCommands[0];
  return kCommands;
}

// Compares exactly, case included. The result points into the static table, so it stays valid and
// nobody frees it. "--version" is not in the table; RunStation deals with it.
const Command* FindCommand(const char* name) {
  for (const Command& command : kCommands) {
    if (std::strcmp(command.name, name) == 0) return &command;
  }
  return nullptr;
}

// Fills *options from the arguments after the command's name, so argv holds neither the program
// nor the command. Flags and operands may be mixed. It stops at the first mistake, with *problem
// set and *options partly filled, so the options are fit for use only after true.
bool ParseArguments(const Command& command, int argc, const char* const* argv,
                    Options* options, std::string* problem) {
  options->command = command.name;
  bool flagsEnded = false;
  for (int i = 0; i < argc; ++i) {
    std::string argument = argv[i];
    // An empty argument and a lone "-" are operands, and so is everything after "--", which lets
    // an operand begin with a dash.
    if (flagsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
      options->operands.push_back(argument);
      continue;
    }
    if (argument == "--") {
      flagsEnded = true;
      continue;
    }
    // Parsing goes on after --help, so a wrong option later in the line is still reported.
    if (argument == "--help" || argument == "-h") {
      options->help = true;
      continue;
    }
    std::string name = argument, value;
    size_t equals = argument.find('=');
    // Only names with two dashes take a value after "=". "-o=x" stays whole and is refused as an
    // unknown option. The split is at the first "=", so "--options=a=b" gives the value "a=b".
    bool inlineValue = argument.compare(0, 2, "--") == 0 && equals != std::string::npos;
    if (inlineValue) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    const Flag* flag = FindFlag(name);
    // Tells an unknown flag and one that belongs to another command in the same words.
    if (flag == nullptr || !Accepts(command, name)) {
      *problem = "'" + std::string(command.name) + "' has no option '" + name + "'";
      return false;
    }
    // Stores the bare name without its value, so a flag given with its default value can be told
    // from one left out.
    options->given.insert(name);
    if (flag->boolean != nullptr) {
      if (inlineValue) {
        *problem = "option '" + name + "' takes no value";
        return false;
      }
      options->*(flag->boolean) = true;
      continue;
    }
    if (!inlineValue) {
      if (i + 1 >= argc) {
        *problem = "option '" + name + "' needs a value";
        return false;
      }
      // Takes the next argument whatever it looks like, which lets a value begin with a dash:
      // "--timeout --json" reads "--json" as the number of seconds and fails. When a flag is
      // repeated, the last value stands.
      value = argv[++i];
    }
    if (flag->text != nullptr) {
      options->*(flag->text) = value;
    } else if (flag->count != nullptr) {
      // At most six digits keep strtoul far from overflow. Anything else becomes 0, which the
      // range test below refuses, so "", "abc", "0" and "100001" all end in the same message.
      const bool digits = !value.empty() && value.size() <= 6 && value.find_first_not_of("0123456789") == std::string::npos;
      const unsigned long count = digits ? std::strtoul(value.c_str(), nullptr, 10) : 0;
      if (count < 1 || count > kLargestCount) {
        *problem = "option '" + name + "' takes a whole number from 1 to " + std::to_string(kLargestCount) +
                   ", not '" + value + "'";
        return false;
      }
      options->*(flag->count) = static_cast<int>(count);
    } else if (!ParseSeconds(value, &(options->*(flag->seconds)))) {
      *problem = "option '" + name + "' takes whole seconds from 0 to 86400, not '" + value + "'";
      return false;
    }
  }
  // Comes before the operand counts, so that "publish --help" works without a FILE.
  if (options->help) return true;
  int operands = static_cast<int>(options->operands.size());
  if (operands < command.minOperands) {
    *problem = std::string("'") + command.name + "' is missing an argument";
    return false;
  }
  // Names the first operand too many: rollback takes two, so of three the one at index 2 is shown.
  // That index exists because the count is above the maximum.
  if (operands > command.maxOperands) {
    *problem = std::string("'") + command.name + "' takes " +
               (command.maxOperands == 0 ? std::string("no arguments")
                                         : "at most " + std::to_string(command.maxOperands)) +
               ", not '" + options->operands[command.maxOperands] + "'";
    return false;
  }
  return true;
}

namespace {

// Settles the station and loads its qel_dev.dll; a problem is the command's failure.
bool SettleStation(const Command& command, Options* options, Console& console) {
  StationChoice choice;
  std::string problem;
  // Such a command still gets its station's folder, but no library is loaded. In the other branch
  // the library is loaded only once ChooseStation has succeeded and filled choice.
  if (!command.onStation) {
    if (!ChooseStation(options->station, &choice, &problem)) {
      console.Fault("%s", problem.c_str());
      return false;
    }
  } else if (!ChooseStation(options->station, &choice, &problem) || !LoadStationLibrary(choice, &problem)) {
    console.Fault("%s", problem.c_str());
    return false;
  }
  // Set only on success; RunParsed reads both fields after this function has returned true.
  options->stationFolder = choice.folder;
  options->stationWhy = choice.why;
  return true;
}

// Runs a command whose arguments are already checked. The report is a local while the console
// belongs to the caller, so each path with --json calls Record(nullptr) before returning;
// otherwise the console would be left with a pointer to a report that is gone.
ExitStatus RunParsed(const Command& command, Options& options, Console& console) {
  WatchConsole(console);
  JsonReport report;
  if (options.json) {
    // Attached before the station is settled, so the report is already in place when SettleStation
    // calls Fault.
    console.Record(&report);
    report.Document()["command"] = command.name;
  }
  // The result when the station can't be settled: the command's function is then not called, and
  // the report still gets finished with this status.
  ExitStatus status = kExitError;
  if (SettleStation(command, &options, console)) {
    if (options.json) {
      report.Document()["station"] = {{"folder", options.stationFolder}, {"chosen_by", options.stationWhy}};
    }
    // A fix printed for a station other than the current folder's names it.
    if (options.stationWhy != kChosenByCurrentFolder) console.SetFixCommand(FixCommand(options.stationFolder));
    status = command.run(options, console);
  }
  // The child prints no document itself. It hands the finished report and the status to TellEnd,
  // with a null pointer when --json was not given. Finish has to come before TellEnd, so that the
  // status is already in the report.
  if (InChild()) {
    if (options.json) console.Record(nullptr);
    if (options.json) report.Finish(status);
    TellEnd(options.json ? &report : nullptr, status);
    return status;
  }
  if (options.json) {
    console.Record(nullptr);
    report.Finish(status);
    std::fprintf(console.Out(), "%s\n", report.Text().c_str());
    std::fflush(console.Out());
  }
  return status;
}

}  // namespace

// The way in for the whole tool: argv[0] is the program, and the result is the exit status.
// Mistakes in the command line give kExitUsage, help gives kExitClean, and otherwise the status
// comes from RunSupervised or RunParsed.
ExitStatus RunStation(int argc, const char* const* argv, Console& console) {
  // The arguments as they came, kept for RunSupervised. The copy below loses a leading --station,
  // and a child started from that copy would not learn of it.
  const int givenCount = argc;
  const char* const* given = argv;
  // --station DIR may also stand before the command.
  std::vector<const char*> arguments(argv, argv + argc);
  std::string station;
  // At least three entries are needed for the flag to have a value. A bare "--station" at the end
  // is left in place and then refused as an unknown command.
  if (arguments.size() >= 3 && std::string(arguments[1]) == "--station") {
    station = arguments[2];
    arguments.erase(arguments.begin() + 1, arguments.begin() + 3);
  } else if (arguments.size() >= 2 && std::string(arguments[1]).rfind("--station=", 0) == 0) {
    // Skips the 10 characters of "--station=".
    station = arguments[1] + 10;
    arguments.erase(arguments.begin() + 1);
  }
  argc = static_cast<int>(arguments.size());
  // From here argv points into the vector, which must not change any more, or the pointer could
  // dangle.
  argv = arguments.data();
  if (argc < 2) {
    PrintList(console.Err());
    return kExitUsage;
  }
  std::string first = argv[1];
  if (first == "--help" || first == "-h" || (first == "help" && argc == 2)) {
    PrintList(console.Out());
    return kExitClean;
  }
  if (first == "help") {
    // argv[2] exists, because "help" alone was answered above.
    const Command* command = FindCommand(argv[2]);
    if (command == nullptr || argc > 3) {
      console.Problem("no command '%s'; 'qelstation --help' lists them", argv[2]);
      return kExitUsage;
    }
    PrintHelp(*command, console.Out());
    return kExitClean;
  }
  // kVersionCommand stands outside the table, so a search there would not find it; from here on it
  // is treated like any other command.
  const Command* command = first == "--version" ? &kVersionCommand : FindCommand(first.c_str());
  if (command == nullptr) {
    console.Problem("no command '%s'; 'qelstation --help' lists them", first.c_str());
    return kExitUsage;
  }
  Options options;
  // Set before parsing, so a --station after the command replaces one given before it.
  options.station = station;
  std::string problem;
  if (!ParseArguments(*command, argc - 2, argv + 2, &options, &problem)) {
    console.Problem("%s", problem.c_str());
    std::fprintf(console.Err(), "usage: qelstation %s\n", command->synopsis);
    return kExitUsage;
  }
  // Answered before any child is started or station chosen, so help works without a usable
  // station.
  if (options.help) {
    PrintHelp(*command, console.Out());
    return kExitClean;
  }
  // A supervised command's own work is not done in this process: without a channel it goes to
  // RunSupervised. Once --child-channel is given, the same command passes this line and reaches
  // RunParsed. Dropping the test on childChannel would keep a child from ever getting that far.
  if (command->supervised && options.childChannel.empty()) return RunSupervised(options, givenCount, given, console);
  // Opened before RunParsed, which ends a child's run by way of TellEnd. Commands that aren't
  // supervised can't get here with a channel, since Accepts refuses them the flag.
  if (!options.childChannel.empty() && !OpenChildChannel(options.childChannel)) {
    console.Problem("--child-channel '%s': not a channel that a qelstation made for this process",
                    options.childChannel.c_str());
    return kExitUsage;
  }
  return RunParsed(*command, options, console);
}

}  // namespace station
