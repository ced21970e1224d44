// Every character-wise string function over arbitrary bytes: none may read past the text.
#include "engine/core/StringUtils.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte chooses the numeric arguments; the rest splits into a text and a set.
    if (size == 0) {
        return 0;
    }
    const int start = static_cast<int>(data[0] & 0x0F) - 2;
    const int count = static_cast<int>(data[0] >> 4) - 2;
    const std::string_view all(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string_view text = all.substr(0, all.size() / 2 + all.size() % 2);
    const std::string_view set = all.substr(text.size());

    utf8Substr(text, start, count);
    utf8Slice(text, start, count);
    utf8Truncate(text, count, set);
    utf8ToLower(text);
    utf8ToUpper(text);
    utf8RemoveCharacters(text, set);
    Utf8Char bad;
    utf8ContainsOnly(text, set, &bad);
    straightenQuotes(text);
    pluralize(text, count, true, true);
    splitString(text, set);
    replaceAll(set, "x", text);
    urlEncode(text);
    removeAtSuffix(text);
    getFileExtension(text);
    parseInt(text);
    parseDouble(text);
    parseUInt64(text);
    isNumber(text);
    std::uint32_t hash = 0;
    murmurHash3(text.data(), text.size(), 1, &hash);
    return 0;
}
