// Fuzzes BigNumber::parse with arbitrary storage texts: no crash, no undefined behaviour, and a
// parsed value always prints and parses back within 32-bit bounds.
#include "engine/core/Assert.h"
#include "engine/core/BigNumber.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    BigNumber value = BigNumber::fromString(text);
    std::string stored = value.toString();
    BigNumber again = BigNumber::fromString(stored);
    (void)again.toDisplayString();
    (void)value.toDisplayString();
    // The parser never produces a mantissa whose magnitude has no int32.
    KM_ASSERT(value.mantissa != INT32_MIN, "fuzz_big_number_parse - a mantissa of INT32_MIN");
    return 0;
}
