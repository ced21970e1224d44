/*
 * Connects the string table to the device, the top layer and the fonts through plain functions
 * stored in its hooks. Without a device, English is both the preferred language and the only
 * available one, so the two answers agree.
 */
#include "game/KMText.h"

#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/Device.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/FontSlots.h"
#include "engine/ui/TopLayer.h"

namespace {

int preferredLanguage()
{
    Device* device = Device::instance();
    return device != nullptr ? device->getPreferredLanguage() : Text::ENGLISH;
}

bool isLanguageAvailable(int index)
{
    Device* device = Device::instance();
    return device != nullptr ? device->isLanguageAvailable(index) : index == Text::ENGLISH;
}

Layer2D* topLayer()
{
    return CorvaneApplication::topLayer();
}

void applyLanguageFonts(int languageIndex)
{
    FontSlots::instance().applyLanguageFonts(languageIndex);
}

} // namespace

void KMText::installHooks()
{
    // Held by reference, so the assignments change the string table's own hooks and not a copy.
    TextHooks& hooks = Text::hooks();
    hooks.preferredLanguage = &preferredLanguage;
    hooks.isLanguageAvailable = &isLanguageAvailable;
    hooks.topLayer = &topLayer;
    // A language change drops the glyphs drawn for the old texts, then switches the slots.
    hooks.releaseDynamicGlyphSets = &releaseDynamicGlyphSets;
    hooks.applyLanguageFontTables = &applyLanguageFonts;
}
