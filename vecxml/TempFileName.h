// TempFileName.h - a new, empty, uniquely named file in the system's temporary folder.
#pragma once

#include "TString.h"

// The file "HWTxxxx.tmp" made by the system (prefix "HWT", a number of its choosing) and
// its full path; an empty path, with no file made, when the folder is unknown, too long
// for such a name (more than MAX_PATH - 14 characters) or no file can be made there.
TString MakeTempFileName();
