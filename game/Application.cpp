#include "game/Application.h"

#include "engine/core/SoundSettings.h"
#include "engine/text/WordFilter.h"
#include "game/KMText.h"

#include <memory>

namespace {

constexpr float soundMaxDistance = 3000.0f;
constexpr float soundReferenceDistance = 120.0f;

} // namespace

Application::Application()
{
    className = "Application";
    // The word list first, as the game application's part of construction.
    WordFilter::loadFilterWords();
    KMText::installHooks();
    Text::initialize(std::make_unique<KMText>());
    SoundSettings::setDefaultMaxDistance(soundMaxDistance);
    SoundSettings::setDefaultReferenceDistance(soundReferenceDistance);
}

Application::~Application() = default;
