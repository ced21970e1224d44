// Float-to-integer conversions that never invoke undefined behaviour: truncation toward zero,
// saturating at the integer type's limits, NaN giving 0.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// `value` truncated toward zero into I; beyond I's range it saturates, NaN gives 0.
template <typename I> I saturatingTruncate(double value)
{
    static_assert(std::numeric_limits<I>::is_integer && std::numeric_limits<I>::is_signed);
    if (std::isnan(value)) {
        return 0;
    }
    constexpr double low = static_cast<double>(std::numeric_limits<I>::min());
    // 2^(bits-1): the first value past the range, exact in a double.
    constexpr double high = -low;
    if (value <= low) {
        return std::numeric_limits<I>::min();
    }
    if (value >= high) {
        return std::numeric_limits<I>::max();
    }
    return static_cast<I>(value);
}

// The 32-bit form that values read from documents and tween fields use.
inline std::int32_t saturatingTruncate(float value)
{
    return saturatingTruncate<std::int32_t>(static_cast<double>(value));
}
