#include "game/hud/TopLayerRZ.h"

#include "game/hud/TutorialWindowRZ.h"

#include <memory>

TopLayerRZ::TopLayerRZ()
{
    className = "TopLayerRZ";
    auto window = std::make_unique<TutorialWindowRZ>();
    tutorialWindow = window.get();
    addWindow(window.release());
}
