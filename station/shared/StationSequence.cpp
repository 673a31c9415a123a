#include "StationSequence.h"

#include <windows.h>

#include <set>
#include <vector>

#include "ConfigurationFile.h"
#include "ControllerList.h"
#include "CopyTrouble.h"
#include "ErrorCodes.h"
#include "FolderListing.h"
#include "JsonReport.h"
#include "LibraryEntry.h"
#include "ResourceFileSearch.h"
#include "StationChoice.h"
#include "VersionComparison.h"
#include "WholeFile.h"
#include "qel_dev.h"

namespace station {
namespace {

const char kControllerStart[] = "the controller library's VerifyControllerConnected or ControllerObjectPointer";

std::string Local(const std::string& file) { return std::string(LocalDllPath(nullptr).CStr()) + file; }
std::string Released(const std::string& file) { return std::string(ReleasedDllPath(nullptr).CStr()) + file; }

std::string FileOf(const std::string& entry) { return qel::SplitLibraryEntry(entry).file; }

// The libraries in the local folder now.
std::set<std::string> LocalLibraries() { return FilesMatching(Local("*.dll")); }

// What qel_dev copied from the released folder since before: a library that had no
// local copy, on its first use.
void SayCopies(const std::set<std::string>& before, Console& console) {
  for (const std::string& name : LocalLibraries()) {
    if (before.count(name) == 0) {
      console.Line("  copied %s from the released folder into %s: its first use on this station", name.c_str(),
                   LocalDllPath(nullptr).CStr());
    }
  }
}

// One step's outcome and its text; true when the sequence may go on. A warning is a
// finding of the JSON report too.
bool Step(const char* call, const ErrorCluster& error, const char* textLabel, const TString& text,
          ExitStatus* status, Console& console) {
  console.Outcome(call, error);
  if (textLabel != nullptr) console.Text(textLabel, text);
  *status = Worse(*status, StatusOf(error));
  // In the lines the outcome says it already.
  if (console.Report() != nullptr && !error.Status() && error.Code() != 0) {
    console.Found({call, FindingLevel::kWarning, "warning " + std::to_string(error.Code()) + ": " + error.Source().CStr(), {}});
  }
  return !error.Status();
}

// The file behind an error that names none, for the codes that stand for a file.
void NameTheFile(const ErrorCluster& error, const std::string& library, Console& console) {
  if (!error.Status()) return;
  switch (error.Code()) {
    case ErrorCodes::CannotOpen:
    case ErrorCodes::ReadError:
      console.Line("  the controller list file: '%s' (CONTROLLER_LIST_FILE in qel_dev.rsc)",
                   ControllerListFile(nullptr).CStr());
      break;
    case ErrorCodes::FileMissing:
    case ErrorCodes::CannotLoad:
      if (!library.empty()) {
        console.Line("  looked for '%s' (local) and '%s' (released)", Local(library).c_str(), Released(library).c_str());
        const std::string why = WhyNotReplaced(Local(library), Released(library));
        if (!why.empty()) console.Found({library, FindingLevel::kFailure, why, {}});
      }
      break;
    default:
      break;
  }
}

// Each of entries alone, with its own answer (line numbers as in the list).
void TryEachAlone(const std::vector<std::string>& entries, CallWatch& watch, Console& console) {
  for (size_t i = 0; i < entries.size(); ++i) {
    ErrorCluster error;
    const std::string call = "LoadControllerLibrary('" + entries[i] + "')";
    watch.Start(call, kControllerStart);
    LoadControllerLibrary(&error, entries[i].c_str());
    watch.Done();
    const std::string what = "    entry " + std::to_string(i + 1) + " '" + entries[i] + "'";
    console.Outcome(what.c_str(), error);
    NameTheFile(error, FileOf(entries[i]), console);
    if (JsonReport* report = console.Report()) {
      nlohmann::json tried = ClusterJson(error);
      tried["entry"] = entries[i];
      report->Add("entries_tried", tried);
    }
  }
}

// List mode told only that no entry started: each entry alone, with its own answer.
void ShowEachEntry(CallWatch& watch, Console& console) {
  const std::vector<std::string> entries = ControllerListFileEntries();
  console.Line("  the controller list '%s' holds %u entr%s; each alone:", ControllerListFile(nullptr).CStr(),
               static_cast<unsigned>(entries.size()), entries.size() == 1 ? "y" : "ies");
  TryEachAlone(entries, watch, console);
}

// What qel_dev cannot read in the controller list as it is meant: UTF-16 text, and
// lines longer than one entry.
ExitStatus ShowListProblems(Console& console) {
  const std::string list = ControllerListFile(nullptr).CStr();
  std::vector<unsigned char> bytes;
  if (list.empty() || !ReadWholeFile(list, &bytes)) return kExitClean;  // qel_dev names a missing list
  const bool utf16 = bytes.size() >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF));
  if (utf16) {
    console.Found({"controller list", FindingLevel::kFailure,
                   "the controller list '" + list + "' is UTF-16 text (it starts with the byte-order mark " +
                       (bytes[0] == 0xFF ? "FF FE" : "FE FF") +
                       "): qel_dev reads it as ANSI text and finds no library in it; save it as ANSI text",
                   {}});
    return kExitFindings;
  }
  ExitStatus status = kExitClean;
  const std::string text(bytes.begin(), bytes.end());
  size_t number = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    ++number;
    line.erase(0, line.find_first_not_of(" \t\v\f"));
    if (line.size() > qel::kLongestListEntry) {
      console.Found({"controller list", FindingLevel::kWarning,
                     "line " + std::to_string(number) + " of '" + list + "' has " + std::to_string(line.size()) +
                         " characters: qel_dev reads the first " + std::to_string(qel::kLongestListEntry) +
                         " as one entry and tries the rest ('" + line.substr(qel::kLongestListEntry) +
                         "') as an entry of its own; shorten it",
                     {}});
      status = kExitFindings;
    }
    start = end + 1;
    if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return status;
}

}  // namespace

