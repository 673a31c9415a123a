// RollbackCommand.cpp - rollback: a kept copy released again, the same safe way as a
// publish, and logged as a rollback.
#include "CommandFunctions.h"
#include "Publication.h"
#include "StationChoice.h"
#include "VersionComparison.h"

namespace station {
namespace {

std::string Listed(const std::vector<std::string>& versions) {
  std::string list;
  for (const std::string& version : versions) list += (list.empty() ? "" : ", ") + version;
  return list;
}

// The version folder to put back: the one asked for, else the release that the current
// one replaced, as the log says. "" with *problem when there is none.
std::string Chosen(const ReleasedFolder& folder, const std::string& name, const std::string& asked,
                   const std::vector<std::string>& kept, std::string* problem) {
  if (!asked.empty()) {
    for (const std::string& version : kept) {
      if (version == asked) return version;
    }
    *problem = "no copy of " + name + " " + asked + " is kept in '" + folder.HistoryOf(name) + "'; kept: " +
               Listed(kept);
    return "";
  }
  std::vector<ReleaseRecord> records;
  if (!folder.Records(name, &records, problem)) return "";
  if (!records.empty() && !records.back().keptAs.empty()) {
    for (const std::string& version : kept) {
      if (version == records.back().keptAs) return version;
    }
  }
  *problem = "the log in '" + folder.HistoryOf(name) + "' names no kept copy that the current release replaced; " +
             "name the version to put back (kept: " + Listed(kept) + ")";
  return "";
}

}  // namespace

ExitStatus RunRollback(const Options& options, Console& console) {
  std::string path, problem;
  if (!ChooseReachableReleasedFolder(options.releasedPath, &path, &problem)) {
    console.Fault("%s", problem.c_str());
    return kExitError;
  }
  const ReleasedFolder folder(path);
  const std::string name = options.operands[0];
  const std::string asked = options.operands.size() > 1 ? options.operands[1] : "";
  const std::vector<std::string> kept = folder.KeptVersions(name);
  if (kept.empty()) {
    console.Fault("no earlier release of %s is kept in '%s': nothing to roll back to", name.c_str(),
                  folder.HistoryOf(name).c_str());
    return kExitError;
  }
  const std::string version = Chosen(folder, name, asked, kept, &problem);
  if (version.empty()) {
    console.Fault("%s", problem.c_str());
    return kExitError;
  }
  ReleaseItem item;
  item.source = folder.Kept(name, version);
  item.name = name;
  item.version = FileVersionOf(item.source);
  item.kind = "rollback";
  ReadReleased(folder, &item);
  if (item.replacing && !item.version.empty() && CompareVersions(item.version, item.replaced) == 0 &&
      version.find(' ') == std::string::npos) {
    console.Line("%s %s is released already in '%s': nothing to roll back", name.c_str(), item.version.c_str(),
                 folder.Path().c_str());
    return kExitFindings;
  }
  console.Line("%s: putting back %s from '%s' (released before, so not checked again)", name.c_str(),
               version.c_str(), item.source.c_str());
  std::vector<ReleaseItem> items = {item};
  return ReleaseInto(folder, items, "rolled back", console);
}

}  // namespace station
