// FrameHookStation.h - a plug-in station for the frame-hook probe, and reading its lines.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "PluginStation.h"
#include "StationLock.h"

namespace frame_hook_tests {

// The probe and the module that links qel_dev, with a controller "ctl.dll" and a device
// library "dev.dll" whose exits report the station lock, locally and released alike.
class FrameHookStation : public plugin_tests::PluginStation {
 public:
  explicit FrameHookStation(const std::string& name)
      : PluginStation(name, {"frame_hook_probe.exe", "frame_hook_module.dll"}) {
    for (const char* library : {"ctl.dll", "dev.dll"}) {
      Local("report_lock", library);
      Released("report_lock", library);
    }
  }
};

// The probe's lines and the plug-ins' exits; their other calls are the loading tests' own.
inline std::vector<std::string> Transcript(const std::string& output) {
  std::vector<std::string> lines;
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line[0] == '[' && line.find("Exit") == std::string::npos) continue;
    lines.push_back(line);
  }
  return lines;
}

using testing_support::NamedEvent;

}  // namespace frame_hook_tests
