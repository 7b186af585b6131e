/*
 * Turns text into numbers and a number into text. Both parsers skip white space, take one sign,
 * read the number after it and apply the sign last. Text after the number is ignored, and text
 * without one gives 0, with no error reported.
 */
#include "common/number_text.h"

#include <charconv>
#include <cstdlib>
#include <limits>

namespace morvane {
namespace {

bool isCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::size_t skipSpace(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && isCSpace(text[i])) {
        ++i;
    }
    return i;
}

}  // namespace

Decimal32 parseDecimal32(const std::string& text) {
    std::size_t i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // 2147483648 is in range only with a minus sign, so the digits saturate one higher, at
    // 2147483649, which is out of range with either sign. That keeps the product by 10 within 64
    // bits however many digits follow.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        magnitude = std::min<std::int64_t>(magnitude * 10 + (text[i] - '0'), kLimit + 1);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    Decimal32 result;
    if (value > std::numeric_limits<std::int32_t>::max()) {
        result.value = std::numeric_limits<std::int32_t>::max();
        result.outOfRange = true;
    } else if (value < std::numeric_limits<std::int32_t>::min()) {
        result.value = std::numeric_limits<std::int32_t>::min();
        result.outOfRange = true;
    } else {
        result.value = static_cast<std::int32_t>(value);
    }
    return result;
}

double parseAtof(const std::string& text) {
    std::size_t i = skipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars accepts no leading plus, so it starts after the sign.
    const char* first = text.data() + i;
    const char* last = text.data() + text.size();
    double value = 0.0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // On this error from_chars leaves value unset but still points result.ptr past the matched
    // text.
    if (result.ec == std::errc::result_out_of_range) {
        // Only plain decimals get here, which every strtod reads alike:
        // HUGE_VAL for overflow, 0 or a denormal for underflow.
        value = std::strtod(std::string(first, result.ptr).c_str(), nullptr);
    } else if (result.ec != std::errc{}) {
        return 0.0;
    }
    return negative ? -value : value;
}

std::string formatFixed3(double value) {
    // The largest double has 309 digits before the point; with sign, point and three decimals that
    // is 314 characters, so to_chars cannot run out of room.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
    return std::string(buffer, result.ptr);
}

}  // namespace morvane
