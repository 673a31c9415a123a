// CheckPlugin.h - check-plugin's whole examination of a plug-in, for the commands that
// must not let a library reach a station without it (publish).
#pragma once

#include <string>

#include "Console.h"
#include "ExitStatus.h"
#include "Options.h"

namespace station {

// Checks file as 'qelstation check-plugin FILE [--device DEVICE]' does (device "" for
// none), with options' --options and --timeout; prints the findings and the verdict and
// returns its status: clean, findings for warnings only, error for a failure.
ExitStatus CheckPlugin(const std::string& file, const std::string& device, const Options& options,
                       Console& console);

}  // namespace station
