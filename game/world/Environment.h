// Environment: the battle screen's 3D layer, which the application builds with the match HUD.
#pragma once

#include "engine/display/Layer3D.h"

class Terrain;

// For now an empty scene under the game's name; the world builds the battle into it.
class Environment : public Layer3D {
public:
    Environment();
    ~Environment() override;

    // The live battle scene, or null (game thread).
    static Environment* current();

    // The battle's terrain (not owned), or null while the battle has none.
    Terrain* terrain = nullptr;
};
