// The three version checks (one comparison, a table of texts each) and the local update.
#include "plugins/VersionCheck.h"

#include <windows.h>

#include <cstring>

#include "ErrorCodes.h"
#include "FileUtilities.h"
#include "LibraryVersions.h"
#include "ResourceFile.h"
#include "ResourceFileSearch.h"
#include "config/CommonDllResourceFile.h"
#include "plugins/PluginRegistry.h"
#include "plugins/LocalCopy.h"
#include "plugins/TVersionInfo.h"

namespace {

// A flag finding: the first rule whose flags the local copy has decides.
struct FlagRule {
  unsigned long flags;  // any of these
  long code;
  const char* message;  // %s: [name,] FlagsText(false)
  const char* text;
};

// What one kind of library reports; the texts are callers' data, kept byte for byte.
struct VersionMessages {
  bool named;               // every text takes the library's name as its first %s
  const char* unreadable;   // error 15; %s: the name, or for qel_dev the full local path
  const char* unverifiable;  // warning 1
  const char* unverifiableText;  // %s: [name,] local version, local FlagsText(true)
  const char* conflict;          // warning 2
  // %s: [name,] ["Pre-" for a pre-release released copy,] released and local version,
  // local FlagsText(true)
  const char* conflictText;
  bool prePrefix;
  FlagRule rules[2];
};

const VersionMessages CommonMessages = {
    false,
    "Unable to read Library Version Information from '%s'\n",
    "Unable to Verify Version of 'qel_dev.dll'",
    "Warning!!!     Unable to Verify Version of 'qel_dev.dll'\n\nReleased Library Version = "
    "'Unknown'\nLocal Library Version = '%s' %s",
    "Common Device DLL 'qel_dev.dll' Version Conflict!",
    "Warning!!!     'qel_dev.dll'  Version Conflict!\n\nReleased Library Version = '%s'\nLocal "
    "Library Version = '%s' %s",
    false,
    {{TVersionInfo::PreReleaseFlag | TVersionInfo::PrivateBuildFlag | TVersionInfo::SpecialBuildFlag,
      ErrorCodes::PreReleaseBuild, "Common Device DLL 'qel_dev.dll' is a %s Version",
      "Warning!!!    Common Device DLL 'qel_dev.dll' is a %s Version"},
     {0, 0, nullptr, nullptr}},
};

const VersionMessages ControllerMessages = {
    true,
    "Unable to read Local Controller Library Version Information for '%s'\n",
    "Unable to Verify Version of Controller Library '%s",
    "Warning!!!     Unable to Verify Version of Controller Library '%s'\n\nReleased Library "
    "Version = 'Unknown'\nLocal Library Version = '%s' %s",
    "Controller Library '%s' Version Conflict!",
    "Warning!!!     Controller Library '%s'  Version Conflict!\n\n%sReleased Library Version = "
    "'%s'\nLocal Library Version = '%s' %s",
    true,
    {{TVersionInfo::PrivateBuildFlag | TVersionInfo::SpecialBuildFlag,
      ErrorCodes::PrivateOrSpecialBuild, "Controller Library '%s' is a %s Version!",
      "Warning!!!    Controller Library '%s' is a %s Version!"},
     {TVersionInfo::PreReleaseFlag, ErrorCodes::PreReleaseBuild,
      "Controller Library '%s' is a Pre-Release Version!",
      "Warning!!!    Controller Library '%s' is a Pre-Release Version!"}},
};

const VersionMessages DeviceMessages = {
    true,
    "Unable to read Local Library Version Information for '%s'\n",
    "Unable to Verify Version of Device Specific Library '%s",
    "Warning!!!     Unable to Verify Version of Device Specific Library '%s'\n\nReleased "
    "Library Version = 'Unknown'\nLocal Library Version = '%s' %s",
    "Device Specific Library '%s' Version Conflict!",
    "Warning!!!     Device Specific Library '%s'  Version Conflict!\n\n%sReleased Library "
    "Version = '%s'\nLocal Library Version = '%s' %s",
    true,
    {{TVersionInfo::PrivateBuildFlag | TVersionInfo::SpecialBuildFlag,
      ErrorCodes::PrivateOrSpecialBuild, "Device Specific Library '%s' is a %s Version!",
      "Warning!!!    Device Specific Library '%s' is a %s Version!"},
     {TVersionInfo::PreReleaseFlag, ErrorCodes::PreReleaseBuild,
      "Device Specific Library '%s' is a Pre-Release Version!",
      "Warning!!!    Device Specific Library '%s' is a Pre-Release Version!"}},
};

// The %s arguments of one text, in order; a text ignores those past its last %s.
class Arguments {
 public:
  Arguments(const VersionMessages& messages, const TString& name) {
    if (messages.named) Add(name);
  }
  Arguments& Add(const TString& value) {
    if (count < MaxCount) values[count++] = value;
    return *this;
  }
  TString Fill(const char* format) const {
    TString filled;
    filled.Format(format, At(0), At(1), At(2), At(3), At(4));
    return filled;
  }

