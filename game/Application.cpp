#include "game/Application.h"

#include "engine/core/SoundSettings.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/platform/Device.h"
#include "engine/text/FontFace.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/FontSlots.h"
#include "engine/text/StringIds.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"
#include "engine/text/WordFilter.h"
#include "engine/ui/TopLayer.h"
#include "game/KMText.h"
#include "game/TestScene.h"
#include "game/TestScreen.h"
#include "game/data/InputAction.h"
#include "game/data/UIGameObjectViews.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr float soundMaxDistance = 3000.0f;
constexpr float soundReferenceDistance = 120.0f;

// How many languages the device offers; quotes are kept typographic on multilingual devices.
int availableLanguageCount()
{
    Device* device = Device::instance();
    return device != nullptr ? static_cast<int>(device->getAvailableLanguages().size()) : 0;
}

} // namespace

Application::Application()
{
    className = "Application";
    // The word list first, as the game application's part of construction.
    WordFilter::loadFilterWords();
    KMText::installHooks();
    // Buttons bound to a named input action read its keys from the game's action table.
    installInputActionKeyMapping();
    // The in-match buttons read the everything-unlocked flag of the build catalogue.
    installUIGameHooks();
    setAvailableLanguageCountQuery(&availableLanguageCount);
    Text::initialize(std::make_unique<KMText>());
    SoundSettings::setDefaultMaxDistance(soundMaxDistance);
    SoundSettings::setDefaultReferenceDistance(soundReferenceDistance);
    prepareStyleFonts("cyrillic.ttf", FontFace::asianFileName);
}

Application::~Application() = default;

void Application::render()
{
    CorvaneApplication::render();
    if (testScreenShown_ || getGraphics() == nullptr)
        return;
    // The screen layer slot owns the layer from here and destroys it when replaced.
    testScreenShown_ = true;
    setScreenLayer(std::make_unique<TestScreen>().release());
    // The world layer under it: the 3D test scene, framed for the screen.
    auto scene = std::make_unique<TestScene>();
    const std::array<std::int32_t, 2> screen = getScreenSize();
    scene->frameCamera(static_cast<float>(screen[0]), static_cast<float>(screen[1]));
    setWorldLayer(scene.release());
    showLoadingText();
}

void Application::showLoadingText()
{
    TopLayer* top = topLayer();
    if (top == nullptr)
        return;
    // Before the usable area is known the layer has no size: the screen's then stands in.
    const std::array<std::int32_t, 2> screen = getScreenSize();
    const float scale = top->scaleX > 0.0f ? top->scaleX : 1.0f;
    const float across = top->width > 0.0f ? top->width : static_cast<float>(screen[0]) / scale;
    auto field = std::make_unique<TextField>(FontSlots::instance().getFontSlotName(loadingFontSlot), loadingFontSize);
    field->setWidth(std::max(across - 2.0f * loadingMargin, 0.0f));
    field->setAlignment(TextAlign::right, TextAlign::bottom);
    field->setTextById(StringId::MESSAGE_LOADING);
    field->setPosition(loadingMargin, loadingMargin, 0.0f);
    top->addChild(field.release());
}
