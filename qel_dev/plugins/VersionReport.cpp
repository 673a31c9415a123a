// The exported version reader and the station's version report.
#include "LibraryVersions.h"
#include "PluginInterface.h"
#include "config/CommonDllResourceFile.h"
#include "FileUtilities.h"
#include "plugins/PluginRegistry.h"
#include "plugins/TVersionInfo.h"

namespace {

// The library's line, then what the library says about itself through its kind's
// version entry point, exactly as written.
template <typename VersionEntry>
TString LibraryReport(const PluginLibrary& library) {
  TString report = TVersionInfo(library.FileName(true).CStr()).Text();
  ErrorCluster scratch;  // a library without the entry point adds no text
  if (auto* describe = library.Find<VersionEntry>(&scratch)) {
    TString own;
    PluginLibrary::Running running(library, VersionEntry::Name);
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
    report += LibraryReport<EntryPoints::ControllerVersionInfo>(plugins.ControllerDLL_Handle);
  }
  if (plugins.DeviceDLL_Handle.IsLoaded()) {
    report += LibraryReport<EntryPoints::DeviceSpecificVersionInfo>(plugins.DeviceDLL_Handle);
  }
  return report + TheResourceFile->ConfigurationSummary();
}
