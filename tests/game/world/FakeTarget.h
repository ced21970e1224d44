// A fake unit for the turrets: a character with a team, a centre it is moved to, the flags a
// turret tests (spawned, hidden, targetable, camouflaged, focus mark), a dodge it is told to
// make, its death and removal events, and a record of the hits it takes.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "game/world/ITerrainCharacter.h"

#include <array>
#include <cstdint>
#include <vector>

class FakeTarget : public EventDispatcher, public ITerrainCharacter {
public:
    struct Hit {
        float damage;
        std::array<float, 3> direction;
    };

    FakeTarget(std::int32_t unitId, std::int32_t team, std::array<float, 3> centre)
        : unitId(unitId)
        , team(team)
        , centre(centre)
    {
    }
    std::int32_t characterId() const override { return unitId; }
    std::int32_t characterTeam() const override { return team; }
    std::array<float, 3> getAttachedBlockCoords() const override { return { -1.0f, -1.0f, -1.0f }; }
    std::int32_t getAttachedFaceIndex() const override { return -1; }
    std::int32_t movementMode() const override { return ITerrainCharacter::MOVE_ORDINARY; }
    bool ignoresStrength() const override { return false; }
    bool isImmovable() const override { return true; }
    ILevelable* levelable() override { return nullptr; }
    void clearTerrain() override { }
    void destroyWithTerrain() override { }
    std::array<float, 3> getCharacterPosition() const override
    {
        return { centre[0], centre[1] - ITerrainCharacter::centreRaise, centre[2] };
    }
    std::array<float, 3> getCenterPosition() const override { return centre; }
    bool isDeadOrDestroyed() const override { return killed; }
    bool isCharacterDestroyed() const override { return killed; }
    EventDispatcher* characterEvents() override { return this; }
    bool isSpawned() const override { return spawned; }
    bool isHeadBlocked() const override { return hidden; }
    std::int32_t targetableCount() const override { return targetable; }
    bool isCamouflaged() const override { return camouflaged; }
    bool hasFocusMark() const override { return focus; }
    bool rollDodge(GameWeapon* /*weapon*/) override { return dodges; }
    void showStatusIcon(std::int32_t icon, std::int32_t, std::int32_t, std::int32_t) override { icons.push_back(icon); }
    void takeWeaponHit(GameWeapon* /*weapon*/, float damage, float dx, float dy, float dz) override
    {
        hits.push_back({ damage, { dx, dy, dz } });
    }
    // Dies and tells its listeners.
    void die()
    {
        killed = true;
        dispatch(ITerrainCharacter::EVENT_CHARACTER_DIED);
    }

    std::int32_t unitId;
    std::int32_t team;
    std::array<float, 3> centre;
    bool killed = false;
    bool spawned = true;
    bool hidden = false;
    std::int32_t targetable = 1;
    bool camouflaged = false;
    bool focus = false;
    bool dodges = false;
    std::vector<std::int32_t> icons;
    std::vector<Hit> hits;
};
