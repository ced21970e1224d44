#include "game/Application.h"

#include "engine/text/WordFilter.h"
#include "game/KMText.h"

#include <memory>

Application::Application()
{
    className = "Application";
    // The word list first, as the game application's part of construction.
    WordFilter::loadFilterWords();
    KMText::installHooks();
    Text::initialize(std::make_unique<KMText>());
}

Application::~Application() = default;
