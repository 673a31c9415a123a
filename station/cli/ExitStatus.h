// ExitStatus.h - the exit codes of qelstation, which scripts test.
#pragma once

#include "ExitCodes.h"

class ErrorCluster;

namespace station {

// The tree's one list of exit codes (ExitCodes.h).
using namespace qel;

// Clean for an empty cluster, findings for a warning (a code with the status false),
// error for an error or a fatal code. Every command ends through this one mapping.
ExitStatus StatusOf(const ErrorCluster& error);

// The more serious of two outcomes (usage above error above findings above clean).
ExitStatus Worse(ExitStatus a, ExitStatus b);

}  // namespace station
