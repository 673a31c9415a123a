// DoctorCommand.cpp - doctor: what stands between the station and a clean run, in one
// summary: qel_dev.rsc and what its values name, the controller list, each library's
// local copy against its released one, and the station lock. Every finding is one line,
// with the command of the tool that fixes it where there is one.
//
// It loads no plug-in and takes no lock: the versions are compared by qel_dev's own check
// (the one verify's device check is), which for every kind of library applies the same
// rules, and the lock's holder is read from the lock's shared block.
#include <windows.h>

#include <set>
#include <string>
#include <vector>

#include "CommandFunctions.h"
#include "ConfigurationFile.h"
#include "ConfiguredValues.h"
#include "ErrorCodes.h"
#include "FolderListing.h"
#include "LibraryEntry.h"
#include "PeImage.h"
#include "PluginEntryPoints.h"
#include "ResourceFileSearch.h"
#include "StationChoice.h"
#include "StationLock.h"
#include "StationSequence.h"
#include "VersionComparison.h"
#include "WholeFile.h"
#include "WindowsHandles.h"
#include "qel_dev.h"

namespace station {
namespace {

using Findings = std::vector<Finding>;

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

std::string ClusterText(const ErrorCluster& error) {
  return (error.Status() ? "error " : "warning ") + std::to_string(error.Code()) + ": " + error.Source().CStr();
}

// The file qel_dev reads, of the places it looks in; "" when there is none.
std::string ResourceFileOf(const std::string& stationFolder) {
  for (const qel::ResourceFileCandidate& candidate : qel::ResourceFileCandidates(ProgramFolder(), stationFolder)) {
    if (IsFile(candidate.path)) return candidate.path;
  }
  return "";
}

// What a relative value of key lies in: this program's folder for the local folder
// (qel_dev settles it), the current folder for the others (Windows does).
std::string BaseOfRelative(const ConfigurationKey& key) {
  return &key == &kConfigurationKeys[ConfigurationKeys::LocalDllPathRow] ? ProgramFolder() : FullFolder(".");
}

// One finding per value that needs one: where it is settled, then its final backslash,
// then whether what it names is there.
void CheckValue(const ConfiguredValue& configured, const ConfigurationValues& written, const Options& options,
                Findings& findings) {
  const ConfigurationKey& key = *configured.key;
  if (configured.error.Status() || configured.error.Code() != 0) {
    findings.push_back({key.name, FindingLevel::kFailure, ClusterText(configured.error), {}});
    return;
  }
  const auto found = written.find(key.name);
  const std::string raw = found == written.end() ? "" : found->second;
  const bool misplaced = !raw.empty() && IsRelativePath(raw) && lstrcmpiA(BaseOfRelative(key).c_str(),
                                                                          options.stationFolder.c_str()) != 0;
  const bool unended = key.folder && !raw.empty() && raw.back() != '\\';
  if (misplaced || unended) {
    const std::string settled = (misplaced ? options.stationFolder : "") + raw + (unended ? "\\" : "");
    std::string text;
    if (misplaced) {
      text = Quoted(raw) + " is relative: qel_dev settles it against " + key.relativeTo + " (" +
             BaseOfRelative(key) + "), not the station folder";
    }
    if (unended) {
      text += std::string(misplaced ? "; and it" : Quoted(raw)) +
              " does not end in a backslash, so file names run into its last folder";
    }
    findings.push_back({key.name, FindingLevel::kWarning, text, {"rsc", "set", key.name, settled}});
    return;
  }
  if (!configured.exists) {
    findings.push_back({key.name, FindingLevel::kWarning,
                        std::string("the ") + (key.folder ? "folder " : "file ") + Quoted(configured.value) +
                            " is missing",
                        {}});
  }
}

// qel_dev.rsc read as qel_dev reads it, and each of its values; false when it cannot be
// read, so that nothing that depends on its values is judged.
bool CheckConfiguration(const Options& options, Findings& findings) {
  const std::string file = ResourceFileOf(options.stationFolder);
  ErrorCluster reading;
  ReloadCommonDllResourceFile(&reading);
  if (reading.Status() && reading.Code() != ErrorCodes::NotAvailable) {
    // Without the file every value is unread: the one cause stands for them all.
    findings.push_back({qel::kResourceFileName, FindingLevel::kFailure, ClusterText(reading), {}});
    return false;
  }
  ConfigurationValues written;
  std::string problem;
  ReadConfigurationFile(file, &written, &problem);
  const size_t before = findings.size();
  for (const ConfiguredValue& configured : ConfiguredValues()) CheckValue(configured, written, options, findings);
  if (findings.size() == before) {
    findings.push_back({qel::kResourceFileName, FindingLevel::kOk,
                        file + ": every value read, every folder and file it names there", {}});
  }
  return true;
}

std::string LocalOf(const std::string& file) { return std::string(LocalDllPath(nullptr).CStr()) + file; }
std::string ReleasedOf(const std::string& file) { return std::string(ReleasedDllPath(nullptr).CStr()) + file; }

bool IsPlugin(const std::string& path) {
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(path, &bytes)) return false;
  const PeImage image = ReadPeImage(bytes);
  return Exports(image.exports, ControllerInterface().startName) ||
         Exports(image.exports, DeviceInterface().startName);
}

// The libraries that qel_dev keeps local copies of: the controller list's, and every
// plug-in in the released or the local folder (a device library is named only by its
// controller, which doctor does not start).
std::set<std::string> StationLibraries(const std::vector<std::string>& entries) {
  std::set<std::string> libraries;
  for (const std::string& entry : entries) libraries.insert(qel::SplitLibraryEntry(entry).file);
  for (const std::string& pattern : {ReleasedOf("*.dll"), LocalOf("*.dll")}) {
    const std::string folder = pattern.substr(0, pattern.size() - 5);
    for (const std::string& name : FilesMatching(pattern)) {
      if (IsPlugin(folder + name)) libraries.insert(name);
    }
  }
  return libraries;
}

void CheckControllerList(const std::vector<std::string>& entries, Findings& findings) {
  const std::string list = ControllerListFile(nullptr).CStr();
  if (!IsFile(list)) return;  // the value's own finding says so
  if (entries.empty()) {
    findings.push_back({"controller list", FindingLevel::kWarning,
                        Quoted(list) + " names no library, so a load without an entry finds no controller", {}});
    return;
  }
  bool allThere = true;
  for (size_t i = 0; i < entries.size(); ++i) {
    const std::string file = qel::SplitLibraryEntry(entries[i]).file;
    if (IsFile(LocalOf(file)) || IsFile(ReleasedOf(file))) continue;
    allThere = false;
    findings.push_back({"controller list", FindingLevel::kFailure,
                        "entry " + std::to_string(i + 1) + " " + Quoted(entries[i]) + " names " + Quoted(file) +
                            ", which is neither in the released folder nor in the local folder",
                        {}});
  }
  if (allThere) {
    findings.push_back({"controller list", FindingLevel::kOk,
                        std::to_string(entries.size()) + " entr" + (entries.size() == 1 ? "y" : "ies") +
                            ", each library there",
                        {}});
  }
}

FILETIME LastWritten(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
  return data.ftLastWriteTime;
}

// qel_dev's answer for one library's copies, as a finding. check: its version check,
// which may mend an incomplete local copy, and does so on every check of any command.
void CheckCopies(const std::string& library, const std::string& localPath, const std::string& releasedPath,
                 const std::vector<std::string>& fix, const std::string& copyAdvice,
                 TString (*check)(ErrorCluster*, const std::string&), Findings& findings) {
  const FILETIME before = LastWritten(localPath);
  ErrorCluster error;
  check(&error, library);
  const FILETIME after = LastWritten(localPath);
  if (CompareFileTime(&before, &after) != 0) {
    findings.push_back({library, FindingLevel::kNote,
                        "qel_dev found the local copy incomplete and copied it again from the released folder", {}});
  }
  const std::string local = IsFile(localPath) ? FileVersionOf(localPath) : "";
  const std::string released = IsFile(releasedPath) ? FileVersionOf(releasedPath) : "";
  if (error.Status()) {
    const bool unreadable = error.Code() == ErrorCodes::NotAvailable && IsFile(releasedPath);
    findings.push_back({library, FindingLevel::kFailure, ClusterText(error), unreadable ? fix : std::vector<std::string>()});
  } else if (error.Code() == ErrorCodes::PreReleaseBuild || error.Code() == ErrorCodes::PrivateOrSpecialBuild) {
    findings.push_back({library, FindingLevel::kWarning,
                        "the local copy " + local + " is " +
                            (error.Code() == ErrorCodes::PreReleaseBuild ? "a pre-release or other special build"
                                                                         : "a private or special build") +
                            ": every version check warns (" + std::to_string(error.Code()) + "); release a final build",
                        {}});
  } else {
    findings.push_back(CompareCopies(library, local, released, releasedPath, fix, copyAdvice));
  }
}

TString CheckCommon(ErrorCluster* error, const std::string&) { return VerifyCommonDeviceDllVersion(error); }
TString CheckPlugin(ErrorCluster* error, const std::string& file) {
  return VerifyDeviceSpecificDllVersion(error, TString(file.c_str()));
}

void CheckVersions(const std::vector<std::string>& entries, Findings& findings) {
  const std::string common = CommonDLL_FileName(true).CStr();
  CheckCopies(qel::kLibraryFileName, common, ReleasedOf(qel::kLibraryFileName), {},
              "copy '" + ReleasedOf(qel::kLibraryFileName) + "' over '" + common + "'", CheckCommon, findings);
  for (const std::string& library : StationLibraries(entries)) {
    const std::string local = LocalOf(library), released = ReleasedOf(library);
    if (!IsFile(local)) {
      // qel_dev's check would make the first-use copy; doctor only says it is to come.
      findings.push_back(CompareCopies(library, "", IsFile(released) ? FileVersionOf(released) : "", released, {}, ""));
      continue;
    }
    CheckCopies(library, local, released, {"update", library}, "", CheckPlugin, findings);
  }
}

bool HasEnded(uint32_t processId) {
  const qel::UniqueHandle process(OpenProcess(SYNCHRONIZE, FALSE, processId));
  return !process || WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
}

void CheckLock(Findings& findings) {
  LockHolder holder;
  if (!CurrentHolder(&holder)) {
    findings.push_back({"lock", FindingLevel::kOk, "free", {}});
  } else if (HasEnded(holder.processId)) {
    findings.push_back({"lock", FindingLevel::kWarning,
                        "held by " + Describe(holder) +
                            ", which ended without letting go; taking the lock once clears it",
                        {"lock"}});
  } else {
    findings.push_back({"lock", FindingLevel::kNote,
                        "held by " + Describe(holder) + "; device calls wait for it, up to " +
                            std::to_string(kDeviceCallWaitSeconds) + " s",
                        {}});
  }
}

}  // namespace

ExitStatus RunDoctor(const Options& options, Console& console) {
  Findings findings;
  if (CheckConfiguration(options, findings)) {
    const std::vector<std::string> entries = ControllerListFileEntries();
    CheckControllerList(entries, findings);
    CheckVersions(entries, findings);
  }
  CheckLock(findings);

  int failures = 0, warnings = 0;
  for (const Finding& finding : findings) {
    console.Found(finding);
    failures += finding.level == FindingLevel::kFailure;
    warnings += finding.level == FindingLevel::kWarning;
  }
  if (failures + warnings == 0) {
    console.Line("doctor: clean, %u checks", static_cast<unsigned>(findings.size()));
    return kExitClean;
  }
  console.Line("doctor: %d failure%s, %d warning%s", failures, failures == 1 ? "" : "s", warnings,
               warnings == 1 ? "" : "s");
  return failures > 0 ? kExitError : kExitFindings;
}

}  // namespace station
