// ResourceFile.h - the station's configured paths, read from "qel_dev.rsc" on first use.
#pragma once

#include "ErrorCluster.h"
#include "QelDevApi.h"
#include "TString.h"

// Reads the file again from the defaults; error must not be null.
QEL_DEV_API void ReloadCommonDllResourceFile(ErrorCluster* error);

// Each accepts a null error (then nothing is reported). A value that was not read is
// "<Unknown>" and is reported as error 15 with the accessor's own message.
QEL_DEV_API TString ReleasedDllPath(ErrorCluster* error);
QEL_DEV_API TString FirmwarePath(ErrorCluster* error);
QEL_DEV_API TString ProfilePath(ErrorCluster* error);
QEL_DEV_API TString ControllerListFile(ErrorCluster* error);
QEL_DEV_API TString RevisionCheckFile(ErrorCluster* error);
QEL_DEV_API TString LocalDllPath(ErrorCluster* error);
// Falls back to the directory of the revision check file.
QEL_DEV_API TString MenuPath(ErrorCluster* error);
