// StationSequence.h - the typical station sequence, step by step, as a diagram runs it.
#pragma once

#include <string>
#include <vector>

#include "CallWatch.h"
#include "Console.h"
#include "ExitStatus.h"
#include "Options.h"

namespace station {

enum class SequenceEnd {
  kVerifyDevice,  // the controller loaded, the device identified and its copies compared
  kLoadDevice,    // and the device-specific library loaded and started
};

// LoadControllerLibrary with entry (empty: the controller list file), ID_Device,
// VerifyDeviceSpecificDllVersion and, up to kLoadDevice, LoadDeviceLibrary; each step
// with its own cluster, its outcome and its texts, the versions each check compared,
// and where a step failed on a file, which file. Stops at the first error. Reports the
// libraries that qel_dev copied into the local folder on the way; when the controller
// list fails, tries each of its entries alone and shows each one's own answer. Every
// call runs under watch.
ExitStatus RunStationSequence(const std::string& entry, SequenceEnd end, CallWatch& watch, Console& console);

// The entries of the station's controller list as qel_dev reads them (a byte-order mark
// skipped); none when it cannot be read.
std::vector<std::string> ControllerListFileEntries();

// Reads qel_dev.rsc again and shows what went wrong, if anything: the libraries read it
// on first use and drop that read's errors, leaving only their consequences to be seen.
// The station's own causes follow, once: a damaged qel_dev.rsc, a released folder that is
// missing or cannot be reached.
ExitStatus ShowConfigurationProblem(const Options& options, Console& console);

// VerifyCommonDeviceDllVersion with its texts and the versions it compared.
ExitStatus VerifyCommonLibrary(Console& console);

// Unloads the device-specific library, then the controller library, each with its exit
// entry point, and says so.
void UnloadPlugins(CallWatch& watch, Console& console);

}  // namespace station
