// ExitCodes.h - the codes with which the processes of this tree end on purpose.
//
// The station tool's codes, which scripts test, and the codes of the processes that the
// tool and qel_dev end themselves, in one list so that no two mean different things.
#pragma once

namespace qel {

enum ExitStatus {
  kExitClean = 0,     // nothing to report
  kExitFindings = 1,  // version warnings, or a plug-in that fails its check
  kExitError = 2,     // the libraries reported an error, or an input could not be used
  // qel_dev ended the process: a value class could not get memory (stderr names the size).
  kExitOutOfMemory = 3,
  // check-plugin's child process, after it reported a crash or abort() of the plug-in.
  kExitCycleCrashed = 4,
  kExitUsage = 64,    // the command line is wrong
};

}  // namespace qel
