// ReportCommand.cpp - report: the station's version report, with its plug-ins loaded or not.
#include "CommandFunctions.h"
#include "JsonReport.h"
#include "StationSequence.h"
#include "qel_dev.h"

namespace station {

ExitStatus RunReport(const Options& options, Console& console) {
  if (!options.load && !options.operands.empty()) {
    console.Problem("an ENTRY goes with --load");
    return kExitUsage;
  }
  ExitStatus status = ShowConfigurationProblem(options, console);
  CallWatch watch;
  if (options.load) status = Worse(status, RunStationSequence(options.FirstOperand(), SequenceEnd::kLoadDevice, watch, console));
  ErrorCluster error;
  TString text = FormattedVersionInfo(&error);
  if (JsonReport* report = console.Report()) {
    report->Document()["version_report"] = text.CStr();
  } else {
    console.Text("version report", text);
  }
  if (options.load) UnloadPlugins(watch, console);
  return status;
}

}  // namespace station
