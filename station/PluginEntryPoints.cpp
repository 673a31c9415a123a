#include "PluginEntryPoints.h"

#include <cctype>

namespace station {
namespace {

const EntryPoint kControllerEntries[] = {
    {"VerifyControllerConnected", true},
    {"ID_Device", true},
    {"ControllerObjectPointer", false},
    {"ControllerExit", false},
    {"ControllerVersionInfo", false},
};

const EntryPoint kDeviceEntries[] = {
    {"LibraryInitilize", true},
    {"LibraryExit", false},
    {"DeviceSpecificVersionInfo", false},
};

const PluginInterface kController{"controller", "VerifyControllerConnected", "ControllerExit",
                                  kControllerEntries,
                                  sizeof kControllerEntries / sizeof kControllerEntries[0]};
const PluginInterface kDevice{"device", "LibraryInitilize", "LibraryExit", kDeviceEntries,
                              sizeof kDeviceEntries / sizeof kDeviceEntries[0]};

bool AllDigits(const std::string& text) {
  // Without this, a name that ends in a bare '@' would pass as a __stdcall name.
  if (text.empty()) return false;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

// "Name@N" or "_Name@N": the __stdcall decoration.
bool IsStdcallName(const std::string& export_, const std::string& name) {
  // For "_LibraryExit@0" the '@' is at 12, the digits are "0" and the base "_LibraryExit" matches
  // the name with its underscore.
  size_t at = export_.rfind('@');
  if (at == std::string::npos || !AllDigits(export_.substr(at + 1))) return false;
  std::string base = export_.substr(0, at);
  return base == name || base == "_" + name;
}

// GCC's C++ name of a free function: "_Z", the name's length, the name, the arguments.
bool IsMangledName(const std::string& export_, const std::string& name) {
  // LibraryExit has 11 letters, so the prefix is "_Z11LibraryExit" and "_Z11LibraryExitv" matches.
  // The length keeps out longer names that merely begin the same way.
  const std::string prefix = "_Z" + std::to_string(name.size()) + name;
  return export_.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

const PluginInterface& ControllerInterface() { return kController; }
const PluginInterface& DeviceInterface() { return kDevice; }

bool Exports(const std::vector<std::string>& exports, const std::string& name) {
  for (const std::string& export_ : exports) {
    if (export_ == name) return true;
  }
  return false;
}

// Returns the first fitting export in the given order, or an empty string. The plain name itself
// does not match, so ask Exports for that.
std::string DecoratedExport(const std::vector<std::string>& exports, const std::string& name) {
  for (const std::string& export_ : exports) {
    if (IsStdcallName(export_, name) || IsMangledName(export_, name) || export_ == "_" + name) {
      return export_;
    }
  }
  return "";
}

// Expects a name that DecoratedExport found: anything without "_Z" or '@', even an empty string,
// gets the underscore advice.
std::string DecorationHint(const std::string& decorated) {
  if (decorated.compare(0, 2, "_Z") == 0) {
    return "a C++ name: declare the entry point extern \"C\"";
  }
  if (decorated.find('@') != std::string::npos) {
    return "a __stdcall name: declare the entry point extern \"C\" without __stdcall "
           "(qel_dev calls it with the C convention, the caller removing the arguments)";
  }
  return "a name with a leading underscore: export the plain name";
}

}  // namespace station
