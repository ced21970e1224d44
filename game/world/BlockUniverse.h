// BlockUniverse: the main menu's 3D layer, the universe the campaigns are chosen in.
#pragma once

#include "game/world/TestScene.h"

// Until the universe is built it shows the 3D test scene.
class BlockUniverse : public TestScene {
public:
    BlockUniverse();
};
