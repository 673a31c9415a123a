// MakeTempFileName: the temporary folder and a unique file in it, both from the system.
#include "TempFileName.h"

#include <windows.h>

namespace {

// The system's own limit for the folder of a name it makes.
constexpr DWORD MaxTempFolder = MAX_PATH - 14;

}  // namespace

TString MakeTempFileName() {
  char folder[MAX_PATH + 1];
  DWORD length = GetTempPathA(MAX_PATH, folder);
  // A folder too long for the buffer is not written into it at all.
  if (length == 0 || length >= MAX_PATH) return TString();
  // "HWTxxxx.tmp" behind a longer folder does not fit: the system then hands back a
  // name without its end (or crashes) and leaves a stray file. Not asked at all.
  if (length > MaxTempFolder) return TString();
  char path[MAX_PATH + 1] = "";
  if (GetTempFileNameA(folder, "HWT", 0, path) == 0) return TString();
  path[MAX_PATH] = '\0';
  return TString(path);
}
