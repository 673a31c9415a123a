// NumericRounding.h - doubles rounded half away from zero, saturated at each width.
#pragma once

#include "QelDevApi.h"

// NaN gives the lowest value of the range, +inf the highest, -inf the lowest.
QEL_DEV_API unsigned char uInt8Round(double value);
QEL_DEV_API char int8Round(double value);
QEL_DEV_API unsigned short uInt16Round(double value);
QEL_DEV_API short int16Round(double value);
QEL_DEV_API unsigned long uInt32Round(double value);
QEL_DEV_API long int32Round(double value);
