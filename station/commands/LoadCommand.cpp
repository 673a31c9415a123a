// LoadCommand.cpp - load: the station sequence up to both plug-ins started, then unloaded.
#include "CommandFunctions.h"
#include "StationLock.h"
#include "StationSequence.h"

namespace station {

ExitStatus RunLoad(const Options& options, Console& console) {
  ExitStatus status = ShowConfigurationProblem(options, console);
  DeviceSequenceLock lock(options.noLock, options.lockTimeoutSeconds, console);
  if (lock.Failed()) return Worse(status, lock.Status());
  CallWatch watch;
  status = Worse(status, RunStationSequence(options.FirstOperand(), SequenceEnd::kLoadDevice, watch, console));
  UnloadPlugins(watch, console);
  return Worse(status, lock.Status());
}

}  // namespace station
