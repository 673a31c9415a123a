// VerifyCommand.cpp - verify: the three version checks against the released copies.
#include "CommandFunctions.h"
#include "StationLock.h"
#include "StationSequence.h"

namespace station {

ExitStatus RunVerify(const Options& options, Console& console) {
  ExitStatus status = ShowConfigurationProblem(console);
  DeviceSequenceLock lock(options.noLock, console);
  if (lock.Failed()) return Worse(status, lock.Status());
  CallWatch watch(0, console);
  status = Worse(status, VerifyCommonLibrary(console));
  status = Worse(status, RunStationSequence(options.FirstOperand(), SequenceEnd::kVerifyDevice, watch, console));
  UnloadPlugins(watch, console);
  return Worse(status, lock.Status());
}

}  // namespace station
