// A device-specific library that throws and catches inside itself when it starts.
#include <stdexcept>
#include <string>

#include "PluginExports.h"
#include "qel_dev.h"

void LibraryInitilize(ErrorCluster*, TString* text, TString options, unsigned long) {
  std::string started;
  try {
    throw std::runtime_error("device started with '" + std::string(options.CStr()) + "'");
  } catch (const std::runtime_error& caught) {
    started = caught.what();
  }
  *text = started.c_str();
}

void LibraryExit() {}
