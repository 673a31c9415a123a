// ExitCodes.h - the codes with which the processes of this tree end on purpose.
//
// The station tool's codes, which scripts test, and the codes of the processes that the
// tool and qel_dev end themselves, in one list so that no two mean different things.
#pragma once

namespace qel {

enum ExitStatus {
  kExitClean = 0,     // nothing to report
  kExitFindings = 1,  // warnings only: version findings, a missing folder or file
  // an error or a failure: from the libraries, a plug-in that fails its check, an input
  // or a station that cannot be used
  kExitError = 2,
  // qel_dev ended the process: a value class could not get memory (stderr names the size).
  kExitOutOfMemory = 3,
  // check-plugin's child process, after it reported a crash or abort() of the plug-in.
  kExitCycleCrashed = 4,
  // check-plugin's child, when its report channel was closed under it (by the plug-in).
  kExitCycleChannelLost = 5,
  kExitUsage = 64,     // the command line is wrong
  kExitCrashed = 70,   // the station tool met an exception that nobody caught
  kExitTimedOut = 124,  // a plug-in call of the station tool's load did not return in time
};

}  // namespace qel
