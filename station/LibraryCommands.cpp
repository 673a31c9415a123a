// LibraryCommands.cpp - load, verify, report and update: the plug-in libraries as the
// station's diagrams use them.
#include "CommandFunctions.h"
#include "LibraryEntry.h"
#include "StationSequence.h"
#include "qel_dev.h"

namespace station {
namespace {

std::string EntryOf(const Options& options) { return options.operands.empty() ? "" : options.operands[0]; }

}  // namespace

ExitStatus RunLoad(const Options& options, Console& console) {
  ExitStatus status = ShowConfigurationProblem(console);
  status = Worse(status, RunStationSequence(EntryOf(options), SequenceEnd::kLoadDevice, console));
  UnloadPlugins(console);
  return status;
}

ExitStatus RunVerify(const Options& options, Console& console) {
  ExitStatus status = ShowConfigurationProblem(console);
  ErrorCluster common;
  TString text = VerifyCommonDeviceDllVersion(&common);
  console.Outcome("VerifyCommonDeviceDllVersion", common);
  console.Text("  version check", text);
  status = Worse(status, StatusOf(common));
  status = Worse(status, RunStationSequence(EntryOf(options), SequenceEnd::kVerifyDevice, console));
  UnloadPlugins(console);
  return status;
}

ExitStatus RunReport(const Options& options, Console& console) {
  if (!options.load && !options.operands.empty()) {
    console.Problem("an ENTRY goes with --load");
    return kExitUsage;
  }
  ExitStatus status = ShowConfigurationProblem(console);
  if (options.load) status = Worse(status, RunStationSequence(EntryOf(options), SequenceEnd::kLoadDevice, console));
  ErrorCluster error;
  TString report = FormattedVersionInfo(&error);
  console.Text("version report", report);
  if (options.load) UnloadPlugins(console);
  return status;
}

ExitStatus RunUpdate(const Options& options, Console& console) {
  const ExitStatus configuration = ShowConfigurationProblem(console);
  ErrorCluster error;
  UpdateLocalDLL(&error, options.operands[0].c_str());
  console.Outcome(("UpdateLocalDLL('" + options.operands[0] + "')").c_str(), error);
  if (!error.Status()) {
    const std::string file = qel::SplitLibraryEntry(options.operands[0]).file;
    console.Line("  local copy: %s%s", LocalDllPath(nullptr).CStr(), file.c_str());
  }
  return Worse(configuration, StatusOf(error));
}

}  // namespace station
