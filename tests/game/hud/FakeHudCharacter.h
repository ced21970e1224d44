// A character of the battle's terrain for the HUD tests: it stands at a point, belongs to a team,
// has a state and a weapon, and records the status icons shown and hidden over it.
#pragma once

#include "game/data/GameWeapon.h"
#include "game/world/ITerrainCharacter.h"

#include <array>
#include <vector>

class FakeHudCharacter : public ITerrainCharacter {
public:
    FakeHudCharacter(std::int32_t id, std::int32_t teamNumber, const std::array<float, 3>& centre)
        : identifier(id)
        , team(teamNumber)
        , feet { centre[0], centre[1] - centreRaise, centre[2] }
    {
    }
    std::int32_t characterId() const override { return identifier; }
    std::int32_t characterTeam() const override { return team; }
    std::array<float, 3> getAttachedBlockCoords() const override { return { 0.0f, 0.0f, 0.0f }; }
    std::int32_t getAttachedFaceIndex() const override { return 0; }
    std::int32_t movementMode() const override { return 0; }
    bool ignoresStrength() const override { return false; }
    bool isImmovable() const override { return false; }
    ILevelable* levelable() override { return nullptr; }
    void clearTerrain() override { }
    void destroyWithTerrain() override { }
    std::array<float, 3> getCharacterPosition() const override { return feet; }
    std::int32_t characterState() const override { return state; }
    GameWeapon* characterWeapon() override { return weapon; }
    void showStatusIcon(std::int32_t icon, std::int32_t, std::int32_t, std::int32_t) override { shown.push_back(icon); }
    void hideStatusIcon(std::int32_t icon) override { hidden.push_back(icon); }

    std::int32_t identifier;
    std::int32_t team;
    std::array<float, 3> feet;
    std::int32_t state = -1;
    GameWeapon* weapon = nullptr;
    std::vector<std::int32_t> shown;
    std::vector<std::int32_t> hidden;
};
