// MakeTempFileName: the temporary folder and a unique file in it, both from the system.
#include "TempFileName.h"

#include <windows.h>

TString MakeTempFileName() {
  char folder[MAX_PATH + 1];
  DWORD length = GetTempPathA(MAX_PATH, folder);
  // A folder too long for the buffer is not written into it at all.
  if (length == 0 || length >= MAX_PATH) return TString();
  char path[MAX_PATH + 1];
  if (GetTempFileNameA(folder, "HWT", 0, path) == 0) return TString();
  return TString(path);
}
