// LanguageTable: the 12 languages of the string tables and the mapping of locale codes to
// their indices.
#pragma once

#include <array>
#include <string_view>

// en, ar, zh-hant, zh-hans, fr, de, ja, ko, ru, es, it, pt.
const std::array<std::string_view, 12>& languageCodes();
// "zh-cn", "zh_cn" and a bare "zh" give 3, "zh-tw" and "zh_tw" give 2; otherwise the first
// code that the lower-cased locale starts with; otherwise 0.
int languageIndexForLocale(std::string_view locale);
bool isCjkLanguage(int index);
