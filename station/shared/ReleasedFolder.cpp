#include "ReleasedFolder.h"

#include <windows.h>

#include <algorithm>
#include <ctime>

#include "LockFile.h"
#include "VersionComparison.h"
#include "WholeFile.h"
#include "WindowsError.h"
#include "WindowsHandles.h"

namespace station {
namespace {

constexpr char kLogName[] = "releases.log";
constexpr char kLogHeader[] = "# time (UTC)\tkind\tversion\treplaced\tkept as\tuser\thost\r\n";
constexpr char kUnversioned[] = "unversioned";

std::string Fault(const std::string& what, const std::string& path, unsigned long code) {
  return what + " '" + path + "' (" + WindowsErrorText(code) + ")";
}

// Makes folder (its parent exists); there already is fine.
bool MakeFolder(const std::string& folder, std::string* problem) {
  if (CreateDirectoryA(folder.c_str(), nullptr)) return true;
  const DWORD code = GetLastError();
  const DWORD there = GetFileAttributesA(folder.c_str());
  if (there != INVALID_FILE_ATTRIBUTES && (there & FILE_ATTRIBUTE_DIRECTORY) != 0) return true;
  *problem = there != INVALID_FILE_ATTRIBUTES
                 ? "cannot make the history folder '" + folder + "': a file of that name is in the way"
                 : Fault("cannot make the history folder", folder, code);
  return false;
}

bool SameBytes(const std::string& a, const std::string& b) {
  std::vector<unsigned char> x, y;
  return ReadWholeFile(a, &x) && ReadWholeFile(b, &y) && x == y;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
    fields.push_back(line.substr(start, tab - start));
  }
  fields.push_back(line.substr(start));
  return fields;
}

// The version a folder name stands for: "1.2.0.0 (2)" is a second copy of 1.2.0.0.
std::string VersionOfFolder(const std::string& folder) { return folder.substr(0, folder.find(' ')); }

// A field may hold no tab or line break of its own.
std::string Plain(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

}  // namespace

ReleaseRecord NewRecord(const std::string& kind, const std::string& version, const std::string& replaced,
                        const std::string& keptAs) {
  ReleaseRecord record{"", kind, version, replaced, keptAs, "", ""};
  SYSTEMTIME now;
  GetSystemTime(&now);
  char time[32];
  std::snprintf(time, sizeof time, "%04u-%02u-%02u %02u:%02u:%02u", now.wYear, now.wMonth, now.wDay, now.wHour,
                now.wMinute, now.wSecond);
  record.time = time;
  char name[256];
  DWORD size = sizeof name;
  record.user = GetUserNameA(name, &size) ? name : "(unknown user)";
  size = sizeof name;
  record.host = GetComputerNameA(name, &size) ? name : "(unknown computer)";
  return record;
}

ReleasedFolder::ReleasedFolder(const std::string& path) : path_(path) {
  if (!path_.empty() && path_.back() != '\\' && path_.back() != '/') path_ += '\\';
}

std::vector<std::string> ReleasedFolder::KeptVersions(const std::string& name) const {
  std::vector<std::string> folders;
  WIN32_FIND_DATAA entry;
  const qel::UniqueFind search(FindFirstFileA((HistoryOf(name) + "*").c_str(), &entry));
  if (!search) return folders;
  do {
    const std::string folder = entry.cFileName;
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || folder == "." || folder == "..") continue;
    const DWORD copy = GetFileAttributesA(Kept(name, folder).c_str());
    if (copy != INVALID_FILE_ATTRIBUTES && (copy & FILE_ATTRIBUTE_DIRECTORY) == 0) folders.push_back(folder);
  } while (FindNextFileA(search.get(), &entry));
  std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
    if ((a == kUnversioned) != (b == kUnversioned)) return a == kUnversioned;
    const int order = CompareVersions(VersionOfFolder(a), VersionOfFolder(b));
    return order != 0 ? order < 0 : a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return folders;
}

bool ReleasedFolder::Records(const std::string& name, std::vector<ReleaseRecord>* records,
                             std::string* problem) const {
  records->clear();
  const std::string log = HistoryOf(name) + kLogName;
  if (GetFileAttributesA(log.c_str()) == INVALID_FILE_ATTRIBUTES) return true;
  std::vector<unsigned char> bytes;
  if (!ReadWholeFile(log, &bytes)) {
    *problem = "cannot read the release log '" + log + "'";
    return false;
  }
  const std::string text(bytes.begin(), bytes.end());
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> fields = Fields(line);
    if (fields.size() != 7) continue;  // a line someone wrote by hand is not ours to read
    records->push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5], fields[6]});
  }
  return true;
}

bool ReleasedFolder::KeepReleased(const std::string& name, const std::string& version, std::string* versionFolder,
                                  std::string* problem) const {
  if (!MakeFolder(path_ + "history\\", problem) || !MakeFolder(HistoryOf(name), problem)) return false;
  const std::string base = version.empty() ? kUnversioned : version;
  for (int copy = 1;; ++copy) {
    const std::string folder = copy == 1 ? base : base + " (" + std::to_string(copy) + ")";
    if (!MakeFolder(HistoryOf(name) + folder + "\\", problem)) return false;
    const std::string kept = Kept(name, folder);
    qel::LockFileFault fault;
    if (qel::CopyFileWhole(Released(name).c_str(), kept.c_str(), qel::IfTargetExists::Keep, &fault)) {
      *versionFolder = folder;
      return true;
    }
    const bool there = fault.step == qel::LockFileFault::Step::Rename &&
                       (fault.windowsError == ERROR_ALREADY_EXISTS || fault.windowsError == ERROR_FILE_EXISTS);
    if (!there) {
      *problem = "cannot keep the released copy '" + Released(name) + "' as '" + kept + "': " +
                 qel::Describe(fault.step) + " (" + WindowsErrorText(fault.windowsError) + ")";
      return false;
    }
    if (SameBytes(Released(name), kept)) {
      *versionFolder = folder;
      return true;
    }
  }
}

bool ReleasedFolder::Log(const std::string& name, const std::vector<ReleaseRecord>& records,
                         std::string* problem) const {
  const std::string log = HistoryOf(name) + kLogName;
  std::vector<unsigned char> bytes;
  if (GetFileAttributesA(log.c_str()) != INVALID_FILE_ATTRIBUTES && !ReadWholeFile(log, &bytes)) {
    *problem = "cannot read the release log '" + log + "'";
    return false;
  }
  if (!MakeFolder(path_ + "history\\", problem) || !MakeFolder(HistoryOf(name), problem)) return false;
  std::string text = bytes.empty() ? kLogHeader : std::string(bytes.begin(), bytes.end());
  for (const ReleaseRecord& record : records) {
    text += Plain(record.time) + "\t" + Plain(record.kind) + "\t" + Plain(record.version) + "\t" +
            Plain(record.replaced) + "\t" + Plain(record.keptAs) + "\t" + Plain(record.user) + "\t" +
            Plain(record.host) + "\r\n";
  }
  qel::LockFileFault fault;
  if (!qel::WriteFileWhole(log.c_str(), text.data(), text.size(), qel::IfTargetExists::Replace, &fault)) {
    *problem = "cannot write the release log '" + log + "': " + qel::Describe(fault.step) + " (" +
               WindowsErrorText(fault.windowsError) + ")";
    return false;
  }
  return true;
}

}  // namespace station
