// CommandFunctions.h - the body of each command; the table in Commands.cpp names them.
#pragma once

#include "Console.h"
#include "ExitStatus.h"
#include "Options.h"

namespace station {

// These functions share one signature so that a row of the command table can hold a pointer to its
// function and RunParsed can call whichever row was found. By then the arguments are parsed and
// the station is settled, its folder and the reason for choosing it stored in the options. The
// returned status is passed on as the command's result and, with --json, also goes into the
// report.
ExitStatus RunReport(const Options& options, Console& console);
ExitStatus RunConfig(const Options& options, Console& console);
ExitStatus RunLoad(const Options& options, Console& console);
ExitStatus RunVerify(const Options& options, Console& console);
ExitStatus RunUpdate(const Options& options, Console& console);
ExitStatus RunExport(const Options& options, Console& console);
ExitStatus RunLock(const Options& options, Console& console);
ExitStatus RunCheckPlugin(const Options& options, Console& console);
ExitStatus RunPluginCycle(const Options& options, Console& console);
ExitStatus RunInit(const Options& options, Console& console);
ExitStatus RunRsc(const Options& options, Console& console);
ExitStatus RunPublish(const Options& options, Console& console);
ExitStatus RunHistory(const Options& options, Console& console);
ExitStatus RunRollback(const Options& options, Console& console);
ExitStatus RunSurvey(const Options& options, Console& console);
ExitStatus RunDoctor(const Options& options, Console& console);

// --version: the tool's and the station's qel_dev.dll's versions.
ExitStatus RunVersion(const Options& options, Console& console);

}  // namespace station
