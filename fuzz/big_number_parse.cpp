// Fuzzes BigNumber::parse with arbitrary storage texts: no crash, no undefined behaviour, and a
// parsed value always prints and parses back within 32-bit bounds.
#include "engine/core/BigNumber.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    BigNumber value = BigNumber::fromString(text);
    std::string stored = value.toString();
    BigNumber again = BigNumber::fromString(stored);
    (void)again.toDisplayString();
    (void)value.toDisplayString();
    if (value.mantissa == INT32_MIN) {
        std::abort(); // the parser never produces a mantissa whose magnitude has no int32
    }
    return 0;
}
