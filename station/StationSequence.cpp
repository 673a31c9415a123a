#include "StationSequence.h"

#include <set>

#include "FolderListing.h"
#include "qel_dev.h"

namespace station {
namespace {

// The libraries in the local folder now.
std::set<std::string> LocalLibraries() { return FilesMatching(std::string(LocalDllPath(nullptr).CStr()) + "*.dll"); }

// What qel_dev copied from the released folder since before.
void SayCopies(const std::set<std::string>& before, Console& console) {
  // Compares names only: with a.dll before and a.dll and b.dll now, b.dll is reported, but a file
  // replaced under its old name is not.
  for (const std::string& name : LocalLibraries()) {
    if (before.count(name) == 0) {
      console.Line("  copied %s from the released folder into %s", name.c_str(), LocalDllPath(nullptr).CStr());
    }
  }
}

// One step's outcome and its text; true when the sequence may go on.
bool Step(const char* call, const ErrorCluster& error, const char* textLabel, const TString& text,
          ExitStatus* status, Console& console) {
  console.Outcome(call, error);
  if (textLabel != nullptr) console.Text(textLabel, text);
  *status = Worse(*status, StatusOf(error));
  return !error.Status();
}

}  // namespace

ExitStatus RunStationSequence(const std::string& entry, SequenceEnd end, Console& console) {
  ExitStatus status = kExitClean;
  const std::set<std::string> localBefore = LocalLibraries();

  std::string call = entry.empty() ? std::string("LoadControllerLibrary (from the controller list file)")
                                   : "LoadControllerLibrary('" + entry + "')";
  ErrorCluster loading;
  TString check = LoadControllerLibrary(&loading, entry.c_str());
  bool loaded = Step(call.c_str(), loading, "  version check", check, &status, console);
  SayCopies(localBefore, console);
  if (!loaded) return status;
  console.Line("  controller library: %s", ControllerDLL_FileName(true).CStr());

  ErrorCluster identifying;
  TString device = ID_Device(&identifying);
  if (!Step("ID_Device", identifying, nullptr, TString(), &status, console)) return status;
  console.Line("  device library entry: '%s'", device.CStr());

  const std::set<std::string> beforeDevice = LocalLibraries();
  call = "VerifyDeviceSpecificDllVersion('" + std::string(device.CStr()) + "')";
  ErrorCluster verifying;
  check = VerifyDeviceSpecificDllVersion(&verifying, device);
  bool verified = Step(call.c_str(), verifying, "  version check", check, &status, console);
  SayCopies(beforeDevice, console);
  if (!verified || end == SequenceEnd::kVerifyDevice) return status;

  call = "LoadDeviceLibrary('" + std::string(device.CStr()) + "')";
  ErrorCluster starting;
  TString text = LoadDeviceLibrary(&starting, device);
  if (!Step(call.c_str(), starting, "  LibraryInitilize wrote", text, &status, console)) return status;
  console.Line("  device library: %s", DeviceDLL_FileName(true).CStr());
  return status;
}

// Prints nothing unless the reload ends in an error; the status is returned in either case.
ExitStatus ShowConfigurationProblem(Console& console) {
  ErrorCluster reading;
  ReloadCommonDllResourceFile(&reading);
  if (reading.Status()) console.Outcome("reading qel_dev.rsc", reading);
  return StatusOf(reading);
}

void UnloadPlugins(Console& console) {
  ErrorCluster device;
  LoadDeviceLibrary(&device, TString());  // an empty entry only unloads
  // qel_dev exports no unload of its own: an entry that names no file unloads both
  // libraries and then finds no controller to check (error 15), which nobody needs here.
  ErrorCluster controller;
  LoadControllerLibrary(&controller, " ");
  const bool unloaded = ControllerDLL_FileName(false).IsEmpty() && DeviceDLL_FileName(false).IsEmpty();
  console.Line("unloaded the plug-ins, device-specific library first: %s", unloaded ? "done" : "FAILED");
}

}  // namespace station
