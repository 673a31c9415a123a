// SurveyCommand.cpp - survey: every station of a line against the released folder it
// names. It only reads the stations; the one file it writes is the --html page.
#include <windows.h>

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "CommandFunctions.h"
#include "ConfigurationFile.h"
#include "FolderListing.h"
#include "JsonReport.h"
#include "LineSurvey.h"
#include "LockFile.h"
#include "PathParts.h"
#include "ReleasedFolder.h"
#include "ResourceFileSearch.h"
#include "StationChoice.h"
#include "SurveyPage.h"
#include "VersionComparison.h"
#include "WholeFile.h"
#include "WindowsError.h"
#include "qel_dev.h"

namespace station {
namespace {

// The libraries every station runs besides its plug-ins; they lie in the station folder.
const char* const kPlatformLibraries[] = {qel::kLibraryFileName, "vecxml.dll"};

bool IsAbsolute(const std::string& path) {
  return path.size() >= 2 && (path[1] == ':' || (path[0] == '\\' && path[1] == '\\'));
}

std::string FullFolder(const std::string& base, const std::string& path) {
  return station::FullFolder(IsAbsolute(path) ? path : base + path);
}

struct GivenStation {
  std::string given;
  std::string folder;
};

// The stations of --stations FILE: one folder a line, '#' starts a comment, a relative
// folder lies beside the file.
bool ReadStationList(const std::string& file, std::vector<GivenStation>* stations, std::string* problem) {
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(file, &bytes)) {
    *problem = "cannot read the station list '" + file + "'";
    return false;
  }
  const std::string base = FullFolder("", qel::DirectoryPart(file).empty() ? "." : qel::DirectoryPart(file));
  const std::string text(bytes.begin(), bytes.end());
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size() : end + 1;
    line = line.substr(0, line.find('#'));
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    line = line.substr(first, line.find_last_not_of(" \t") - first + 1);
    stations->push_back({line, FullFolder(base, line)});
  }
  if (stations->empty()) {
    *problem = "the station list '" + file + "' names no station (one folder a line)";
    return false;
  }
  return true;
}

bool SameBytes(const std::string& a, const std::string& b) {
  std::vector<unsigned char> x, y;
  return ReadWholeFile(a, &x) && ReadWholeFile(b, &y) && x == y;
}

CopyState StateOf(const LibraryCell& cell) {
  // A library built without a version resource (vecxml.dll) is the released one only
  // when it is the released file, byte for byte.
  if (cell.localThere && cell.releasedThere && cell.localVersion.empty() && cell.releasedVersion.empty()) {
    return SameBytes(cell.localPath, cell.releasedPath) ? CopyState::Same : CopyState::Unreadable;
  }
  if (cell.localThere && cell.localVersion.empty()) return CopyState::Unreadable;
  if (cell.localThere && !cell.releasedThere) return CopyState::NeverReleased;
  if (cell.localThere && cell.releasedVersion.empty()) return CopyState::Unreadable;
  if (cell.localThere) {
    const int order = CompareVersions(cell.localVersion, cell.releasedVersion);
    return order == 0 ? CopyState::Same : order < 0 ? CopyState::Behind : CopyState::Ahead;
  }
  return cell.releasedThere ? CopyState::Missing : CopyState::None;
}

// Reads one station: its configuration, and the libraries it holds (into *plugins).
StationRow Survey(const GivenStation& station, std::vector<std::string>* plugins) {
  StationRow row;
  row.station = station.given;
  row.folder = station.folder;
  const DWORD attributes = GetFileAttributesA(row.folder.c_str());
  const DWORD code = GetLastError();
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    row.problem = "cannot reach the station folder '" + row.folder + "' (" +
                  (attributes == INVALID_FILE_ATTRIBUTES ? WindowsErrorText(code) : "it is a file") + ")";
    return row;
  }
  row.reached = true;
  ConfigurationValues values;
  std::string problem;
  const std::string rsc = row.folder + qel::kResourceFileName;
  if (!IsFile(rsc)) {
    row.problem = "no qel_dev.rsc in '" + row.folder + "': not a station folder";
    return row;
  }
  if (!ReadConfigurationFile(rsc, &values, &problem)) {
    row.problem = problem;
    return row;
  }
  for (const char* key : {"RELEASED_DLL_PATH", "LOCAL_DLL_PATH"}) {
    if (values[key].empty()) {
      row.problem = "'" + rsc + "' names no " + key;
      return row;
    }
  }
  row.releasedFolder = FullFolder(row.folder, values["RELEASED_DLL_PATH"]);
  row.localFolder = FullFolder(row.folder, values["LOCAL_DLL_PATH"]);
  if (!IsFolder(row.releasedFolder)) {
    const DWORD unreached = GetLastError();
    row.problem = "cannot reach its released folder '" + row.releasedFolder + "' (" + WindowsErrorText(unreached) +
                  ")";
  }
  for (const std::string& name : FilesMatching(row.localFolder + "*.dll")) {
    bool known = false;
    for (const std::string& plugin : *plugins) known = known || strcasecmp(plugin.c_str(), name.c_str()) == 0;
    for (const char* platform : kPlatformLibraries) known = known || strcasecmp(platform, name.c_str()) == 0;
    if (!known) plugins->push_back(name);
  }
  return row;
}

