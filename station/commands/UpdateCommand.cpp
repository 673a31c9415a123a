// UpdateCommand.cpp - update: a released library copied over its local copy.
#include "CommandFunctions.h"
#include "ErrorCodes.h"
#include "JsonReport.h"
#include "LibraryEntry.h"
#include "StationChoice.h"
#include "StationSequence.h"
#include "VersionComparison.h"
#include "qel_dev.h"

namespace station {

// Expects the library entry as the first operand. Both paths are built from the file part of that
// entry, while UpdateLocalDLL gets the entry whole. A configuration problem does not stop the
// copy; it is carried along and merged into the exit status on either way out.
ExitStatus RunUpdate(const Options& options, Console& console) {
  const ExitStatus configuration = ShowConfigurationProblem(options, console);
  const std::string entry = options.operands[0];
  const std::string file = qel::SplitLibraryEntry(entry).file;
  const std::string local = std::string(LocalDllPath(nullptr).CStr()) + file;
  const std::string released = std::string(ReleasedDllPath(nullptr).CStr()) + file;
  // Read before UpdateLocalDLL replaces the file, since the old version cannot be read afterwards.
  // It stays empty when there is no local copy.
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
  const std::string after = FileVersionOf(local);
  console.Line("  local copy: %s", local.c_str());
  console.Line("  %s: %s -> %s", file.c_str(), before.empty() ? "(none)" : before.c_str(), after.c_str());
  ExitStatus status = Worse(configuration, StatusOf(error));
  const bool downgrade = !before.empty() && CompareVersions(after, before) < 0;
  if (downgrade) {
    console.Line("  a downgrade: the released copy '%s' (%s) is older than the local copy was (%s)", released.c_str(),
                 after.c_str(), before.c_str());
    status = Worse(status, kExitFindings);
  }
  // Reached only when the copy succeeded: a failure returns above and adds no "update" object.
  if (JsonReport* report = console.Report()) {
    report->Document()["update"] = {{"library", file}, {"from", before}, {"to", after}, {"downgrade", downgrade}};
  }
  return status;
}

}  // namespace station
