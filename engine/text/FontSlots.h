// FontSlots: the four font slots of every language (primary, secondary, tertiary, fancy),
// whose current names the text styles and font strings address by slot code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class FontSlots {
public:
    static constexpr int slotCount = 4;
    static constexpr int languageCount = 12;
    // Until the application sets them, every slot holds this font.
    static constexpr const char* defaultFontName = "Arial.ttf";

    static FontSlots& instance();
    static void resetForTests();

    const std::string& getFontSlotName(int slot) const;
    // 0 to 3 for a name that is a current slot font, else -1.
    int getFontSlotIndex(std::string_view name) const;
    // Sets the four slots of all languages and the current ones; an empty slot 2 takes slot
    // 1's name, an empty slot 3 slot 2's (or slot 1's when that is empty too).
    void setFontSlotsForAllLanguages(std::string slot0, std::string slot1, std::string slot2, std::string slot3);
    // The current slots become the language's.
    void selectLanguage(int languageIndex);

private:
    FontSlots();

    std::array<std::array<std::string, slotCount>, languageCount> languages_;
    std::array<std::string, slotCount> current_;
};

// The slot of a one-character slot code ("p"/"P"/"1" 0, "s"/"S"/"2" 1, "t"/"T"/"3" 2,
// "f"/"F"/"4" 3), or -1.
int fontSlotOfCode(char code);