std::vector<std::string> ControllerListFileEntries() {
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(ControllerListFile(nullptr).CStr(), &bytes)) return {};
  return qel::ControllerListEntries(std::string(bytes.begin(), bytes.end()));
}

ExitStatus RunStationSequence(const std::string& entry, SequenceEnd end, CallWatch& watch, Console& console,
                              std::vector<std::string>* passedOver) {
  passedOver->clear();
  ExitStatus status = kExitClean;
  const std::set<std::string> localBefore = LocalLibraries();

  std::string call = entry.empty() ? std::string("LoadControllerLibrary (from the controller list file)")
                                   : "LoadControllerLibrary('" + entry + "')";
  ErrorCluster loading;
  watch.Start(call, kControllerStart);
  TString check = LoadControllerLibrary(&loading, entry.c_str());
  watch.Done();
  bool loaded = Step(call.c_str(), loading, "  version check", check, &status, console);
  SayCopies(localBefore, console);
  NameTheFile(loading, FileOf(entry), console);
  if (!loaded && entry.empty() && loading.Code() == ErrorCodes::NoControllerStarted) ShowEachEntry(watch, console);
  if (!loaded) return status;
  const std::string controller = ControllerDLL_FileName(false).CStr();
  console.Line("  controller library: %s", ControllerDLL_FileName(true).CStr());
  if (entry.empty()) {
    for (const std::string& listed : ControllerListFileEntries()) {
      if (lstrcmpiA(FileOf(listed).c_str(), controller.c_str()) == 0) break;
      passedOver->push_back(listed);
    }
    if (!passedOver->empty()) {
      console.Line("  %u entr%s before it in the controller list did not load; each is asked alone at the end",
                   static_cast<unsigned>(passedOver->size()), passedOver->size() == 1 ? "y" : "ies");
    }
  }
  ShowVersions(controller, ControllerDLL_FileName(true).CStr(), Released(controller), {"update", controller}, "",
               console);

  ErrorCluster identifying;
  watch.Start("ID_Device", "the controller library's ID_Device");
  TString device = ID_Device(&identifying);
  watch.Done();
  if (!Step("ID_Device", identifying, nullptr, TString(), &status, console)) return status;
  console.Line("  device library entry: '%s'", device.CStr());

  const std::set<std::string> beforeDevice = LocalLibraries();
  const std::string deviceFile = FileOf(device.CStr());
  call = "VerifyDeviceSpecificDllVersion('" + std::string(device.CStr()) + "')";
  ErrorCluster verifying;
  check = VerifyDeviceSpecificDllVersion(&verifying, device);
  bool verified = Step(call.c_str(), verifying, "  version check", check, &status, console);
  SayCopies(beforeDevice, console);
  NameTheFile(verifying, deviceFile, console);
  if (verified) {
    ShowVersions(deviceFile, Local(deviceFile), Released(deviceFile), {"update", deviceFile}, "", console);
  }
  if (!verified || end == SequenceEnd::kVerifyDevice) return status;

  call = "LoadDeviceLibrary('" + std::string(device.CStr()) + "')";
  ErrorCluster starting;
  watch.Start(call, "the device-specific library's LibraryInitilize");
  TString text = LoadDeviceLibrary(&starting, device);
  watch.Done();
  NameTheFile(starting, deviceFile, console);
  if (!Step(call.c_str(), starting, "  LibraryInitilize wrote", text, &status, console)) return status;
  console.Line("  device library: %s", DeviceDLL_FileName(true).CStr());
  return status;
}

