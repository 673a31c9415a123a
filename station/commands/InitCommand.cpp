// InitCommand.cpp - init: a working station folder made by the tool alone.
#include <windows.h>

#include <string>

#include "CommandFunctions.h"
#include "ConfigurationFile.h"
#include "LockFile.h"
#include "ModulePath.h"
#include "ResourceFileSearch.h"
#include "StationChoice.h"
#include "qel_dev.h"

namespace station {
namespace {

// Each place of the station: its key, the flag that moves it, and where it lies in DIR
// otherwise ("" for none: qel_dev's own choice).
struct Place {
  const char* key;
  std::string Options::*given;
  const char* inStation;
};

constexpr Place kPlaces[] = {
    {"RELEASED_DLL_PATH", &Options::releasedPath, "Released\\"},
    {"FIRMWARE_PATH", &Options::firmwarePath, "Firmware\\"},
    {"PROFILE_PATH", &Options::profilePath, "Profiles\\"},
    {"CONTROLLER_LIST_FILE", &Options::controllerListFile, "controllers.txt"},
    {"REVISION_CHECK_FILE", &Options::revisionCheckFile, "Menu\\revision.txt"},
    {"LOCAL_DLL_PATH", &Options::localPath, "Local\\"},
    {"MENU_PATH", &Options::menuPath, ""},
};
static_assert(FollowsTheList(kPlaces), "one place per key of ConfigurationKeys.def, in its order");

// qel_dev tries every line of the list as an entry, so the example stands in a note
// beside it, never in the list.
const char kListExample[] =
    "The controller list beside this note holds one library entry a line, tried in order\r\n"
    "until one loads: a file name in the local or released folder, optionally '|' and\r\n"
    "the options handed to the controller. It holds no comments: every line is an entry.\r\n"
    "\r\n"
    "Example line:\r\n"
    "mockctl.dll|port=3\r\n";

// A full path: absolute as given, a relative one inside the station folder; a folder
// gets its final backslash.
std::string Settled(const std::string& folder, const std::string& value, bool isFolder) {
  const bool absolute = value.size() >= 2 && (value[1] == ':' || (value[0] == '\\' && value[1] == '\\'));
  std::string path = absolute ? value : folder + value;
  if (isFolder && !path.empty() && path.back() != '\\') path += '\\';
  return path;
}

bool InStation(const std::string& folder, const std::string& path) {
  return path.size() > folder.size() && lstrcmpiA(path.substr(0, folder.size()).c_str(), folder.c_str()) == 0;
}

bool MakeFolder(const std::string& path, Console& console) {
  if (IsFolder(path)) {
    console.Line("  folder %s: there already", path.c_str());
    return true;
  }
  ErrorCluster error;
  CreateDirectoryTree(&error, path.c_str());
  if (error.Status()) {
    console.Outcome(("  making the folder " + path).c_str(), error);
    return false;
  }
  console.Line("  folder %s: made", path.c_str());
  return true;
}

// Each file of the layout goes through qel::LockFile and never over one that is there: a
// station that runs meanwhile sees the file whole or not at all.
bool WriteNew(const std::string& path, const std::string& content, const char* what, Console& console) {
  qel::LockFileFault fault;
  if (IsFile(path) ||
      (!qel::WriteFileWhole(path.c_str(), content.data(), content.size(), qel::IfTargetExists::Keep, &fault) &&
       IsFile(path))) {
    console.Line("  %s %s: there already, kept", what, path.c_str());
    return true;
  }
  if (fault.step != qel::LockFileFault::Step::None) {
    console.Fault("cannot write the %s '%s'", what, path.c_str());
    return false;
  }
  console.Line("  %s %s: written", what, path.c_str());
  return true;
}

bool CopyIn(const std::string& source, const std::string& target, Console& console) {
  if (!IsFile(source)) {
    console.Fault("cannot copy '%s': there is no such file; copy it into '%s' by hand", source.c_str(),
                  target.c_str());
    return false;
  }
  qel::LockFileFault fault;
  if (IsFile(target) ||
      (!qel::CopyFileWhole(source.c_str(), target.c_str(), qel::IfTargetExists::Keep, &fault) && IsFile(target))) {
    console.Line("  %s: there already, kept", target.c_str());
    return true;
  }
  if (fault.step != qel::LockFileFault::Step::None) {
    console.Fault("cannot copy '%s' to '%s' (Windows error %lu)", source.c_str(), target.c_str(), fault.windowsError);
    return false;
  }
  console.Line("  copied %s to %s", source.c_str(), target.c_str());
  return true;
}

}  // namespace

ExitStatus RunInit(const Options& options, Console& console) {
  char full[MAX_PATH];
  DWORD length = GetFullPathNameA(options.operands[0].c_str(), MAX_PATH, full, nullptr);
  if (length == 0 || length >= MAX_PATH) {
    console.Fault("'%s' is no folder path", options.operands[0].c_str());
    return kExitError;
  }
  std::string folder = full;
  if (folder.back() != '\\') folder += '\\';
  const std::string configuration = folder + qel::kResourceFileName;
  if (IsFile(configuration)) {
    console.Fault("'%s' exists: %s is a station already; 'qelstation rsc set KEY VALUE %s' changes a value",
                  configuration.c_str(), folder.c_str(), configuration.c_str());
    return kExitError;
  }
  console.Line("station folder: %s", folder.c_str());
  if (!MakeFolder(folder, console)) return kExitError;

  ConfigurationValues values;
  for (const Place& place : kPlaces) {
    const ConfigurationKey& key = *FindConfigurationKey(place.key);
    const std::string& given = options.*place.given;
    if (given.empty() && *place.inStation == '\0') continue;
    const std::string value = Settled(folder, given.empty() ? place.inStation : given, key.folder);
    const std::string refused = ValueProblem(key, value);
    if (!refused.empty()) {
      console.Fault("%s", refused.c_str());
      return kExitError;
    }
    values[key.name] = value;
  }

  // The places inside the station are made; those elsewhere are only named.
  bool made = true;
  for (const auto& value : values) {
    const ConfigurationKey& key = *FindConfigurationKey(value.first.c_str());
    const std::string& path = value.second;
    const std::string parent = key.folder ? path : path.substr(0, path.find_last_of('\\') + 1);
    if (!InStation(folder, parent) && parent != folder) {
      console.Line("  %s %s: outside the station, %s", key.name, path.c_str(),
                   (key.folder ? IsFolder(path) : IsFile(path)) ? "there" : "missing: make it before the station runs");
      continue;
    }
    made = made && (parent == folder || MakeFolder(parent, console));
  }
  const std::string list = values["CONTROLLER_LIST_FILE"], revision = values["REVISION_CHECK_FILE"];
  const std::string entries = options.controllerEntry.empty() ? "" : options.controllerEntry + "\r\n";
  if (InStation(folder, list)) {
    made = made && WriteNew(list, entries, "controller list", console);
    const std::string note = list.substr(0, list.find_last_of('\\') + 1) + "controllers-example.txt";
    made = made && WriteNew(note, kListExample, "the controller list's example", console);
  }
  if (InStation(folder, revision)) made = made && WriteNew(revision, "1\r\n", "revision check file", console);

  const std::string library = CommonDLL_FileName(true).CStr();
  const std::string program = ProgramFolder();
  made = made && CopyIn(library, folder + qel::kLibraryFileName, console);
  made = made && CopyIn(program + "vecxml.dll", folder + "vecxml.dll", console);
  made = made && CopyIn(qel::ModulePath(nullptr), folder + "qelstation.exe", console);
  // verify compares qel_dev.dll with the released copy.
  const std::string released = values["RELEASED_DLL_PATH"];
  if (InStation(folder, released)) made = made && CopyIn(library, released + qel::kLibraryFileName, console);
  if (!made) return kExitError;

  std::string problem;
  if (!WriteConfigurationFile(configuration, values, &problem)) {
    console.Fault("%s", problem.c_str());
    return kExitError;
  }
  console.Line("qel_dev.rsc: %s written", configuration.c_str());
  for (const auto& value : values) console.Line("  %-21s '%s'", value.first.c_str(), value.second.c_str());
  console.Line("next: put the controller and device-specific libraries into %s, name the controller in %s, "
               "then 'qelstation --station %s load'",
               released.c_str(), list.c_str(), folder.substr(0, folder.size() - 1).c_str());
  return kExitClean;
}

}  // namespace station
