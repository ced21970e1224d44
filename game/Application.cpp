#include "game/Application.h"

#include "engine/core/SoundSettings.h"

namespace {

constexpr float soundMaxDistance = 3000.0f;
constexpr float soundReferenceDistance = 120.0f;

} // namespace

Application::Application()
{
    className = "Application";
    SoundSettings::setDefaultMaxDistance(soundMaxDistance);
    SoundSettings::setDefaultReferenceDistance(soundReferenceDistance);
}

Application::~Application() = default;
