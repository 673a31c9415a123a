// qel_dev.h - everything qel_dev.dll exports, for LabVIEW-called modules and plug-ins.
#pragma once

#include "AddressCache.h"
#include "ErrorCluster.h"
#include "FileUtilities.h"
#include "LVMemoryManager.h"
#include "LVTypes.h"
#include "NumericRounding.h"
#include "ResourceFile.h"
#include "ResourceLock.h"
#include "StateCache.h"
#include "TArray.h"
#include "TArrayArray.h"
#include "TString.h"
#include "TStringArray.h"
