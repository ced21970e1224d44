// Typed text as it comes from the keyboard or a paste: arbitrary bytes as the field's text and
// the replacement, through the length check. An accepted change must be valid UTF-8 within
// the limit; a refused one changes nothing.
#include "engine/core/InputTextFieldContract.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Three bytes choose the range and the limit; the rest splits into text and replacement.
    if (size < 3)
        return 0;
    const std::string_view all(reinterpret_cast<const char*>(data + 3), size - 3);
    const std::string_view text = all.substr(0, all.size() / 2);
    const std::string_view replacement = all.substr(text.size());
    const std::size_t start = data[0] % (text.size() + 2);
    const std::size_t length = data[1] % (text.size() + 2);
    const std::int32_t limit = static_cast<std::int32_t>(data[2]) - 8;
    const auto proposed = InputTextFieldContract::proposeChange(text, start, length, replacement, limit);
    if (proposed.has_value()) {
        const auto characters = InputTextFieldContract::countCharacters(*proposed);
        if (!characters.has_value() || *characters > static_cast<std::size_t>(limit))
            std::abort();
        if (!proposed->empty() && InputTextFieldContract::lastCharacterLength(*proposed) == 0)
            std::abort();
    }
    return 0;
}
