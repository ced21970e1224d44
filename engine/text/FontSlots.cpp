/*
 * Keeps a table of font names by slot and language beside a row of current names, and copies names
 * from the table into the row when a language is applied. The setters that take four names first
 * fill gaps, then write the table. setFontSlots also overwrites the current row, while the
 * Chinese, Japanese and Korean setter and the Russian one touch it only while such a language is
 * active. Searches by name look at the current row alone.
 */
#include "engine/text/FontSlots.h"

#include "engine/text/Text.h"

#include <memory>

namespace {
std::unique_ptr<FontSlots>& storage()
{
    static std::unique_ptr<FontSlots> slots;
    return slots;
}
} // namespace

FontSlots::FontSlots()
{
    current_.fill(defaultFontName);
}

FontSlots& FontSlots::instance()
{
    auto& slots = storage();
    if (!slots) {
        // std::make_unique cannot reach the private constructor, so the object is made with new.
        slots.reset(new FontSlots());
    }
    return *slots;
}

void FontSlots::resetForTests()
{
    // Every reference or pointer into the old object dangles after this, names from the getters
    // included.
    storage().reset();
}

const std::string& FontSlots::getFontSlotName(int slot) const
{
    static const std::string none;
    return slot >= 0 && slot < slotCount ? current_[static_cast<std::size_t>(slot)] : none;
}

int FontSlots::getFontSlotIndex(std::string_view name) const
{
    for (int i = 0; i < slotCount; ++i) {
        // On a fresh object all four slots hold the default name, so that name gives 0.
        if (current_[static_cast<std::size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

const std::string* FontSlots::findFontSlotName(std::string_view name) const
{
    const int slot = getFontSlotIndex(name);
    // Points into the current row, so a later change of the slot shows through the pointer.
    return slot >= 0 ? &current_[static_cast<std::size_t>(slot)] : nullptr;
}

const std::string& FontSlots::getLanguageEntry(int slot, int languageIndex) const
{
    static const std::string none;
    if (slot < 0 || slot >= slotCount || languageIndex < 0 || languageIndex >= entryCount) {
        return none;
    }
    return entries_[static_cast<std::size_t>(slot)][static_cast<std::size_t>(languageIndex)];
}

std::array<std::string, FontSlots::slotCount> FontSlots::withFallbacks(
    std::string a, std::string b, std::string c, std::string d)
{
    // c must be settled before d reads it: "A", "B", "", "" becomes A, B, B, B. An empty a or b
    // stays empty.
    if (c.empty()) {
        c = b;
    }
    if (d.empty()) {
        d = c;
    }
    return { std::move(a), std::move(b), std::move(c), std::move(d) };
}

void FontSlots::setFontSlots(std::string a, std::string b, std::string c, std::string d)
{
    current_ = withFallbacks(std::move(a), std::move(b), std::move(c), std::move(d));
    for (std::size_t slot = 0; slot < slotCount; ++slot) {
        for (std::size_t language = 0; language < languageCount; ++language) {
            entries_[slot][language] = current_[slot];
        }
    }
}

void FontSlots::setCjkFontSlots(std::string a, std::string b, std::string c, std::string d)
{
    const std::array<std::string, slotCount> names
        = withFallbacks(std::move(a), std::move(b), std::move(c), std::move(d));
    for (int slot = 0; slot < slotCount; ++slot) {
        setCjkFontSlot(slot, names[static_cast<std::size_t>(slot)]);
    }
    const int language = Text::getLanguageIndex();
    if (Text::isCjkLanguage(language)) {
        applyLanguageFonts(language);
    }
}

// Writes the table only; the current names follow at the next applyLanguageFonts.
void FontSlots::setCjkFontSlot(int slot, const std::string& name)
{
    if (slot < 0 || slot >= slotCount) {
        return;
    }
    for (const int language : cjkLanguages) {
        entries_[static_cast<std::size_t>(slot)][static_cast<std::size_t>(language)] = name;
    }
}

void FontSlots::setRussianFontSlots(std::string a, std::string b, std::string c, std::string d)
{
    const std::array<std::string, slotCount> names
        = withFallbacks(std::move(a), std::move(b), std::move(c), std::move(d));
    for (std::size_t slot = 0; slot < slotCount; ++slot) {
        entries_[slot][russianLanguage] = names[slot];
    }
    if (Text::getLanguageIndex() == russianLanguage) {
        applyLanguageFonts(russianLanguage);
    }
}

void FontSlots::applyLanguageFonts(int languageIndex)
{
    if (languageIndex < 0 || languageIndex >= entryCount) {
        return;
    }
    for (std::size_t slot = 0; slot < slotCount; ++slot) {
        const std::string& entry = entries_[slot][static_cast<std::size_t>(languageIndex)];
        if (!entry.empty()) {
            current_[slot] = entry;
        }
    }
}

// Digits count from 1 and slots from 0, so '4' gives 3 and '0' gives -1.
int fontSlotOfCode(char code)
{
    switch (code) {
    case 'p':
    case 'P':
    case '1':
        return 0;
    case 's':
    case 'S':
    case '2':
        return 1;
    case 't':
    case 'T':
    case '3':
        return 2;
    case 'f':
    case 'F':
    case '4':
        return 3;
    default:
        return -1;
    }
}
