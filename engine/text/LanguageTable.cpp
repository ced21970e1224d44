/*
 * Maps a locale code to a table index by lower-casing it and comparing prefixes, with the Chinese
 * regional forms handled first.
 */
#include "engine/text/LanguageTable.h"

#include <string>

const std::array<std::string_view, 12>& languageCodes()
{
    // The position is the language index, so reordering also breaks the fixed numbers below.
    static constexpr std::array<std::string_view, 12> codes
        = { "en", "ar", "zh-hant", "zh-hans", "fr", "de", "ja", "ko", "ru", "es", "it", "pt" };
    return codes;
}

int languageIndexForLocale(std::string_view locale)
{
    std::string lower(locale);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    const std::string_view code = lower;
    if (code.starts_with("zh-cn") || code.starts_with("zh_cn") || code == "zh")
        return 3;
    if (code.starts_with("zh-tw") || code.starts_with("zh_tw"))
        return 2;
    const auto& codes = languageCodes();
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // A prefix is enough: "pt-BR" becomes "pt-br" and gives 11.
        if (code.starts_with(codes[i]))
            return static_cast<int>(i);
    }
    return 0;
}

bool isCjkLanguage(int index)
{
    return index == 2 || index == 3 || index == 6 || index == 7;
}
