// Rounding half away from zero with saturation at the limits of each integer width.
#include "NumericRounding.h"

#include <cmath>

namespace {

// The limits are compared as doubles, so NaN and the infinities saturate too.
template <typename Result>
Result RoundSaturated(double value, double low, double high) {
  double rounded = value > 0.0 ? std::floor(value + 0.5) : std::ceil(value - 0.5);
  if (rounded < low || std::isnan(rounded)) return static_cast<Result>(low);
  if (rounded > high) return static_cast<Result>(high);
  return static_cast<Result>(rounded);
}

}  // namespace

unsigned char uInt8Round(double value) { return RoundSaturated<unsigned char>(value, 0.0, 255.0); }
char int8Round(double value) { return RoundSaturated<char>(value, -128.0, 127.0); }
unsigned short uInt16Round(double value) {
  return RoundSaturated<unsigned short>(value, 0.0, 65535.0);
}
short int16Round(double value) { return RoundSaturated<short>(value, -32768.0, 32767.0); }
unsigned long uInt32Round(double value) {
  return RoundSaturated<unsigned long>(value, 0.0, 4294967295.0);
}
long int32Round(double value) { return RoundSaturated<long>(value, -2147483648.0, 2147483647.0); }
