// The exported version reader and the station's version report.
#include <type_traits>

#include "LibraryVersions.h"
#include "PluginInterface.h"
#include "config/CommonDllResourceFile.h"
#include "FileUtilities.h"
#include "plugins/PluginRegistry.h"
#include "plugins/TVersionInfo.h"

namespace {

// Both libraries describe themselves through one kind of entry point.
static_assert(std::is_same_v<ControllerVersionInfoFunction, DeviceSpecificVersionInfoFunction>);

// The library's line, then what the library says about itself, exactly as written.
TString LibraryReport(const PluginLibrary& library, const char* versionEntryPoint) {
  TString report = TVersionInfo(library.FileName(true).CStr()).Text();
  ErrorCluster scratch;  // a library without the entry point adds no text
  if (auto* describe = library.Find<ControllerVersionInfoFunction>(&scratch, versionEntryPoint)) {
    TString own;
    PluginLibrary::Running running(library, versionEntryPoint);
    describe(&own);
    report += own;
  }
  return report;
}

}  // namespace

bool ReadFileVersionInformation(const char* fileName, TUInt16Array* fileVersion,
                                TUInt16Array* productVersion, unsigned long* flags) {
  TVersionInfo info(fileName);
  if (fileVersion != nullptr) *fileVersion = info.FileVersion();
  if (productVersion != nullptr) *productVersion = info.ProductVersion();
  if (flags != nullptr) *flags = info.FileFlags();
  return info.Valid();
}

TString FormattedVersionInfo(ErrorCluster* error) {
  if (error->Status()) return TString();
  TString report = TVersionInfo(CommonDLL_FileName(true).CStr()).Text();
  PluginRegistry& plugins = Plugins();
  if (plugins.ControllerDLL_Handle.IsLoaded()) {
    report += LibraryReport(plugins.ControllerDLL_Handle, "ControllerVersionInfo");
  }
  if (plugins.DeviceDLL_Handle.IsLoaded()) {
    report += LibraryReport(plugins.DeviceDLL_Handle, "DeviceSpecificVersionInfo");
  }
  return report + TheResourceFile->ConfigurationSummary();
}
