// VersionCheck.h - the version check of the loaded controller library.
#pragma once

#include "ErrorCluster.h"
#include "TString.h"

// The loaded controller library against its released copy; error 15 when none is loaded.
TString VerifyControllerDllVersion(ErrorCluster* error);
