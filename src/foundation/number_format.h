#pragma once
// The number formats the game shows: "F0", "F1", "F2" (fixed decimals) and "00", "000" (zero-padded
// integers). Rounding is half away from zero on the exact binary value, so 0.125 shows as "0.13" with two
// decimals while 0.145 (stored just below) shows as "0.14".

#include <string>

namespace nm {

// value with `decimals` digits after the point (0 to 20; others are clamped). A result that rounds to
// zero carries no minus sign; NaN reads "NaN" and infinities "Infinity" and "-Infinity".
std::string formatFixed(double value, int decimals);

// value in plain decimal, zero-padded to at least `width` digits; the minus sign comes before the zeros.
std::string formatPadded(int value, int width);

}  // namespace nm
