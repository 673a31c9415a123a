// File names, directory tests and creation, qel_dev's own path, the error-aware pause.
#include "FileUtilities.h"

#include <windows.h>

#include <cstring>
#include <vector>

#include "ErrorCodes.h"
#include "ModulePath.h"
#include "PathParts.h"
#include "WindowsHandles.h"
#include "lifetime/ModuleHandle.h"

namespace {

// Splits paths at the end of their directory part, tests what exists on disk and creates missing
// folders. The executable's folder and the library's own name come from the loader through
// ModuleFileName.
unsigned int DirectoryEnd(const char* path) { return static_cast<unsigned int>(qel::DirectoryEnd(path)); }

bool HasDirectoryPart(const char* path) {
  // A drive prefix alone is no directory part: for a path starting "C:" the end must lie beyond 2.
  unsigned int driveLength = (path[0] != '\0' && path[1] == ':') ? 2 : 0;
  return DirectoryEnd(path) > driveLength;
}

TString WithoutTrailingSeparators(const TString& path) {
  unsigned int length = static_cast<unsigned int>(std::strlen(path.CStr()));
  while (length > 0 && qel::IsPathSeparator(path.CStr()[length - 1])) --length;
  return TString(path.CStr(), length);
}

// The pattern looks inside the directory, so a plain file of that name does not count.
bool DirectoryExists(const TString& directory) { return DoesFileExists(directory + "\\*.*"); }

}  // namespace

TString LabVIEW_FilePath() { return RemoveFileNameFromPath(TString(qel::ModulePath(nullptr).c_str())); }

TString RemovePathFromFileName(const TString& path) {
  const char* text = path.CStr();
  return TString(text + DirectoryEnd(text));
}

TString RemoveFileNameFromPath(const TString& path) {
  const char* text = path.CStr();
  return TString(text, DirectoryEnd(text));
}

// Wildcards work and directories match too, but a path ending in a backslash finds nothing.
bool DoesFileExists(const TString& path) {
  WIN32_FIND_DATAA found;
  return bool(qel::UniqueFind(FindFirstFileA(path.CStr(), &found)));
}

TString CommonDLL_FileName(bool fullPath) {
  TString path(qel::ModulePath(ModuleHandle).c_str());
  return fullPath ? path : RemovePathFromFileName(path);
}

void CreateDirectoryTree(ErrorCluster* error, TString path) {
  // Walk up to the first existing ancestor, then create the missing levels top down.
  std::vector<TString> missing;
  TString level = WithoutTrailingSeparators(path);
  while (!DirectoryExists(level)) {
    TString parent = RemoveFileNameFromPath(level);
    // Nothing is left to climb to: a bare name, a drive or a server name. No directory has been
    // created yet at this point.
    if (level.IsEmpty() || !HasDirectoryPart(level.CStr()) || parent == TString("\\\\")) {
      error->SetError(ErrorCodes::CannotOpen, "Error Unable to create directory tree");
      return;
    }
    missing.push_back(level);
    level = WithoutTrailingSeparators(parent);
  }
  // With only C:\a present, C:\a\b\c collects C:\a\b\c and then C:\a\b; going backwards creates
  // each parent before its child.
  for (auto directory = missing.rbegin(); directory != missing.rend(); ++directory) {
    // Stops after the first failed level, and creates nothing if the cluster came in with an
    // error.
    if (error->Status()) return;
    if (!CreateDirectoryA(directory->CStr(), nullptr)) {
      error->SetError(ErrorCodes::CannotOpen, "Error Unable to create directory tree");
    }
  }
}

void Sleep(ErrorCluster* error, unsigned long milliseconds) {
  if (!error->Status()) ::Sleep(milliseconds);
}
