// CommandFunctions.h - the body of each command; the table in Commands.cpp names them.
#pragma once

#include "Console.h"
#include "ExitStatus.h"
#include "Options.h"

namespace station {

ExitStatus RunConfig(const Options& options, Console& console);
ExitStatus RunLock(const Options& options, Console& console);
ExitStatus RunCheckPlugin(const Options& options, Console& console);
ExitStatus RunPluginCycle(const Options& options, Console& console);

}  // namespace station
