// VerifyCommand.cpp - verify: the three version checks against the released copies, and the
// controller library's imports against the station's qel_dev.dll.
#include "CommandFunctions.h"
#include "LibraryEntry.h"
#include "QelDevImports.h"
#include "StationLock.h"
#include "StationSequence.h"
#include "qel_dev.h"

namespace station {

ExitStatus RunVerify(const Options& options, Console& console) {
  ExitStatus status = ShowConfigurationProblem(options, console);
  DeviceSequenceLock lock(options.noLock, options.lockTimeoutSeconds, console);
  if (lock.Failed()) return Worse(status, lock.Status());
  CallWatch watch;
  status = Worse(status, VerifyCommonLibrary(console));
  // The controller's copies before any is loaded: one that imports what the station's
  // qel_dev.dll lacks would be refused by Windows, and under Wine abort at that call.
  std::vector<std::string> controllers;
  const std::vector<std::string> entries =
      options.FirstOperand().empty() ? ControllerListFileEntries() : std::vector<std::string>{options.FirstOperand()};
  for (const std::string& entry : entries) {
    const std::string file = qel::SplitLibraryEntry(entry).file;
    if (file.empty()) continue;
    controllers.push_back(std::string(LocalDllPath(nullptr).CStr()) + file);
    controllers.push_back(std::string(ReleasedDllPath(nullptr).CStr()) + file);
  }
  const ExitStatus controllerImports = CheckPluginImports(controllers, console);
  status = Worse(status, controllerImports);
  if (controllerImports != kExitClean) {
    console.Line("the station sequence is left out: the station's qel_dev.dll cannot serve the controller library");
  } else {
    status = Worse(status, RunStationSequence(options.FirstOperand(), SequenceEnd::kVerifyDevice, watch, console));
  }
  UnloadPlugins(watch, console);
  return Worse(status, lock.Status());
}

}  // namespace station
