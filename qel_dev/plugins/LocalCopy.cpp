// The local copy through the one writer of whole files, and the check that a file is a
// whole module image.
#include "plugins/LocalCopy.h"

#include <windows.h>

#include <utility>
#include <vector>

#include "LockFile.h"
#include "PeFile.h"
#include "WindowsHandles.h"

namespace {

// The headers and the section table of every module the station runs lie well inside this.
constexpr DWORD HeaderBytes = 64 * 1024;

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
  return qel::CopyFileWhole(released.CStr(), local.CStr());
}
