// TopLayerRZ: the game's top layer, installed by the application when it starts.
#pragma once

#include "engine/ui/TopLayer.h"

// For now the engine's top layer under the game's name; the match HUD adds its own content.
class TopLayerRZ : public TopLayer {
public:
    TopLayerRZ();
};
