#include "ScratchFolder.h"

#include <windows.h>
#include <shellapi.h>

namespace station {

ScratchFolder::ScratchFolder(const std::string& prefix) {
  char temp[MAX_PATH];
  const DWORD length = GetTempPathA(MAX_PATH, temp);
  if (length == 0 || length >= MAX_PATH) return;
  for (unsigned attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    std::string candidate =
        std::string(temp) + prefix + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt) + "\\";
    if (CreateDirectoryA(candidate.c_str(), nullptr)) path_ = candidate;
  }
}

ScratchFolder::~ScratchFolder() {
  if (path_.empty()) return;
  std::string from = path_.substr(0, path_.size() - 1);
  from.push_back('\0');  // the shell wants a list ended by two NULs
  SHFILEOPSTRUCTA remove{};
  remove.wFunc = FO_DELETE;
  remove.pFrom = from.c_str();
  remove.fFlags = FOF_NO_UI;
  SHFileOperationA(&remove);
}

}  // namespace station
