// PluginEntryPoints.h - the entry points of the two kinds of plug-in, and the decorated
// names under which a plug-in exports them by mistake.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace station {

struct EntryPoint {
  const char* name;
  bool required;       // qel_dev cannot use the library without it
  const char* caller;  // who calls it: "qel_dev at load", "station module", ...
  int step;            // its place in the cycle of both libraries, 1 first
};

struct PluginInterface {
  const char* kind;         // "controller" or "device"
  const char* startName;    // called right after loading, with the options
  const char* exitName;     // called before the library is released
  const EntryPoint* entries;
  size_t count;
};

const PluginInterface& ControllerInterface();
const PluginInterface& DeviceInterface();

// Every entry point of both kinds, in the order of the cycle (PluginEntryPoints.def's
// Step): what check-plugin's cycle calls, and the docs' tables list.
std::vector<EntryPoint> CycleOrder();

// The export that looks like name with a compiler's decoration ("_Name@12", "Name@12",
// "_Name", a GCC C++ name such as "_Z25VerifyControllerConnectedP12ErrorCluster7TStringl"),
// or "" when there is none.
std::string DecoratedExport(const std::vector<std::string>& exports, const std::string& name);

// What to change so that the plain name is exported, for a decorated export.
std::string DecorationHint(const std::string& decorated);

bool Exports(const std::vector<std::string>& exports, const std::string& name);

}  // namespace station
