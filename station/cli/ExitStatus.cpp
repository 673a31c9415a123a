#include "ExitStatus.h"

#include "ErrorCluster.h"

namespace station {

ExitStatus StatusOf(const ErrorCluster& error) {
  if (error.Status()) return kExitError;
  if (error.Code() != 0) return kExitFindings;
  return kExitClean;
}

ExitStatus Worse(ExitStatus a, ExitStatus b) { return a > b ? a : b; }

}  // namespace station