 private:
  const char* At(int i) const { return i < count ? values[i].CStr() : ""; }

  static constexpr int MaxCount = 5;
  TString values[MaxCount];
  int count = 0;
};

// The one comparison: unreadable local copy, unreadable released copy, differing file
// versions, then the local copy's flags. Only the first finding is reported.
TString CompareVersions(ErrorCluster* error, const VersionMessages& messages, const TString& name,
                        const TString& localPath, const TString& releasedPath) {
  TVersionInfo local(localPath.CStr());
  TVersionInfo released(releasedPath.CStr());
  if (!local.Valid()) {
    error->SetError(ErrorCodes::NotAvailable, messages.unreadable,
                    (messages.named ? name : localPath).CStr());
    return TString();
  }
  TString localVersion = local.StringValue("FileVersion");
  if (!released.Valid()) {
    Arguments arguments = Arguments(messages, name).Add(localVersion).Add(local.FlagsText(true));
    error->SetWarning(ErrorCodes::ReleasedVersionUnknown, "%s",
                      Arguments(messages, name).Fill(messages.unverifiable).CStr());
    return arguments.Fill(messages.unverifiableText);
  }
  if (local.FileVersion() != released.FileVersion()) {
    Arguments arguments(messages, name);
    if (messages.prePrefix) {
      arguments.Add(released.HasFlag(TVersionInfo::PreReleaseFlag) ? "Pre-" : "");
    }
    arguments.Add(released.StringValue("FileVersion")).Add(localVersion).Add(local.FlagsText(true));
    error->SetWarning(ErrorCodes::VersionConflict, "%s",
                      Arguments(messages, name).Fill(messages.conflict).CStr());
    return arguments.Fill(messages.conflictText);
  }
  for (const FlagRule& rule : messages.rules) {
    if ((local.FileFlags() & rule.flags) == 0) continue;
    Arguments arguments = Arguments(messages, name).Add(local.FlagsText(false));
    error->SetWarning(rule.code, "%s", arguments.Fill(rule.message).CStr());
    return arguments.Fill(rule.text);
  }
  return TString();
}

TString ReleasedPathOf(const TString& file) { return TheResourceFile->ReleasedDllPath() + file; }
TString LocalPathOf(const TString& file) { return LocalDllPath(nullptr) + file; }

}  // namespace

TString VerifyCommonDeviceDllVersion(ErrorCluster* error) {
  if (error->Status()) return TString();
  return CompareVersions(error, CommonMessages, TString(), CommonDLL_FileName(true),
                         ReleasedPathOf(qel::kLibraryFileName));
}

TString VerifyControllerDllVersion(ErrorCluster* error) {
  if (error->Status()) return TString();
  const PluginLibrary& controller = Plugins().ControllerDLL_Handle;
  if (!controller.IsLoaded()) {
    error->SetError(ErrorCodes::NotAvailable,
                    "Verify Controller DLL Version - No Controller DLL is Loaded");
    return TString();
  }
  TString name = controller.FileName(false);
  return CompareVersions(error, ControllerMessages, name, controller.FileName(true),
                         ReleasedPathOf(name));
}

