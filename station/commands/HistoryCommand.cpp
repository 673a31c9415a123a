// HistoryCommand.cpp - history: what the released folder holds of a library now, the
// copies it keeps, and every release logged.
#include "CommandFunctions.h"
#include "JsonReport.h"
#include "Publication.h"
#include "StationChoice.h"

namespace station {

ExitStatus RunHistory(const Options& options, Console& console) {
  std::string path, problem;
  if (!ChooseReachableReleasedFolder(options.releasedPath, &path, &problem)) {
    console.Fault("%s", problem.c_str());
    return kExitError;
  }
  const ReleasedFolder folder(path);
  const std::string name = options.operands[0];
  std::vector<ReleaseRecord> records;
  if (!folder.Records(name, &records, &problem)) {
    console.Fault("%s", problem.c_str());
    return kExitError;
  }
  const std::vector<std::string> kept = folder.KeptVersions(name);
  const bool released = IsFile(folder.Released(name));
  if (!released && kept.empty() && records.empty()) {
    console.Fault("'%s' was never released into '%s' (nothing under that name, nor in '%s')", name.c_str(),
                  folder.Path().c_str(), folder.HistoryOf(name).c_str());
    return kExitError;
  }
  const std::string now = released ? FileVersionOf(folder.Released(name)) : "";
  console.Line("%s in the released folder '%s'", name.c_str(), folder.Path().c_str());
  console.Line("  released now: %s", !released ? "nothing (no such file)" : now.empty() ? "a copy without version"
                                                                                       : now.c_str());
  for (const std::string& version : kept) {
    console.Line("  kept: %-12s %s", version.c_str(), folder.Kept(name, version).c_str());
  }
  if (kept.empty()) console.Line("  kept: none (no release has replaced it yet)");
  console.Line("releases, oldest first:");
  for (const ReleaseRecord& record : records) {
    console.Line("  %s UTC  %-8s %-12s %s  by %s on %s", record.time.c_str(), record.kind.c_str(),
                 record.version.c_str(),
                 record.replaced.empty() ? "(new)" : ("replaced " + record.replaced).c_str(), record.user.c_str(),
                 record.host.c_str());
  }
  if (records.empty()) console.Line("  none logged");
  if (JsonReport* report = console.Report()) {
    nlohmann::json log = nlohmann::json::array();
    for (const ReleaseRecord& record : records) {
      log.push_back({{"time", record.time},
                     {"kind", record.kind},
                     {"version", record.version},
                     {"replaced", record.replaced},
                     {"kept_as", record.keptAs},
                     {"user", record.user},
                     {"host", record.host}});
    }
    nlohmann::json copies = nlohmann::json::array();
    for (const std::string& version : kept) copies.push_back({{"version", version}, {"path", folder.Kept(name, version)}});
    report->Document()["history"] = {{"library", name},
                                     {"released_folder", folder.Path()},
                                     {"released_now", released ? nlohmann::json(now) : nlohmann::json(nullptr)},
                                     {"kept", copies},
                                     {"releases", log}};
  }
  return kExitClean;
}

}  // namespace station
