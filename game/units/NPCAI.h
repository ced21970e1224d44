// NPCAI: the decision making of a computer-moved character - its behaviour mode and the
// targets and search limits the mode works with. The mode is set here; the thinking comes with
// the unit AI and does nothing until then.
#pragma once

#include "engine/core/Object.h"

#include <array>
#include <cstdint>

class GameWeapon;
class TerrainNPC;

inline constexpr float AI_SEARCH_RANGE = 200.0f;
inline constexpr float AI_FOLLOW_DISTANCE = 150.0f;
inline constexpr float AI_FLANK_ANGLE = 1.0472f;
inline constexpr float AI_PRIORITY_WEIGHT = 0.1f;

class NPCAI : public Object {
public:
    NPCAI(TerrainNPC* controlled, int32_t startMode);

    // Stores the mode and clears the targets and limits; the controlled unit's attack target
    // and walk are cleared by the characters once they exist. Callers set further fields after.
    virtual void setMode(int32_t newMode);
    // One decision of the mode.
    virtual void think() { }

    std::array<int32_t, 2> followOffset { 0, 0 };
    std::array<float, 3> lastDestination { -1.0f, -1.0f, -1.0f };
    bool arrived = false;
    TerrainNPC* unit = nullptr;
    GameWeapon* weapon = nullptr;
    int32_t mode = 0;
    float searchRange = AI_SEARCH_RANGE;
    float followDistance = AI_FOLLOW_DISTANCE;
    int32_t targetUnitId = -1;
    int32_t targetBlockId = -1;
    std::array<float, 3> targetBlockCell { 0.0f, 0.0f, 0.0f };
    bool preferPriority = false;
    bool seekUnits = true;
    bool seekBlocks = true;
    int32_t excludedCategory = -1;
    int32_t onlyCategory = -1;
    int32_t onlyStructureId = -1;
    bool followRanged = false;
    float flankAngle = AI_FLANK_ANGLE;
    float priorityWeight = AI_PRIORITY_WEIGHT;
    int32_t abilityType = -1;
};
