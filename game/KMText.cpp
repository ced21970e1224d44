#include "game/KMText.h"

#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/Device.h"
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

} // namespace

void KMText::installHooks()
{
    TextHooks& hooks = Text::hooks();
    hooks.preferredLanguage = &preferredLanguage;
    hooks.isLanguageAvailable = &isLanguageAvailable;
    hooks.topLayer = &topLayer;
    // The fonts' dynamic glyph sets and the application's font tables come with the fonts
    // and the game application; until then the language change has no fonts to switch.
}
