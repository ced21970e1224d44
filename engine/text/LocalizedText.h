// LocalizedText: the localised strings by id and the current language, as the rest of the
// program reads them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Until a string table is installed every id reads "?" (the answer for an id out of range or
// without a loaded table).
std::string localizedText(int32_t id);
// Switches the language (0..11); the installed table follows it.
void setLanguageIndex(int32_t index);
int32_t languageIndex();
// Installs the string table's lookup (empty: none).
void setLocalizedTextSource(std::function<std::string(int32_t id)> source);
// No table and language 0. For tests.
void resetLocalizedTextForTests();
