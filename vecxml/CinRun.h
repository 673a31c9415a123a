// CinRun.h - the module's run routine: LabVIEW's handles in, the XML file out.
#pragma once

#include "LVTypes.h"

// Writes every combination of values (one row of values per vector) into the file at
// path as an XML document, showing row order[j] at position j under names[j] and
// ending each combination with trailer. An empty path asks for a new temporary file,
// whose path is written back into the path handle. Does nothing and returns 0 when
// errorIO comes in with an error. Otherwise errorIO gets the outcome (code 42 for the
// file; code 1, with nothing written, for an order that does not name a row for every
// position; code 2 "Not enough memory to write the XML file", with no file made or
// replaced, when an allocation fails) and the result is 0 or the code of a failed LabVIEW memory-manager call.
// When writing the path back fails, the file is still written but errorIO stays as it
// came in.
MgErr CINRun(LV_ErrorCluster* errorIO, LStr** path, LV_stringArray** names,
             LV_stringArrayArray** values, LV_int32Array** order, LStr** trailer);
