#include "game/Application.h"

#include "engine/core/SoundSettings.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/platform/Device.h"
#include "engine/text/FontFace.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/WordFilter.h"
#include "game/KMText.h"
#include "game/TestScene.h"
#include "game/TestScreen.h"
#include "game/data/InputAction.h"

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
}
