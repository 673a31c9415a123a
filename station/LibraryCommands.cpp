// LibraryCommands.cpp - load, verify, report and update: the plug-in libraries as the
// station's diagrams use them.
#include "CommandFunctions.h"
#include "ErrorCodes.h"
#include "JsonReport.h"
#include "LibraryEntry.h"
#include "StationChoice.h"
#include "StationLock.h"
#include "StationSequence.h"
#include "VersionComparison.h"
#include "qel_dev.h"

namespace station {
namespace {

// An entry that was not given becomes the empty string, so RunLoad, RunVerify and RunReport need
// no operand. RunUpdate reads operands[0] itself and must be given one.
std::string EntryOf(const Options& options) { return options.operands.empty() ? "" : options.operands[0]; }

// The device sequence under the station lock, as a device call takes it; --no-lock
// leaves it out. An error taking it ends the command before anything is loaded.
class DeviceSequenceLock {
 public:
  DeviceSequenceLock(const Options& options, Console& console) {
    // With --no-lock Take is never called and status_ stays kExitClean, so Failed() is false and
    // the command goes on.
    if (!options.noLock) status_ = hold_.Take(kDeviceCallWaitSeconds, console);
  }
  // Only kExitError stops a command. Any other status from Take lets it run, and the caller merges
  // Status() into its result at the end.
  bool Failed() const { return status_ == kExitError; }
  ExitStatus Status() const { return status_; }

 private:
  StationLockHold hold_;
  ExitStatus status_ = kExitClean;
};

}  // namespace

ExitStatus RunLoad(const Options& options, Console& console) {
  ExitStatus status = ShowConfigurationProblem(console);
  DeviceSequenceLock lock(options, console);
  // Returns before the watch exists and before the sequence runs, so there is nothing to unload on
  // this path.
  if (lock.Failed()) return Worse(status, lock.Status());
  CallWatch watch(options.timeoutSeconds, console);
  status = Worse(status, RunStationSequence(EntryOf(options), SequenceEnd::kLoadDevice, watch, console));
  // Runs whatever the sequence returned, since a sequence that failed part-way may already have
  // loaded something.
  UnloadPlugins(watch, console);
  return Worse(status, lock.Status());
}

ExitStatus RunVerify(const Options& options, Console& console) {
  ExitStatus status = ShowConfigurationProblem(console);
  DeviceSequenceLock lock(options, console);
  if (lock.Failed()) return Worse(status, lock.Status());
  // Not options.timeoutSeconds: that field holds 30 even when no --timeout was given.
  CallWatch watch(0, console);
  status = Worse(status, VerifyCommonLibrary(console));
  status = Worse(status, RunStationSequence(EntryOf(options), SequenceEnd::kVerifyDevice, watch, console));
  UnloadPlugins(watch, console);
  return Worse(status, lock.Status());
}

ExitStatus RunReport(const Options& options, Console& console) {
  if (!options.load && !options.operands.empty()) {
    console.Problem("an ENTRY goes with --load");
    return kExitUsage;
  }
  ExitStatus status = ShowConfigurationProblem(console);
  CallWatch watch(0, console);
  if (options.load) status = Worse(status, RunStationSequence(EntryOf(options), SequenceEnd::kLoadDevice, watch, console));
  ErrorCluster error;
  // The text is taken between the sequence and UnloadPlugins, so with --load the plug-ins have not
  // yet been unloaded when it is put together.
  TString text = FormattedVersionInfo(&error);
  if (JsonReport* report = console.Report()) {
    report->Document()["version_report"] = text.CStr();
  } else {
    console.Text("version report", text);
  }
  if (options.load) UnloadPlugins(watch, console);
  return status;
}

ExitStatus RunUpdate(const Options& options, Console& console) {
  const ExitStatus configuration = ShowConfigurationProblem(console);
  const std::string entry = options.operands[0];
  const std::string file = qel::SplitLibraryEntry(entry).file;
  // Folder and file name are joined without a separator, so the folder text has to end in a
  // backslash.
  const std::string local = std::string(LocalDllPath(nullptr).CStr()) + file;
  const std::string released = std::string(ReleasedDllPath(nullptr).CStr()) + file;
  // Read before UpdateLocalDLL replaces the file, as the old version cannot be had afterwards.
  // Empty stands for no local copy.
  const std::string before = IsFile(local) ? FileVersionOf(local) : "";

  ErrorCluster error;
  UpdateLocalDLL(&error, entry.c_str());
  console.Outcome(("UpdateLocalDLL('" + entry + "')").c_str(), error);
  if (error.Status()) {
    if (error.Code() == ErrorCodes::FileMissing) {
      console.Line("  looked for the released copy '%s': %s", released.c_str(),
                   IsFile(released) ? "there, but without version information" : "missing");
    } else {
      console.Line("  from '%s' to '%s'", released.c_str(), local.c_str());
    }
    return Worse(configuration, StatusOf(error));
  }
  // Reached with a warning too, since Status() is false for one; StatusOf(error) below carries it
  // into the result.
  const std::string after = FileVersionOf(local);
  console.Line("  local copy: %s", local.c_str());
  console.Line("  %s: %s -> %s", file.c_str(), before.empty() ? "(none)" : before.c_str(), after.c_str());
  ExitStatus status = Worse(configuration, StatusOf(error));
  // With 2.1 before and 2.0 after, the comparison is negative and this is a downgrade. A first
  // copy has no version before it and never counts as one.
  const bool downgrade = !before.empty() && CompareVersions(after, before) < 0;
  if (downgrade) {
    console.Line("  a downgrade: the released copy '%s' (%s) is older than the local copy was (%s)", released.c_str(),
                 after.c_str(), before.c_str());
    // The copy has already been made and stays; only the exit status tells of the downgrade.
    status = Worse(status, kExitFindings);
  }
  if (JsonReport* report = console.Report()) {
    report->Document()["update"] = {{"library", file}, {"from", before}, {"to", after}, {"downgrade", downgrade}};
  }
  return status;
}

}  // namespace station
