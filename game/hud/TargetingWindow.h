// TargetingWindow: the in-match window through which the player picks the target of an order.
#pragma once

#include "engine/ui/Window.h"

#include <cstdint>

class Block;
class Terrain;

// Filled by the in-match windows; until then it keeps what the controls hand it.
class TargetingWindow : public Window {
public:
    TargetingWindow() { className = "TargetingWindow"; }

    virtual void setTerrain(Terrain* battle) { terrain = battle; }
    virtual void beginTargeting(std::int32_t type, std::int32_t mode, std::int32_t team)
    {
        actionType = type, targetMode = mode, targetTeam = team;
    }
    // The order of a unit (by its id) or of a block that waits for its target.
    virtual void setUnitAction(std::int32_t unitId, std::int32_t type) { subjectId = unitId, actionType = type; }
    virtual void setBlockAction(Block* block, std::int32_t type) { subjectBlock = block, actionType = type; }

    // Whether a target out of the order's range is refused.
    bool checkRange = true;
    Terrain* terrain = nullptr;
    std::int32_t actionType = -1;
    std::int32_t targetMode = -1;
    std::int32_t targetTeam = -1;
    std::int32_t subjectId = -1;
    Block* subjectBlock = nullptr;
};
