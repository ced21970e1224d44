// FontSlots: the four font slots of every language (primary, secondary, tertiary, fancy),
// whose current names the text styles and font strings address by slot code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Each slot keeps a font name per language (entries empty until the application fills them)
// and its current name. A language change makes each slot's non-empty entry for the new
// language current; a slot without an entry keeps the name it had.
//
// The setters that take four names fill the gaps the same way: slot 2 falls back to slot 1's
// name when its own is empty, slot 3 to slot 2's (after that fallback).
class FontSlots {
public:
    static constexpr int slotCount = 4;
    // Entries per slot; only the string table's 12 languages are ever written or read.
    static constexpr int entryCount = 20;
    static constexpr int languageCount = 12;
    static constexpr int russianLanguage = 8;
    // The Chinese (traditional and simplified), Japanese and Korean entries.
    static constexpr std::array<int, 4> cjkLanguages { 2, 3, 6, 7 };
    // Until the application sets them, every slot's current name is this font.
    static constexpr const char* defaultFontName = "Arial.ttf";

    static FontSlots& instance();
    static void resetForTests();

    // The slot's current name; the empty text for a slot outside 0 to 3.
    const std::string& getFontSlotName(int slot) const;
    // 0 to 3 for a name that is a current slot font (the lowest such slot), else -1.
    int getFontSlotIndex(std::string_view name) const;
    // The current name equal to `name` (the lowest such slot), or null.
    const std::string* findFontSlotName(std::string_view name) const;
    // The slot's entry for a language; the empty text outside the table.
    const std::string& getLanguageEntry(int slot, int languageIndex) const;

    // The four names into every language's entries and into the current names.
    void setFontSlots(std::string a, std::string b, std::string c, std::string d);
    // The four names into the entries of the Chinese, Japanese and Korean languages; when the
    // current language is one of them, its fonts are applied at once.
    void setCjkFontSlots(std::string a, std::string b, std::string c, std::string d);
    // The name into one slot's Chinese, Japanese and Korean entries (nothing for a bad slot).
    void setCjkFontSlot(int slot, const std::string& name);
    // The four names into the Russian entries; applied at once while Russian is current.
    void setRussianFontSlots(std::string a, std::string b, std::string c, std::string d);
    // Each slot whose entry for the language is not empty takes that entry as its current
    // name; nothing for a language outside the table.
    void applyLanguageFonts(int languageIndex);

private:
    FontSlots();

    static std::array<std::string, slotCount> withFallbacks(std::string a, std::string b, std::string c, std::string d);

    // Slot by language.
    std::array<std::array<std::string, entryCount>, slotCount> entries_;
    std::array<std::string, slotCount> current_;
};

// The slot of a one-character slot code ("p"/"P"/"1" 0, "s"/"S"/"2" 1, "t"/"T"/"3" 2,
// "f"/"F"/"4" 3), or -1.
int fontSlotOfCode(char code);
