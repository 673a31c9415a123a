// The local copy written beside its target and moved into place, and the check that a
// file is a whole module image.
#include "plugins/LocalCopy.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "FileUtilities.h"
#include "PeFile.h"
#include "WindowsHandles.h"

namespace {

// The headers and the section table of every module the station runs lie well inside this.
constexpr DWORD HeaderBytes = 64 * 1024;

// "<folder>qelXXXX.tmp" must fit: the system's own limit for the folder of such a name.
constexpr size_t LongestTempFolder = MAX_PATH - 14;

}  // namespace

bool IsCompleteModuleImage(const TString& path) {
  qel::UniqueFile file(CreateFileA(path.CStr(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size = {};
  if (!file || !GetFileSizeEx(file.get(), &size)) return false;
  std::vector<unsigned char> head(size.QuadPart < HeaderBytes ? size_t(size.QuadPart) : HeaderBytes);
  DWORD got = 0;
  if (!head.empty() &&
      (!ReadFile(file.get(), head.data(), DWORD(head.size()), &got, nullptr) || got != head.size())) {
    return false;
  }
  PeFile image(std::move(head));
  return image.fault() == PeFile::Fault::None &&
         image.SectionDataEnd() <= uint64_t(size.QuadPart);
}

bool ReplaceLocalCopy(const TString& released, const TString& local) {
  TString folder = RemoveFileNameFromPath(local);
  if (folder.Length() > LongestTempFolder) return false;
  char temporary[MAX_PATH + 1] = "";
  // Unique number 0: the system makes the file, so no other process can take the name.
  if (GetTempFileNameA(folder.CStr(), "qel", 0, temporary) == 0) return false;
  temporary[MAX_PATH] = '\0';
  bool placed = CopyFileA(released.CStr(), temporary, FALSE) &&
                MoveFileExA(temporary, local.CStr(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!placed) DeleteFileA(temporary);
  return placed;
}
