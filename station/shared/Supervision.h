// Supervision.h - load, verify, report and update run in a child process of this tool,
// which takes the station lock and calls qel_dev (and so the plug-ins) as today, while
// the parent only watches: whatever a plug-in does to its process (ends it with any code,
// crashes, lets an exception out, hangs), the parent lives to say what happened, in which
// call and entry point, with an exit code that is neither 0 nor out of memory, and with
// --json as one whole document.
//
// The child speaks through ChildChannel's authenticated records: a call entered (with the
// entry points it runs in the plug-in) and left, the JSON document so far, that it is
// still waiting (for the lock), a crash or abort caught, and the end with the command's
// exit status. The child works in the folder the tool was run in; the parent keeps the
// child's output in a scratch folder of the temporary folder, so nothing is written
// where the tool was run.
#pragma once

#include <string>

#include "Console.h"
#include "ExitStatus.h"
#include "Options.h"

namespace station {

class JsonReport;

// The parent: runs this program again with argv (the whole command line as given) and
// --supervised-in, and reports the child's end. A plug-in call (or a wait) that says
// nothing for options.timeoutSeconds ends the child.
ExitStatus RunUnderSupervision(const Options& options, int argc, const char* const* argv, Console& console);

// The child: takes the channel its parent handed over and goes to work in folder. False
// with *problem when this process was not started by RunUnderSupervision.
bool OpenSupervisedChild(const std::string& folder, std::string* problem);
bool InChild();

// The console whose JSON report goes with each call entered.
void WatchConsole(const Console& console);

// Records of the child; each does nothing outside a child.
void TellCallEntered(const std::string& call, const std::string& entryPoints);
void TellCallLeft();
// Still at work outside a plug-in call (waiting for the lock).
void TellAlive();
// The end of the command: its document (with --json) and its exit status.
void TellEnd(const JsonReport* report, ExitStatus status);
// From the crash and abort handlers.
void TellCrash(unsigned long exceptionCode, const char* where);
void TellAbort();

}  // namespace station
