// FileUtilities.h - paths, existence tests, directory creation and the error-aware pause.
#pragma once

#include "ErrorCluster.h"
#include "QelDevApi.h"
#include "TString.h"

// The executable's directory with its trailing backslash.
QEL_DEV_API TString LabVIEW_FilePath();
// File name and extension, without drive and directory.
QEL_DEV_API TString RemovePathFromFileName(const TString& path);
// Drive and directory with the trailing separator, without file name and extension.
QEL_DEV_API TString RemoveFileNameFromPath(const TString& path);
// A directory search for path (a file, a directory, or a wildcard pattern) finds something.
QEL_DEV_API bool DoesFileExists(const TString& path);
// qel_dev's own module path, or only its file name with extension.
QEL_DEV_API TString CommonDLL_FileName(bool fullPath);
// Creates path and its missing parents, top down; error 7 when that is not possible.
QEL_DEV_API void CreateDirectoryTree(ErrorCluster* error, TString path);
// Suspends the thread for milliseconds, unless error already holds an error.
QEL_DEV_API void Sleep(ErrorCluster* error, unsigned long milliseconds);
