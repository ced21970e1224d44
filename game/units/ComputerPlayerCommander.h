// ComputerPlayerCommander: the commander of a computer opponent in campaign and co-op
// missions - a commander with the computer flag set, whose barracks gains a level every 120
// tech points and who may keep up to ten unit types (more than ten refuses the next). The
// update, spawning and scripts are the base class's, which branches on the computer flag.
#pragma once

#include "game/units/PlayerCommander.h"

#include <cstdint>

class ComputerPlayerCommander : public PlayerCommander {
public:
    static constexpr float LEVEL_UP_POINTS = 120.0f;
    static constexpr int32_t MAX_UNIT_TYPES = 10;

    explicit ComputerPlayerCommander(int32_t playerNumber);

    float applyStartConditions() override;
    void update() override;
};
