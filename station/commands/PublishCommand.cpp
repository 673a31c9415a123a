// PublishCommand.cpp - publish: libraries checked, then put into the line's released
// folder, never over a newer copy unless asked to.
#include <windows.h>

#include <strings.h>

#include "CheckPlugin.h"
#include "CommandFunctions.h"
#include "PathParts.h"
#include "Publication.h"
#include "StationChoice.h"
#include "VersionComparison.h"
#include "WindowsError.h"
#include "WindowsHandles.h"

namespace station {
namespace {

// Opens file so that nobody can write it while it is checked and copied; false with
// *problem when someone still does, or when it cannot be read.
bool HoldAgainstWriters(const std::string& file, qel::UniqueFile* held, std::string* problem) {
  held->reset(CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (*held) return true;
  const DWORD code = GetLastError();
  *problem = code == ERROR_SHARING_VIOLATION
                 ? "'" + file + "' is still being written by another program (" + WindowsErrorText(code) +
                       "): wait until it is whole, then publish again"
                 : "cannot read '" + file + "' (" + WindowsErrorText(code) + ")";
  return false;
}

// "older than" or "the same version as", for a refusal.
std::string Against(int order) { return order < 0 ? "older than" : "the same version as"; }

}  // namespace

ExitStatus RunPublish(const Options& options, Console& console) {
  std::string path, problem;
  if (!ChooseReleasedFolder(options.releasedPath, &path, &problem)) {
    console.Fault("%s", problem.c_str());
    return kExitError;
  }
  const ReleasedFolder folder(path);
  std::vector<std::string> files = options.operands;
  if (!options.device.empty()) files.insert(files.begin() + 1, options.device);

  std::vector<ReleaseItem> items;
  std::vector<qel::UniqueFile> held(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    ReleaseItem item;
    item.source = files[i];
    item.name = qel::FileNamePart(files[i]);
    item.kind = "publish";
    for (const ReleaseItem& earlier : items) {
      if (strcasecmp(earlier.name.c_str(), item.name.c_str()) == 0) {
        console.Fault("'%s' and '%s' would both be released as '%s'; publish one of them", earlier.source.c_str(),
                      item.source.c_str(), item.name.c_str());
        return kExitError;
      }
    }
    if (!HoldAgainstWriters(item.source, &held[i], &problem)) {
      console.Fault("%s; nothing was released", problem.c_str());
      return kExitError;
    }
    item.version = FileVersionOf(item.source);
    if (item.version.empty()) {
      console.Fault("'%s' has no version information: the line orders releases by version; give it a version "
                    "resource (qel_dev_add_version_resource); nothing was released",
                    item.source.c_str());
      return kExitError;
    }
    ReadReleased(folder, &item);
    items.push_back(item);
  }

  const std::string why = WhyNotWritable(folder, items);
  if (!why.empty()) {
    console.Fault("%s; nothing was released", why.c_str());
    return kExitError;
  }
  bool refused = false;
  for (ReleaseItem& item : items) {
    if (!item.replacing || item.replaced.empty()) continue;
    const int order = CompareVersions(item.version, item.replaced);
    if (order > 0) continue;
    const std::string released = folder.Released(item.name);
    if (options.force) {
      item.kind = "forced";
      console.Line("%s: %s is %s the released copy's %s; released anyway (--force)", item.source.c_str(),
                   item.version.c_str(), Against(order).c_str(), item.replaced.c_str());
      continue;
    }
    console.Fault("'%s' is %s, %s the released copy '%s' (%s)%s; --force releases it all the same",
                  item.source.c_str(), item.version.c_str(), Against(order).c_str(), released.c_str(),
                  item.replaced.c_str(), order < 0 ? ", which is the newer one" : "");
    refused = true;
  }
  if (refused) {
    console.Line("nothing was released");
    return kExitError;
  }

  ExitStatus checks = kExitClean;
  for (size_t i = 0; i < items.size(); ++i) {
    const bool paired = !options.device.empty();
    if (paired && i == 1) continue;  // checked with the controller
    const ExitStatus check =
        CheckPlugin(items[i].source, paired && i == 0 ? items[1].source : "", options, console);
    if (check == kExitError || check == kExitCrashed || check == kExitTimedOut) {
      console.Fault("'%s' did not pass check-plugin (above); nothing was released", items[i].source.c_str());
      return kExitError;
    }
    checks = Worse(checks, check);
  }
  return Worse(checks, ReleaseInto(folder, items, "released", console));
}

}  // namespace station
