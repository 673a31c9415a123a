// Supervision.h - load, verify, report and update run in a child process of this tool,
// which takes the station lock and calls qel_dev (and so the plug-ins) as today, while
// the parent only watches: whatever a plug-in does to its process (ends it with any code,
// crashes, lets an exception out, hangs), the parent lives to say what happened, in which
// call and entry point, with an exit code that is neither 0 nor out of memory, and with
// --json as one whole document.
//
// The child tells the parent what it is doing through a channel file: each record one
// line behind a key that the parent made for this run, so that a line a plug-in prints or
// a stale file cannot pass for the child's. Records: a call entered (with the entry
// points it runs in the plug-in) and left, the JSON document so far, a crash or abort
// caught, and the end with the command's exit status.
#pragma once

#include <string>

#include "Console.h"
#include "ExitStatus.h"
#include "Options.h"

namespace station { class JsonReport; }

namespace station {

// The parent: runs this program again with argv (the whole command line as given) and
// --child-channel, waits, and reports the child's end. A plug-in call that has not
// returned after options.timeoutSeconds ends the child.
ExitStatus RunSupervised(const Options& options, int argc, const char* const* argv, Console& console);

// The child: opens the channel that --child-channel named. False when it cannot.
bool OpenChildChannel(const std::string& channel);
bool InChild();

// Records of the child; each does nothing outside a child.
void TellCallEntered(const std::string& call, const std::string& entryPoints);
void TellCallLeft();
// The end of the command: its document (with --json) and its exit status.
void TellEnd(const JsonReport* report, ExitStatus status);
// The console whose JSON report goes with each call entered.
void WatchConsole(const Console& console);
// From the crash and abort handlers: written without allocating where it can be.
void TellCrash(unsigned long exceptionCode, const char* where);
void TellAbort();

}  // namespace station
