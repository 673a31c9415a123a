// VersionCheck.h - the version check of the loaded controller library.
#pragma once

#include "ErrorCluster.h"
#include "TString.h"

// The loaded controller library against its released copy; error 15 when none is loaded.
TString VerifyControllerDllVersion(ErrorCluster* error);

// What making sure of a library's local copy before its use found.
enum class LocalCopy { Present, Copied, Repaired };
// Copies file from the released folder when its local copy is missing (with the errors of
// UpdateLocalDLL), or when the local copy is no whole module image (a copy cut short)
// and the released copy is valid: Repaired. A whole module is left as it is.
LocalCopy EnsureLocalCopy(ErrorCluster* error, const TString& file);
// The line a result begins with when EnsureLocalCopy repaired file's local copy.
TString RepairNote(LocalCopy outcome, const TString& file);
