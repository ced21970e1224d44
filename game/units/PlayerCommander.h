// PlayerCommander: one player's commander in a battle. For now it holds only what the match
// looks it up by, its player number; the commanders' own behaviour is built on it later.
#pragma once

#include "engine/core/Object.h"

#include <cstdint>

class PlayerCommander : public Object {
public:
    explicit PlayerCommander(int32_t number);

    // The one-based number of the player the commander belongs to.
    int32_t playerNumber = 0;
};
