// A fake unit of a player for the teleporter: a FakeTarget that has an owning player, moves
// when the terrain drops it somewhere, and records the teleporter's calls in order.
#pragma once

#include "engine/core/StringUtils.h"
#include "tests/game/world/FakeTarget.h"

#include <string>
#include <vector>

class FakeOwnedUnit : public FakeTarget {
public:
    FakeOwnedUnit(std::int32_t unitId, std::int32_t team, std::int32_t player, std::array<float, 3> centre)
        : FakeTarget(unitId, team, centre)
        , player(player)
    {
    }
    std::int32_t characterPlayer() const override { return player; }
    bool isImmovable() const override { return false; }
    void setCharacterPosition(float x, float y, float z) override
    {
        centre = { x, y + ITerrainCharacter::centreRaise, z };
    }
    void setCharacterState(std::int32_t state) override { calls.push_back(formatString("state %d", state)); }
    void setAttackTarget(ITerrainCharacter* target) override
    {
        calls.push_back(target == nullptr ? "drop target" : "target");
    }
    void moveToBlock(Block* block, std::int32_t face, std::int32_t flags) override
    {
        calls.push_back(formatString("move %s %d %d", block == nullptr ? "none" : "block", face, flags));
    }
    void refreshAi() override { calls.push_back("think"); }
    void playUnitEffect(std::int32_t kind) override { calls.push_back(formatString("effect %d", kind)); }

    std::int32_t player;
    std::vector<std::string> calls;
};
