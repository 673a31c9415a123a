// Figures.h - the benchmark's figures, each printed as one line of the table.
#pragma once

#include "Harness.h"

// Handle -> value -> SetLV_* into a second handle, for TFloat64Array (fixed and varying
// sizes), TString and TStringArray, and a TStringArray made from C texts.
void TransferFigures(Table& table);
// Appends one element at a time, and Format into a new string.
void AppendFigures(Table& table);
