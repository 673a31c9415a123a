// ResourceFile.h - the station's configured paths, read from "qel_dev.rsc" on first use.
#pragma once

#include "ErrorCluster.h"
#include "QelDevApi.h"
#include "TString.h"

// Reads the file again from the defaults; error must not be null.
QEL_DEV_API void ReloadCommonDllResourceFile(ErrorCluster* error);

// One accessor per key of ConfigurationKeys.def, named in its Accessor column
// (TString ReleasedDllPath(ErrorCluster* error), ...). Each accepts a null error (then
// nothing is reported). A value that was not read is "<Unknown>" and is reported as
// error 15 with the accessor's own message. MenuPath without a value of its own falls
// back to the directory of the revision check file.
#define QEL_DEV_CONFIGURATION_KEY(key, stringId, presence, kind, accessor, defaultValue, unread) \
  QEL_DEV_API TString accessor(ErrorCluster* error);
#include "ConfigurationKeys.def"
