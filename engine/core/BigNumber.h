// BigNumber: a 32-bit mantissa scaled by a power of ten, saved as "mantissa|exponent" text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Value = mantissa x 10^(exponent - 5). The all-zero value is 0. Values made by setDouble keep
// |mantissa| below 1000000000 and exponent >= 0; the storage text keeps at most five
// significant digits (toString reduces the mantissa to at most 10000 in magnitude).
//
// Texts are parsed and printed independently of the locale.
struct BigNumber {
    int32_t mantissa = 0;
    int32_t exponent = 0;

    BigNumber() = default;
    BigNumber(int32_t mantissaValue, int32_t exponentValue)
        : mantissa(mantissaValue)
        , exponent(exponentValue)
    {
    }

    static BigNumber fromDouble(double x)
    {
        BigNumber result;
        result.setDouble(x);
        return result;
    }
    static BigNumber fromString(std::string_view text)
    {
        BigNumber result;
        result.parse(text);
        return result;
    }

    // Infinity and NaN become +-1.79e308; magnitudes below 0.00001 become 0.
    void setDouble(double x);
    // Storage text, e.g. mantissa 123450000, exponent 0 gives "1234|5".
    std::string toString() const;
    // Reverse of toString; a text without "|" is read as a plain decimal number. A mantissa
    // text too large for 32 bits is scaled down (the exponent grows); an exponent beyond 32
    // bits saturates; an exponent text that is not a decimal integer gives 0 (logged).
    void parse(std::string_view text);
    // Readable text "%.5f x 10^%lld", e.g. "1234.50000 x 10^0".
    std::string toDisplayString() const;

    friend bool operator==(const BigNumber& a, const BigNumber& b) = default;
};

// The order of ordered indexes and sorts: negative mantissas before the others (a zero
// mantissa counts as non-negative), then by exponent (larger first among negatives), then by
// mantissa. It compares representations, not values: (1, 6) and (10, 5) are distinct.
bool operator<(const BigNumber& x, const BigNumber& y);
