#pragma once

#include <cstdint>
#include <string>

namespace morvane {

// A decimal as strtol reads it with base 10 into a 32-bit long: leading white
// space, one optional sign, digits up to the first other character; no
// digits give 0; beyond the 32-bit range the nearest bound, with outOfRange
// set (where strtol sets errno to ERANGE).
struct Decimal32 {
    std::int32_t value = 0;
    bool outOfRange = false;
};
Decimal32 parseDecimal32(const std::string& text);

// A number as atof reads it in the "C" locale: leading white space, the
// longest prefix that is a decimal number with optional sign, full stop and
// exponent (or inf, infinity, nan), else 0. The same under every C runtime.
double parseAtof(const std::string& text);

// Fixed notation with three decimals and a full stop, as "%.3f" in "C".
std::string formatFixed3(double value);

}  // namespace morvane