ExitStatus ShowConfigurationProblem(const Options& options, Console& console) {
  ErrorCluster reading;
  ReloadCommonDllResourceFile(&reading);
  if (reading.Status()) console.Outcome("reading qel_dev.rsc", reading);
  ExitStatus status = StatusOf(reading);
  // The station's own causes, once, before any library's findings that follow from them.
  const std::string file = options.stationFolder + "qel_dev.rsc";
  const ConfigurationReading configuration = ReadConfiguration(file);
  if (configuration.readable && configuration.Damaged()) {
    console.Found({"qel_dev.rsc", FindingLevel::kFailure,
                   configuration.DamageText(file) + "; qel_dev reads a damaged value as missing or cut off",
                   {"rsc", "repair"}});
    status = Worse(status, kExitError);
  }
  // qel_dev makes the local folder as it reads qel_dev.rsc: still missing, it cannot (its
  // reading error says so too, without what to do).
  const std::string local = LocalDllPath(nullptr).CStr();
  if (!local.empty() && !IsFolder(local)) {
    console.Found({"local folder", FindingLevel::kFailure,
                   "the local folder '" + local + "' is missing and qel_dev could not make it (LOCAL_DLL_PATH in "
                   "qel_dev.rsc): no library can be copied there or loaded from it; make it where this user may "
                   "write, or set another with 'rsc set LOCAL_DLL_PATH FOLDER'",
                   {}});
    status = Worse(status, kExitFindings);
  }
  if (!reading.Status()) {
    status = Worse(status, ShowListProblems(console));
    const std::string released = ReleasedDllPath(nullptr).CStr();
    if (!released.empty() && !IsFolder(released)) {
      console.Found({"released folder", FindingLevel::kFailure,
                     "the released folder '" + released + "' is missing or cannot be reached (RELEASED_DLL_PATH in "
                     "qel_dev.rsc): no library can be copied or compared; make it, connect the share, or set the "
                     "right one with 'rsc set RELEASED_DLL_PATH FOLDER'",
                     {}});
      status = Worse(status, kExitFindings);
    }
    // The list matters only to a command that loads the controller without an ENTRY.
    const bool usesList = options.FirstOperand().empty() &&
                          (options.command == "load" || options.command == "verify" ||
                           (options.command == "report" && options.load));
    const std::string list = ControllerListFile(nullptr).CStr();
    if (usesList && !list.empty() && !IsFile(list)) {
      console.Found({"controller list", FindingLevel::kFailure,
                     "the controller list '" + list + "' is missing or cannot be reached (CONTROLLER_LIST_FILE in "
                     "qel_dev.rsc): qel_dev finds no controller library; write it, one library a line, or name one "
                     "with ENTRY",
                     {}});
      status = Worse(status, kExitFindings);
    }
  }
  return status;
}

ExitStatus VerifyCommonLibrary(Console& console) {
  ErrorCluster common;
  TString text = VerifyCommonDeviceDllVersion(&common);
  ExitStatus status = kExitClean;
  Step("VerifyCommonDeviceDllVersion", common, "  version check", text, &status, console);
  const std::string loaded = CommonDLL_FileName(true).CStr();
  ShowVersions(qel::kLibraryFileName, loaded, Released(qel::kLibraryFileName), {},
               "copy '" + Released(qel::kLibraryFileName) + "' over '" + loaded + "'", console);
  return status;
}

ExitStatus ShowPassedOver(const std::vector<std::string>& entries, CallWatch& watch, Console& console) {
  if (entries.empty()) return kExitClean;
  console.Line("the entries of the controller list before the one that loaded, each alone:");
  TryEachAlone(entries, watch, console);
  UnloadPlugins(watch, console);
  console.Found({"controller list", FindingLevel::kWarning,
                 std::to_string(entries.size()) + " entr" + (entries.size() == 1 ? "y" : "ies") + " of '" +
                     ControllerListFile(nullptr).CStr() +
                     "' before the one that loads did not load (answers above): qel_dev tries them first on every "
                     "start; mend or remove them",
                 {}});
  return kExitFindings;
}

void UnloadPlugins(CallWatch& watch, Console& console) {
  watch.Start("unloading the plug-ins", "the device-specific library's LibraryExit or the controller's ControllerExit");
  ErrorCluster device;
  LoadDeviceLibrary(&device, TString());  // an empty entry only unloads
  // qel_dev exports no unload of its own: an entry that names no file unloads both
  // libraries and then finds no controller to check (error 15), which nobody needs here.
  ErrorCluster controller;
  LoadControllerLibrary(&controller, " ");
  watch.Done();
  const bool unloaded = ControllerDLL_FileName(false).IsEmpty() && DeviceDLL_FileName(false).IsEmpty();
  console.Line("unloaded the plug-ins, device-specific library first: %s", unloaded ? "done" : "FAILED");
}

}  // namespace station
