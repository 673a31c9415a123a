// ModuleFileName.h - the path of a loaded module, as the platform reports it.
#pragma once

#include "TString.h"

// The path of module (null: the executable), read through a buffer of the platform's
// path limit; a longer path is cut to what fits.
TString ModuleFileName(void* module);
