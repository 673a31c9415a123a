// LibraryVersions.h - version resources of the station's libraries, their checks against
// the released copies, and the local update.
//
// The checks compare file versions only. A finding is a warning (1 to 4, the status stays
// false) with a short message in the cluster and a long text beginning "Warning!!!" as
// the result; an unreadable local copy is error 15. Only the first finding is reported.
#pragma once

#include "ErrorCluster.h"
#include "QelDevApi.h"
#include "TArray.h"
#include "TString.h"

// The file's fixed versions (major, minor, build, revision) and file flags (pre-release
// 2, private build 8, special build 32). Each output is written when not null, also when
// the file has no readable version resource (a damaged one reads as none): then four zeros
// and 0, and the result false.
QEL_DEV_API bool ReadFileVersionInformation(const char* fileName, TUInt16Array* fileVersion,
                                            TUInt16Array* productVersion, unsigned long* flags);
// qel_dev's line, the loaded controller's and device-specific library's lines each
// followed by the library's own text as written, then the configuration summary.
QEL_DEV_API TString FormattedVersionInfo(ErrorCluster* error);

// qel_dev as loaded against the released "qel_dev.dll".
QEL_DEV_API TString VerifyCommonDeviceDllVersion(ErrorCluster* error);
// Copies the device-specific library of the entry into the local folder when only the
// released copy exists, or when the local copy is no whole module image and the released
// one is valid (the result then begins with a line saying so), then compares the two.
QEL_DEV_API TString VerifyDeviceSpecificDllVersion(ErrorCluster* error, TString name);
// Copies the released copy of the entry's library over the local one, read-only or not,
// after unloading that library when it is loaded; reloads nothing. The copy is written
// beside the local one and moved into its place in one step: a failed copy leaves the
// old local copy (or none). Error 14 and no change when the library's own entry point
// is running.
QEL_DEV_API void UpdateLocalDLL(ErrorCluster* error, TString name);
