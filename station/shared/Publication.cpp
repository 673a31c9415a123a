/*
 * Carries a release from choosing the folder to the exit status: the folder is resolved to a full
 * path and checked, then the files are put in place as a group and the result is reported.
 * ReleaseInto drives the last part, running WhyNotWritable before PlaceReleases touches anything.
 * The items carry the shared state: ReadReleased notes what each one replaces, PlaceReleases adds
 * where that copy is kept, and both the undoing and the reports read it from there.
 */
#include "Publication.h"

#include <windows.h>

#include <memory>

#include "JsonReport.h"
#include "LockFile.h"
#include "StationChoice.h"
#include "WindowsError.h"
#include "WindowsHandles.h"
#include "qel_dev.h"

namespace station {
namespace {

std::string LockFileProblem(const std::string& what, const qel::LockFileFault& fault) {
  return what + ": " + qel::Describe(fault.step) + " (" + WindowsErrorText(fault.windowsError) + ")";
}

// Puts back what the release of item replaced; "" when done, else what failed.
std::string PutBack(const ReleasedFolder& folder, const ReleaseItem& item) {
  const std::string target = folder.Released(item.name);
  // The name was new, so there is no kept copy and removing the file restores the folder.
  if (!item.replacing) {
    return DeleteFileA(target.c_str()) ? "" : "cannot remove '" + target + "' (" + WindowsErrorText(GetLastError()) + ")";
  }
  qel::LockFileFault fault;
  if (qel::CopyFileWhole(folder.Kept(item.name, item.keptAs).c_str(), target.c_str(), qel::IfTargetExists::Replace,
                         &fault)) {
    return "";
  }
  return LockFileProblem("cannot put '" + folder.Kept(item.name, item.keptAs) + "' back as '" + target + "'", fault);
}

// A JSON null under "replaced" means that the name was new, while an empty string means that the
// replaced copy had no version. "kept_as" is also null when the release stopped before that copy
// was kept.
nlohmann::json ItemJson(const ReleasedFolder& folder, const ReleaseItem& item) {
  return {{"name", item.name},
          {"source", item.source},
          {"version", item.version},
          {"kind", item.kind},
          {"replaced", item.replacing ? nlohmann::json(item.replaced) : nlohmann::json(nullptr)},
          {"kept_as", item.keptAs.empty() ? nlohmann::json(nullptr) : nlohmann::json(folder.Kept(item.name, item.keptAs))}};
}

// A station that reads the released copy without letting it be deleted (a version check)
// holds a rename off for a moment: the file is staged anew and the rename tried again.
constexpr int kRenameAttempts = 20;
// Twenty attempts have nineteen pauses between them, so the waiting adds up to 1.9 seconds,
// besides the time that staging the file again takes.
constexpr DWORD kRenamePauseMs = 100;

// staged is a reference to the caller's pointer because a retry swaps in a new LockFile. After a
// false return the caller reads Fault() from whichever one failed last, be it in the rename or in
// the renewed copying.
bool PutInPlace(const ReleasedFolder& folder, const ReleaseItem& item, std::unique_ptr<qel::LockFile>& staged) {
  for (int attempt = 1;; ++attempt) {
    if (staged->Commit()) return true;
    // Only a rename that was refused for sharing or access is worth waiting for; any other step or
    // error ends the attempts at once.
    const qel::LockFileFault fault = staged->Fault();
    const bool held = fault.step == qel::LockFileFault::Step::Rename &&
                      (fault.windowsError == ERROR_SHARING_VIOLATION || fault.windowsError == ERROR_ACCESS_DENIED);
    if (!held || attempt == kRenameAttempts) return false;
    Sleep(kRenamePauseMs);
    staged.reset(new qel::LockFile(folder.Released(item.name).c_str()));
    if (!staged->CopyFrom(item.source.c_str())) return false;
  }
}

}  // namespace

// A folder given by the caller wins, and the station's resource file is then not read at all. The
// result is a full path, but nothing here checks that the folder exists.
bool ChooseReleasedFolder(const std::string& given, std::string* folder, std::string* problem) {
  std::string path = given;
  if (path.empty()) {
    // Both the reload and the path lookup report into this one cluster, so the single status check
    // below covers them both.
    ErrorCluster reading;
    ReloadCommonDllResourceFile(&reading);
    const TString configured = ReleasedDllPath(&reading);
    if (reading.Status()) {
      *problem = std::string("no released folder: the station's qel_dev.rsc cannot be read (") +
                 reading.Source().CStr() + "); name the folder with --released DIR";
      return false;
    }
    path = configured.CStr();
  }
  char full[MAX_PATH];
  // A relative name is resolved against the current folder: "Released" asked for in C:\Work
  // becomes C:\Work\Released. The call returns 0 on failure and the needed size when the buffer is
  // too small, so full is valid only between those two.
  const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
  if (length == 0 || length >= MAX_PATH) {
    *problem = "'" + path + "' is no folder path Windows can use";
    return false;
  }
  *folder = full;
  return true;
}

// Call this before PlaceReleases. An item whose replacing stayed false is taken as a new name: its
// old copy would not be kept, and undoing the release would delete the file.
void ReadReleased(const ReleasedFolder& folder, ReleaseItem* item) {
  const std::string released = folder.Released(item->name);
  item->replacing = IsFile(released);
  item->replaced = item->replacing ? FileVersionOf(released) : "";
}

std::string WhyUnreachable(const ReleasedFolder& folder) {
  const std::string& path = folder.Path();
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // Taken before the second attribute query below, which would overwrite it; the final message
  // needs the reason why the folder itself was not reached.
  const DWORD code = GetLastError();
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return "";
  // With its final backslash a file is no path at all: asked for without it, it is found.
  const DWORD asFile = GetFileAttributesA(path.substr(0, path.size() - 1).c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES ||
      (asFile != INVALID_FILE_ATTRIBUTES && (asFile & FILE_ATTRIBUTE_DIRECTORY) == 0)) {
    return "the released folder '" + path + "' is a file, not a folder";
  }
  return "cannot reach the released folder '" + path + "' (" + WindowsErrorText(code) +
         "): check the share and the network, or name the folder with --released";
}

// *folder is set even when the folder turns out to be unreachable, and on success *problem is left
// empty.
bool ChooseReachableReleasedFolder(const std::string& given, std::string* folder, std::string* problem) {
  if (!ChooseReleasedFolder(given, folder, problem)) return false;
  *problem = WhyUnreachable(ReleasedFolder(*folder));
  return problem->empty();
}

// Gives the first obstacle found and changes nothing. The answer holds for this moment only, so
// PlaceReleases still handles a failure at each of its steps.
std::string WhyNotWritable(const ReleasedFolder& folder, const std::vector<ReleaseItem>& items) {
  const std::string unreachable = WhyUnreachable(folder);
  if (!unreachable.empty()) return unreachable;
  const std::string& path = folder.Path();
  const DWORD attributes = GetFileAttributesA(path.c_str());
  // Windows itself ignores the attribute on a folder, but whoever set it meant to forbid
  // writing there; and a process with every right would write past a read-only file.
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    return "the released folder '" + path + "' is marked read-only: a release writes there; clear the attribute " +
           "(attrib -r) or ask its owner";
  }
  for (const ReleaseItem& item : items) {
    const std::string target = folder.Released(item.name);
    const DWORD file = GetFileAttributesA(target.c_str());
    // No such file yet: the name is new in the folder, so there is no old copy to examine.
    if (file == INVALID_FILE_ATTRIBUTES) continue;
    if ((file & FILE_ATTRIBUTE_DIRECTORY) != 0) return "'" + target + "' is a folder, where the library would go";
    if ((file & FILE_ATTRIBUTE_READONLY) != 0) {
      return "the released copy '" + target + "' is marked read-only: clear the attribute (attrib -r) to release " +
             "over it";
    }
    // Denies writers: fails while another program still has the file open to write it.
    const qel::UniqueFile probe(CreateFileA(target.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    // Only a sharing violation counts as a writer at work. If the probe fails for another reason,
    // the item passes here and the release itself meets the problem.
    if (!probe && GetLastError() == ERROR_SHARING_VIOLATION) {
      return "the released copy '" + target + "' is still being written by another program (" +
             WindowsErrorText(ERROR_SHARING_VIOLATION) + "): wait until that copy is done, then release again";
    }
  }
  return "";
}

// Works through all items in one phase before it starts the next: keep, stage, rename, report,
// log. No target changes before the rename phase, so a failure in the first two needs no undoing.
bool PlaceReleases(const ReleasedFolder& folder, std::vector<ReleaseItem>& items, Console& console,
                   std::string* problem, std::string* logProblem) {
  for (ReleaseItem& item : items) {
    if (item.replacing && !folder.KeepReleased(item.name, item.replaced, &item.keptAs, problem)) {
      *problem += "; nothing was released";
      return false;
    }
  }
  std::vector<std::unique_ptr<qel::LockFile>> staged;
  // staged gets one entry per item in the same order, which lets the rename loop pair them by
  // index.
  for (const ReleaseItem& item : items) {
    staged.emplace_back(new qel::LockFile(folder.Released(item.name).c_str()));
    if (!staged.back()->CopyFrom(item.source.c_str())) {
      *problem = LockFileProblem("cannot write '" + item.source + "' into the released folder '" + folder.Path() + "'",
                                 staged.back()->Fault()) +
                 "; nothing was released";
      return false;
    }
  }
  for (size_t i = 0; i < items.size(); ++i) {
    if (PutInPlace(folder, items[i], staged[i])) continue;
    *problem = LockFileProblem("cannot put '" + items[i].name + "' in place in '" + folder.Path() + "'",
                               staged[i]->Fault());
    std::string left;
    // Stops before i, whose own rename failed. With three items and a failure at index 2, items 0
    // and 1 are put back and item 2 still has its old file. One that cannot be put back does not
    // stop the others; its reason is added to left.
    for (size_t back = 0; back < i; ++back) {
      const std::string failed = PutBack(folder, items[back]);
      if (failed.empty()) {
        console.Line("  %s: put back as it was", items[back].name.c_str());
      } else {
        left += "; " + failed;
      }
    }
    *problem += left.empty() ? "; nothing was released" : "; NOT everything could be put back" + left;
    return false;
  }
  // Said only after the last rename succeeded, so no line announces a release that is then undone.
  for (const ReleaseItem& item : items) {
    if (!item.replacing) {
      console.Line("  %s: %s released (new in the released folder)", item.name.c_str(), item.version.c_str());
    } else {
      console.Line("  %s: %s in place of %s (kept as '%s')", item.name.c_str(), item.version.c_str(),
                   item.replaced.empty() ? "a copy without version" : item.replaced.c_str(),
                   folder.Kept(item.name, item.keptAs).c_str());
    }
  }
  // The files are in place by now, so a log that cannot be written undoes nothing. Each failure is
  // gathered in *logProblem and the remaining items are still logged.
  for (const ReleaseItem& item : items) {
    std::string failed;
    if (!folder.Log(item.name, {NewRecord(item.kind, item.version, item.replaced, item.keptAs)}, &failed)) {
      *logProblem += (logProblem->empty() ? "" : "; ") + failed;
    }
  }
  return true;
}

ExitStatus ReleaseInto(const ReleasedFolder& folder, std::vector<ReleaseItem>& items, const char* verb,
                       Console& console) {
  std::string problem, logProblem;
  const std::string why = WhyNotWritable(folder, items);
  // When why names an obstacle, PlaceReleases is not run and problem stays empty, which is how the
  // fault message below picks its text.
  const bool placed = why.empty() && PlaceReleases(folder, items, console, &problem, &logProblem);
  // Written before the outcome is examined, so a failed release appears in the report too, with
  // "done" false.
  if (JsonReport* report = console.Report()) {
    nlohmann::json files = nlohmann::json::array();
    for (const ReleaseItem& item : items) files.push_back(ItemJson(folder, item));
    report->Document()["release"] = {{"released_folder", folder.Path()}, {"done", placed}, {"files", files}};
  }
  if (!placed) {
    // PlaceReleases already says in problem what became of the folder; only the text from
    // WhyNotWritable needs that ending added.
    console.Fault("%s", (why.empty() ? problem : why + "; nothing was released").c_str());
    return kExitError;
  }
  console.Line("%s %u file%s into '%s'", verb, unsigned(items.size()), items.size() == 1 ? "" : "s",
               folder.Path().c_str());
  if (logProblem.empty()) return kExitClean;
  console.Fault("released, but the release log was not written: %s", logProblem.c_str());
  // A status of its own for a release that is in place but not fully logged: neither clean nor the
  // error that means the release failed.
  return kExitFindings;
}

}  // namespace station
