// ExampleController.cpp - a controller library. A station loads it from a library entry
// such as "example_controller.dll|port=3": VerifyControllerConnected gets "port=3", and
// ID_Device names the device-specific library with the same port.
#include <stdexcept>
#include <string>

#include "ExampleOptions.h"
#include "PluginExports.h"
#include "qel_dev.h"

namespace {

long Port = 0;  // of the latest successful VerifyControllerConnected

// What the station's other modules get from qel_dev's DebugTools(): whatever the
// controller offers them for diagnosis. qel_dev only passes the pointer on.
struct DebugToolsTable {
  long (*PortInUse)();
};
long PortInUse() { return Port; }
DebugToolsTable Tools = {PortInUse};

}  // namespace

void VerifyControllerConnected(ErrorCluster* error, TString options, unsigned long) {
  try {
    Port = example::NumberOption(options.CStr(), "port");
  } catch (const std::invalid_argument& problem) {
    error->SetError(example::kOptionNotNumber, "Example Controller: %s", problem.what());
  } catch (const std::exception& problem) {
    error->SetError(example::kOptionMissing, "Example Controller: %s", problem.what());
  }
}

void* ControllerObjectPointer(ErrorCluster* error, TString objectName) {
  if (objectName == TString("DebugTools")) return &Tools;
  error->SetError(15, "Controller Does Not Support '%s'", objectName.CStr());
  return nullptr;
}

void ID_Device(ErrorCluster*, TString* deviceLibrary) {
  *deviceLibrary = ("example_device.dll|port=" + std::to_string(Port)).c_str();
}

// The version report joins the texts as they are: end with a line feed.
void ControllerVersionInfo(TString* text) {
  *text = ("Example Controller on port " + std::to_string(Port) + "\n").c_str();
}

void ControllerExit() { Port = 0; }
