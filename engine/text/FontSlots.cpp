#include "engine/text/FontSlots.h"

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
    for (auto& language : languages_) {
        language.fill(defaultFontName);
    }
    current_.fill(defaultFontName);
}

FontSlots& FontSlots::instance()
{
    auto& slots = storage();
    if (!slots) {
        slots.reset(new FontSlots());
    }
    return *slots;
}

void FontSlots::resetForTests()
{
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
        if (current_[static_cast<std::size_t>(i)] == name) {
            return i;
        }
    }
    return -1;
}

void FontSlots::setFontSlotsForAllLanguages(std::string slot0, std::string slot1, std::string slot2, std::string slot3)
{
    if (slot2.empty()) {
        slot2 = slot1;
    }
    if (slot3.empty()) {
        slot3 = slot2.empty() ? slot1 : slot2;
    }
    current_ = { std::move(slot0), std::move(slot1), std::move(slot2), std::move(slot3) };
    for (auto& language : languages_) {
        language = current_;
    }
}

void FontSlots::selectLanguage(int languageIndex)
{
    if (languageIndex >= 0 && languageIndex < languageCount) {
        current_ = languages_[static_cast<std::size_t>(languageIndex)];
    }
}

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
