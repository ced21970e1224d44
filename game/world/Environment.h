// Environment: the battle screen's 3D layer, which the application builds with the match HUD.
#pragma once

#include "engine/display/Layer3D.h"

// For now an empty scene under the game's name; the world builds the battle into it.
class Environment : public Layer3D {
public:
    Environment();
};
