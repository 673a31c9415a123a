// Entry points of the loaded device-specific library, found through the registry,
// against the platform's own look-up in the same module.
#include <windows.h>

#include <cstdio>
#include <memory>

#include "Figures.h"
#include "qel_dev.h"

namespace bench {

bool AddPluginFigures(std::vector<Figure>& figures, const Options&) {
  // The bench station's Local folder holds mockctl.dll, which names mockdev.dll.
  ErrorCluster error;
  LoadControllerLibrary(&error, "mockctl.dll");
  LoadDeviceLibrary(&error, ID_Device(&error));
  HMODULE device = GetModuleHandleA("mockdev.dll");
  if (error.Status() || device == nullptr) {
    std::fprintf(stderr, "qel_bench: no device library to look up in: %s\n", error.Source().CStr());
    return false;
  }
  auto scratch = std::make_shared<ErrorCluster>();
  Figure f;
  f.name = "GetDeviceFunctionAddress, against GetProcAddress";
  f.family = "entry points";
  f.description =
      "an entry point of the loaded device-specific library (mockdev) found through qel_dev's "
      "registry, against GetProcAddress in the same module.";
  f.library = [scratch] {
    Consume(reinterpret_cast<const void*>(GetDeviceFunctionAddress(scratch.get(), "LibraryExit")), 1);
  };
  f.baseline = [device] {
    Consume(reinterpret_cast<const void*>(GetProcAddress(device, "LibraryExit")), 1);
  };
  figures.push_back(f);
  return true;
}

}  // namespace bench
