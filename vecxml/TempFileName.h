// TempFileName.h - a new, empty, uniquely named file in the system's temporary folder.
#pragma once

#include "TString.h"

// The file "HWTxxxx.tmp" made by the system (prefix "HWT", a number of its choosing) and
// its full path; an empty path when the folder is unknown or no file can be made there.
TString MakeTempFileName();
