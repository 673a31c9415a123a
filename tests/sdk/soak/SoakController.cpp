// A controller library that throws and catches inside itself on every load and keeps a
// thread-local: the runtime's exception state and thread-locals come with each load.
// (A thread-local with a destructor would keep the library loaded until its thread ends:
// libstdc++ holds the module for the destructor's sake.)
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "PluginExports.h"
#include "qel_dev.h"

namespace {

thread_local int port = 0;

// The port named in the options, "port=<n>"; 1 when the options name none.
int PortOf(const std::string& options) {
  try {
    std::map<std::string, std::string> settings;
    size_t equals = options.find('=');
    if (equals == std::string::npos) throw std::invalid_argument("no setting in '" + options + "'");
    settings[options.substr(0, equals)] = options.substr(equals + 1);
    return std::stoi(settings.at("port"));
  } catch (const std::exception&) {
    return 1;
  }
}

}  // namespace

void VerifyControllerConnected(ErrorCluster* error, TString options, unsigned long) {
  port = PortOf(options.CStr());
  std::vector<int> ports(4, 0);
  try {
    ports.at(port + 10) = 1;  // out of range: caught here
  } catch (const std::out_of_range&) {
    ports.at(0) = 1;
  }
  if (ports[0] != 1) error->SetError(5000, "%s", "the exception was not caught inside the library");
}

void ControllerExit() { port = 0; }

void ID_Device(ErrorCluster*, TString* deviceLibrary) { *deviceLibrary = "soak_device.dll"; }
