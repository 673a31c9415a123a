// ExampleDevice.cpp - a device-specific library, started with the options that the
// controller's ID_Device put after the '|' of its entry ("example_device.dll|port=3").
#include <stdexcept>
#include <string>

#include "ExampleOptions.h"
#include "PluginExports.h"
#include "qel_dev.h"

namespace {

long Port = 0;  // of the latest successful LibraryInitilize

}  // namespace

void LibraryInitilize(ErrorCluster* error, TString* text, TString options, unsigned long) {
  try {
    Port = example::NumberOption(options.CStr(), "port");
    *text = ("Example Device Started on port " + std::to_string(Port)).c_str();
  } catch (const std::invalid_argument& problem) {
    error->SetError(example::kOptionNotNumber, "Example Device: %s", problem.what());
  } catch (const std::exception& problem) {
    error->SetError(example::kOptionMissing, "Example Device: %s", problem.what());
  }
}

void DeviceSpecificVersionInfo(TString* text) {
  *text = ("Example Device on port " + std::to_string(Port) + "\n").c_str();
}

void LibraryExit() { Port = 0; }
