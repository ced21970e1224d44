#include "engine/core/BigNumber.h"

#include "engine/core/Log.h"
#include "engine/core/StringUtils.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr double kLargest = 1.79e308;

// A whole text that is a decimal integer (optional white space and sign first), as 64 bits
// saturated; false when the text is not such an integer.
bool wholeDecimalInteger(std::string_view text, int64_t& out)
{
    size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) {
        ++at;
    }
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    if (at >= text.size()) {
        return false;
    }
    int64_t value = 0;
    for (; at < text.size(); ++at) {
        char c = text[at];
        if (c < '0' || c > '9') {
            return false;
        }
        if (value < std::numeric_limits<int64_t>::max() / 10) {
            value = value * 10 + (c - '0');
        } else {
            value = std::numeric_limits<int64_t>::max();
        }
    }
    out = negative ? -value : value;
    return true;
}

double replaceNonFinite(double x)
{
    if (std::isnan(x) || x == std::numeric_limits<double>::infinity()) {
        return kLargest;
    }
    if (x == -std::numeric_limits<double>::infinity()) {
        return -kLargest;
    }
    return x;
}

std::string fixed5(double value)
{
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, 5);
    return std::string(buffer, result.ptr);
}

} // namespace

void BigNumber::setDouble(double x)
{
    x = replaceNonFinite(x);
    double magnitude = std::fabs(x);
    if (magnitude < 0.00001) {
        mantissa = 0;
        exponent = 0;
        return;
    }
    int32_t e = 0;
    if (magnitude < 1e14) {
        magnitude *= 100000.0;
    } else {
        e = 5;
    }
    while (magnitude >= 1000000000.0) {
        magnitude *= 0.1;
        ++e;
    }
    auto truncated = static_cast<int32_t>(magnitude);
    mantissa = x < 0 ? -truncated : truncated;
    exponent = e;
}

std::string BigNumber::toString() const
{
    double m = mantissa;
    int64_t e = exponent;
    while (std::fabs(m) > 10000.0) {
        m /= 10.0;
        ++e;
    }
    std::string text = std::to_string(static_cast<int64_t>(m));
    text += '|';
    text += std::to_string(e);
    return text;
}

void BigNumber::parse(std::string_view text)
{
    size_t bar = text.find('|');
    if (bar == std::string_view::npos) {
        setDouble(parseDouble(text));
        return;
    }
    double m = replaceNonFinite(parseDouble(text.substr(0, bar)));
    int64_t e = 0;
    if (!wholeDecimalInteger(text.substr(bar + 1), e)) {
        std::string_view shown = text.substr(0, 64);
        logMessage("BigNumber::parse - The exponent of \"%.*s\" is not a decimal integer",
            static_cast<int>(shown.size()), shown.data());
        mantissa = 0;
        exponent = 0;
        return;
    }
    // An exponent beyond 32 bits saturates: wrapping would turn a huge value into a tiny one.
    e = std::clamp<int64_t>(e, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    if (m == 0.0) {
        // What the scaling loop below ends with for a zero mantissa, without its up to 2^31 steps.
        e = std::min<int64_t>(e, 0);
    }
    while (std::fabs(m) < 100000000.0 && e >= 1) {
        m *= 10.0;
        --e;
    }
    // A mantissa text of more than nine integer digits would not fit 32 bits: scale it down.
    while (std::fabs(m) >= 1000000000.0 && e < std::numeric_limits<int32_t>::max()) {
        m /= 10.0;
        ++e;
    }
    if (std::fabs(m) >= 2147483647.0) {
        m = m < 0 ? -2147483647.0 : 2147483647.0;
    }
    mantissa = static_cast<int32_t>(m);
    exponent = static_cast<int32_t>(e);
}

bool operator<(const BigNumber& x, const BigNumber& y)
{
    // A zero mantissa counts with the non-negative values, so the order stays strict and
    // transitive (an ordered index relies on it).
    const bool xNegative = x.mantissa < 0;
    const bool yNegative = y.mantissa < 0;
    if (xNegative != yNegative) {
        return xNegative;
    }
    if (x.exponent == y.exponent) {
        return x.mantissa < y.mantissa;
    }
    return xNegative ? x.exponent > y.exponent : x.exponent < y.exponent;
}

std::string BigNumber::toDisplayString() const
{
    if (exponent > 4) {
        return fixed5(static_cast<double>(mantissa)) + " x 10^" + std::to_string(static_cast<int64_t>(exponent) - 5);
    }
    double value = static_cast<double>(mantissa) / std::pow(10.0, 5.0 - static_cast<double>(exponent));
    return fixed5(value) + " x 10^0";
}
