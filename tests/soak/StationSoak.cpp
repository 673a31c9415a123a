// StationSoak.cpp - the station sequence again and again in one process:
// station_soak <cycles> <controller entry>. Each cycle loads and starts the controller
// library, asks it for the device library, checks and starts that, and unloads both, as a
// station does for every unit. The working directory is the station folder.
#include <windows.h>

#include <cstdio>
#include <string>

#include "SoakCycles.h"
#include "qel_dev.h"

namespace {

bool Failed(const char* call, long cycle, const ErrorCluster& error) {
  if (!error.Status()) return false;
  std::printf("cycle %ld: %s failed: code %ld, %s\n", cycle, call, error.Code(), error.Source().CStr());
  return true;
}

// The module of that file name is no longer mapped (else the cycle released nothing).
bool Unloaded(const TString& path, long cycle) {
  if (GetModuleHandleA(path.CStr()) == nullptr) return true;
  std::printf("cycle %ld: %s is still loaded after the unload\n", cycle, path.CStr());
  return false;
}

bool StationCycle(const TString& entry, long cycle) {
  ErrorCluster loading;
  LoadControllerLibrary(&loading, entry);
  if (Failed("LoadControllerLibrary", cycle, loading)) return false;
  const TString controller = ControllerDLL_FileName(true);
  ErrorCluster identifying;
  TString device = ID_Device(&identifying);
  if (Failed("ID_Device", cycle, identifying)) return false;
  ErrorCluster verifying;
  VerifyDeviceSpecificDllVersion(&verifying, device);
  if (Failed("VerifyDeviceSpecificDllVersion", cycle, verifying)) return false;
  ErrorCluster starting;
  LoadDeviceLibrary(&starting, device);
  if (Failed("LoadDeviceLibrary", cycle, starting)) return false;
  const TString deviceLibrary = DeviceDLL_FileName(true);

  // The unload a station does: the device library first (an empty entry only unloads),
  // then both through an entry that names no file (whose error 15 nobody needs here).
  ErrorCluster unloadingDevice;
  LoadDeviceLibrary(&unloadingDevice, TString());
  ErrorCluster unloadingController;
  LoadControllerLibrary(&unloadingController, " ");
  return Unloaded(deviceLibrary, cycle) && Unloaded(controller, cycle);
}

}  // namespace

int main(int argc, char** argv) {
  const long cycles = soak::CyclesArgument(argc, argv);
  if (cycles <= 0 || argc != 3) {
    std::printf("usage: station_soak <cycles> <controller entry>\n");
    return 2;
  }
  const TString entry(argv[2]);
  return soak::RunSoak(cycles, [&](long cycle) { return StationCycle(entry, cycle); });
}
