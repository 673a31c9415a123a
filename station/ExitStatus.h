// ExitStatus.h - the exit codes of qelstation, which scripts test.
#pragma once

class ErrorCluster;

namespace station {

enum ExitStatus {
  kExitClean = 0,        // nothing to report
  kExitFindings = 1,     // warnings only: version findings, a missing folder or file
  kExitError = 2,        // an error or a failure: the libraries', a plug-in's, an input's
  kExitOutOfMemory = 3,  // qel_dev ended the process: a block it could not get
  kExitUsage = 64,       // the command line is wrong
  kExitCrashed = 70,     // an exception that nobody caught
  kExitTimedOut = 124,   // a plug-in call did not return within load's --timeout
};

// Clean for an empty cluster, findings for a warning (a code with the status false),
// error for an error or a fatal code. Every command ends through this one mapping.
ExitStatus StatusOf(const ErrorCluster& error);

// The more serious of two outcomes (usage above error above findings above clean).
ExitStatus Worse(ExitStatus a, ExitStatus b);

}  // namespace station
