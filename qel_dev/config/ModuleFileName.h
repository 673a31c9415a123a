// ModuleFileName.h - the full file name of a loaded module, never cut.
#pragma once

#include "TString.h"

// The path from which module was loaded (null: the process's executable). The buffer grows
// until the name fits, so a path past the 260-character limit comes back whole; the result
// is empty when the platform cannot name the module, never a cut path.
TString ModuleFileName(void* module);