TString VerifyDeviceSpecificDllVersion(ErrorCluster* error, TString name) {
  if (error->Status()) return TString();
  TString file = ParseLibraryName(name, nullptr);
  TString localPath = LocalPathOf(file);
  TString releasedPath = ReleasedPathOf(file);
  if (!DoesFileExists(localPath) && !DoesFileExists(releasedPath)) {
    error->SetError(ErrorCodes::FileMissing, "Device Library '%s' Not Available", file.CStr());
    return TString();
  }
  TString note = RepairNote(EnsureLocalCopy(error, file), file);
  return note + CompareVersions(error, DeviceMessages, file, localPath, releasedPath);
}

namespace {

// Steps 4 to 7 of every local update. On first use another process may have put its
// whole copy in place first and loaded it, which Windows then refuses to replace: that
// copy serves as well as ours.
void UpdateLocalCopy(ErrorCluster* error, const TString& file, bool firstUse) {
  TString localPath = LocalPathOf(file);
  TString releasedPath = ReleasedPathOf(file);
  if (!TVersionInfo(releasedPath.CStr()).Valid()) {
    error->SetError(ErrorCodes::FileMissing, "DLL '%s' was Not Found or is Invalid\n", file.CStr());
    return;
  }
  // The loaded library's file is about to be replaced: let it go first, unless it is
  // the library whose code asks for this.
  PluginRegistry& plugins = Plugins();
  if (plugins.ControllerDLL_Handle.IsLoaded() &&
      _stricmp(file.CStr(), plugins.ControllerDLL_Handle.FileName(false).CStr()) == 0) {
    if (RefuseWhileRunning(error, plugins.DeviceDLL_Handle) ||
        RefuseWhileRunning(error, plugins.ControllerDLL_Handle)) {
      return;
    }
    UnloadControllerLibrary();
  } else if (plugins.DeviceDLL_Handle.IsLoaded() &&
             _stricmp(file.CStr(), plugins.DeviceDLL_Handle.FileName(false).CStr()) == 0) {
    if (RefuseWhileRunning(error, plugins.DeviceDLL_Handle)) return;
    UnloadDeviceLibrary();
  }
  // A read-only local copy is replaced all the same; a missing one makes this fail quietly.
  SetFileAttributesA(localPath.CStr(), FILE_ATTRIBUTE_NORMAL);
  if (ReplaceLocalCopy(releasedPath, localPath)) return;
  if (firstUse && IsCompleteModuleImage(localPath)) return;
  error->SetError(ErrorCodes::CannotLoad, "Unable to Update Local DLL '%s'\n", file.CStr());
}

}  // namespace

void UpdateLocalDLL(ErrorCluster* error, TString name) {
  if (error->Status()) return;
  UpdateLocalCopy(error, ParseLibraryName(name, nullptr), false);
}

LocalCopy EnsureLocalCopy(ErrorCluster* error, const TString& file) {
  if (error->Status()) return LocalCopy::Present;
  TString localPath = LocalPathOf(file);
  TString releasedPath = ReleasedPathOf(file);
  if (!DoesFileExists(localPath)) {
    if (!DoesFileExists(releasedPath)) return LocalCopy::Present;
    UpdateLocalCopy(error, file, true);
    return LocalCopy::Copied;
  }
  // A whole module without version information may be a build someone put there: kept.
  if (IsCompleteModuleImage(localPath) || !TVersionInfo(releasedPath.CStr()).Valid()) {
    return LocalCopy::Present;
  }
  UpdateLocalCopy(error, file, true);
  return error->Status() ? LocalCopy::Present : LocalCopy::Repaired;
}

TString RepairNote(LocalCopy outcome, const TString& file) {
  if (outcome != LocalCopy::Repaired) return TString();
  TString note;
  note.Format("Local Library '%s' was incomplete and has been copied again from the Released "
              "folder\n", file.CStr());
  return note;
}
