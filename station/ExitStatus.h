// ExitStatus.h - the exit codes of qelstation, which scripts test.
#pragma once

class ErrorCluster;

namespace station {

enum ExitStatus {
  kExitClean = 0,      // nothing to report
  kExitFindings = 1,   // version warnings, or a plug-in that fails its check
  kExitError = 2,      // the libraries reported an error, or an input could not be used
  kExitUsage = 64,     // the command line is wrong
};

// Clean for an empty cluster, findings for a warning (a code with the status false),
// error for an error or a fatal code. Every command ends through this one mapping.
ExitStatus StatusOf(const ErrorCluster& error);

// The more serious of two outcomes (usage above error above findings above clean).
ExitStatus Worse(ExitStatus a, ExitStatus b);

}  // namespace station
