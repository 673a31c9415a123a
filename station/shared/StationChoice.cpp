#include "StationChoice.h"

#include <windows.h>

#include "ModulePath.h"
#include "ResourceFileSearch.h"
#include "qel_dev.h"

namespace station {

std::string FullPath(const std::string& path) {
  std::string full(MAX_PATH, '\0');
  // Too small a buffer gets the size it needs, with its terminating NUL.
  for (;;) {
    const DWORD length = GetFullPathNameA(path.c_str(), DWORD(full.size()), &full[0], nullptr);
    if (length == 0) return path;
    if (length < full.size()) return full.substr(0, length);
    full.assign(length, '\0');
  }
}

std::string FullFolder(const std::string& path) {
  std::string folder = FullPath(path);
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
  return folder;
}

namespace {

bool IsStation(const std::string& folder) {
  return IsFile(folder + qel::kLibraryFileName) && IsFile(folder + qel::kResourceFileName);
}

}  // namespace

bool IsFolder(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::string ProgramFolder() {
  std::string program = qel::ModulePath(nullptr);
  return program.substr(0, program.find_last_of('\\') + 1);
}

bool ChooseStation(const std::string& given, StationChoice* choice, std::string* problem) {
  if (!given.empty()) {
    choice->folder = FullFolder(given);
    choice->why = "--station";
    if (!IsFolder(choice->folder)) {
      *problem = "--station '" + given + "': no such folder; 'qelstation init " + given + "' makes a station there";
      return false;
    }
    if (!IsFile(choice->folder + qel::kLibraryFileName)) {
      *problem = "--station '" + given + "': '" + choice->folder +
                 "qel_dev.dll' is missing; a station folder holds its own copy (qelstation init puts one there)";
      return false;
    }
    return true;
  }
  const std::string current = FullFolder(".");
  if (IsStation(current)) {
    *choice = {current, kChosenByCurrentFolder};
  } else {
    *choice = {ProgramFolder(), "this program's folder"};
  }
  return true;
}

bool LoadStationLibrary(const StationChoice& choice, std::string* problem) {
  const std::string library = choice.folder + qel::kLibraryFileName;
  const std::string program = ProgramFolder();
  // qel_dev reads the first file of its search that exists: one beside this program
  // would win over the station's.
  for (const qel::ResourceFileCandidate& candidate : qel::ResourceFileCandidates(program, choice.folder)) {
    if (!IsFile(candidate.path)) continue;
    if (candidate.place == qel::ResourceFilePlace::BesideProgram && choice.folder != program) {
      *problem = "qel_dev reads '" + candidate.path + "' beside this program before the station's '" +
                 choice.folder + qel::kResourceFileName + "'; run the station's own copy of the tool, '" +
                 choice.folder + "qelstation.exe', or remove the file beside this program";
      return false;
    }
    break;
  }
  HMODULE loaded = GetModuleHandleA(qel::kLibraryFileName);
  if (loaded != nullptr) {
    if (lstrcmpiA(qel::ModulePath(loaded).c_str(), library.c_str()) == 0) return true;
    *problem = "this program already uses '" + qel::ModulePath(loaded) + "', not the station's '" + library + "'";
    return false;
  }
  if (LoadLibraryExA(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH) == nullptr) {
    *problem = "cannot load '" + library + "' (Windows error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  return true;
}

std::string FileVersionOf(const std::string& path) {
  TUInt16Array fileVersion, productVersion;
  unsigned long flags = 0;
  if (!ReadFileVersionInformation(path.c_str(), &fileVersion, &productVersion, &flags)) return "";
  std::string text;
  for (int i = 0; i < fileVersion.GetSize() && i < 4; ++i) {
    text += (i > 0 ? "." : "") + std::to_string(fileVersion[i]);
  }
  return text;
}

}  // namespace station