LibraryCell Cell(const StationRow& row, const std::string& library) {
  LibraryCell cell;
  cell.library = library;
  bool platform = false;
  for (const char* name : kPlatformLibraries) platform = platform || library == name;
  cell.localPath = (platform ? row.folder : row.localFolder) + library;
  cell.releasedPath = row.releasedFolder + library;
  cell.localThere = IsFile(cell.localPath);
  cell.releasedThere = IsFile(cell.releasedPath);
  if (cell.localThere) cell.localVersion = FileVersionOf(cell.localPath);
  if (cell.releasedThere) cell.releasedVersion = FileVersionOf(cell.releasedPath);
  cell.state = StateOf(cell);
  // A released folder that cannot be read tells nothing about the station's copy.
  if (!IsFolder(row.releasedFolder)) cell.state = CopyState::Unreadable;
  return cell;
}

nlohmann::json Copy(const std::string& path, bool there, const std::string& version) {
  return {{"path", path}, {"present", there}, {"version", there ? nlohmann::json(version) : nlohmann::json(nullptr)}};
}

nlohmann::json SurveyJson(const LineSurvey& survey) {
  nlohmann::json rows = nlohmann::json::array();
  for (const StationRow& row : survey.rows) {
    nlohmann::json cells = nlohmann::json::array();
    for (const LibraryCell& cell : row.cells) {
      cells.push_back({{"library", cell.library},
                       {"state", StateKey(cell.state)},
                       {"local", Copy(cell.localPath, cell.localThere, cell.localVersion)},
                       {"released", Copy(cell.releasedPath, cell.releasedThere, cell.releasedVersion)}});
    }
    rows.push_back({{"station", row.station},
                    {"folder", row.folder},
                    {"reached", row.reached},
                    {"problem", row.problem.empty() ? nlohmann::json(nullptr) : nlohmann::json(row.problem)},
                    {"released_folder", row.releasedFolder.empty() ? nlohmann::json(nullptr)
                                                                   : nlohmann::json(row.releasedFolder)},
                    {"differs", row.Differs()},
                    {"cells", cells}});
  }
  return {{"libraries", survey.libraries}, {"differing", survey.Differing()}, {"stations", rows}};
}

std::string Taken() {
  SYSTEMTIME now;
  GetSystemTime(&now);
  char text[64];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u UTC", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute);
  char host[256];
  DWORD size = sizeof host;
  return std::string("Taken ") + text + (GetComputerNameA(host, &size) ? std::string(" on ") + host : "");
}

// The page says it is UTF-8, for any PC to read; folder and computer names come in the
// ANSI code page ("Prüfplatz" would show a replacement character).
std::string Utf8(const std::string& ansi) {
  const int units = MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), nullptr, 0);
  if (units <= 0) return ansi;
  std::wstring wide(size_t(units), L'\0');
  MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), &wide[0], units);
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return ansi;
  std::string utf8(size_t(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, &utf8[0], bytes, nullptr, nullptr);
  return utf8;
}

// The page goes anywhere but into a station folder, which survey only reads.
bool WritePage(const std::string& file, const LineSurvey& survey, Console& console) {
  const std::string folder = FullFolder("", qel::DirectoryPart(file).empty() ? "." : qel::DirectoryPart(file));
  for (const StationRow& row : survey.rows) {
    if (folder.size() >= row.folder.size() && strncasecmp(folder.c_str(), row.folder.c_str(), row.folder.size()) == 0) {
      console.Fault("--html '%s' lies in the station folder '%s', which survey never writes into; name a place "
                    "outside the stations",
                    file.c_str(), row.folder.c_str());
      return false;
    }
  }
  const std::string page = Utf8(SurveyPage(survey, Taken()));
  qel::LockFileFault fault;
  if (!qel::WriteFileWhole(file.c_str(), page.data(), page.size(), qel::IfTargetExists::Replace, &fault)) {
    console.Fault("cannot write the page '%s': %s (%s)", file.c_str(), qel::Describe(fault.step),
                  WindowsErrorText(fault.windowsError).c_str());
    return false;
  }
  console.Line("the page: %s", file.c_str());
  return true;
}

}  // namespace

ExitStatus RunSurvey(const Options& options, Console& console) {
  std::vector<GivenStation> stations;
  for (const std::string& given : options.operands) stations.push_back({given, FullFolder("", given)});
  std::string problem;
  if (!options.stationList.empty() && !ReadStationList(options.stationList, &stations, &problem)) {
    console.Fault("%s", problem.c_str());
    return kExitError;
  }
  if (stations.empty()) {
    console.Fault("no station to survey: name station folders, or a list of them with --stations FILE");
    return kExitError;
  }
  LineSurvey survey;
  survey.libraries.assign(std::begin(kPlatformLibraries), std::end(kPlatformLibraries));
  std::vector<std::string> plugins;
  for (const GivenStation& station : stations) survey.rows.push_back(Survey(station, &plugins));
  std::sort(plugins.begin(), plugins.end(),
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  survey.libraries.insert(survey.libraries.end(), plugins.begin(), plugins.end());
  ExitStatus status = kExitClean;
  for (StationRow& row : survey.rows) {
    if (row.reached && !row.localFolder.empty()) {
      for (const std::string& library : survey.libraries) row.cells.push_back(Cell(row, library));
    }
    if (!row.problem.empty()) status = kExitError;
  }
  survey.PutDifferingFirst();
  if (status == kExitClean && survey.Differing() > 0) status = kExitFindings;

  const std::string text = SurveyText(survey);
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    console.Line("%s", text.substr(start, end - start).c_str());
  }
  console.Line("%u station%s, %d differing from their released folder", unsigned(survey.rows.size()),
               survey.rows.size() == 1 ? "" : "s", survey.Differing());
  if (JsonReport* report = console.Report()) report->Document()["survey"] = SurveyJson(survey);
  if (!options.htmlPage.empty() && !WritePage(options.htmlPage, survey, console)) status = kExitError;
  return status;
}

}  // namespace station
