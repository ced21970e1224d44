// A fake unit for the world's dynamics: a character with hit points, a position, a knock-back
// it flies with, and records of the hits, pushes, landings, pauses and ticks the terrain gives it.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/StringUtils.h"
#include "game/data/Destructable.h"
#include "game/world/ITerrainCharacter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Stores what it is told and answers from public fields that a test may also set directly. Pushes
// and hits are logged as asked for, before the unit's own flags decide whether they have an
// effect. Damage goes through the Destructable base, which also answers whether the unit is
// destroyed. Nothing here moves the unit by its velocity: its position changes only when it is set
// from outside.
class FakeUnit : public Destructable<Object>, public ITerrainCharacter {
public:
    static constexpr float maxHorizontalPush = 10.0f;
    static constexpr float maxVerticalPush = 15.0f;

    explicit FakeUnit(std::int32_t unitId, std::int32_t team = 1)
        : unitId(unitId)
        , team(team)
    {
        className = "FakeUnit";
    }
    std::int32_t characterId() const override { return unitId; }
    std::int32_t characterTeam() const override { return team; }
    std::array<float, 3> getAttachedBlockCoords() const override { return attachedCell; }
    std::int32_t getAttachedFaceIndex() const override { return attachedFace; }
    std::int32_t movementMode() const override { return ITerrainCharacter::MOVE_ORDINARY; }
    bool ignoresStrength() const override { return false; }
    bool isImmovable() const override { return immovable; }
    ILevelable* levelable() override { return nullptr; }
    void clearTerrain() override { }
    void destroyWithTerrain() override { }

    std::array<float, 3> getCharacterPosition() const override { return position; }
    void setCharacterPosition(float x, float y, float z) override { position = { x, y, z }; }
    float getCollisionRadius() const override { return radius; }
    float getWeight() const override { return weight; }
    bool isInvulnerable() const override { return invulnerable; }
    bool isKnockedBack() const override { return knockedBack; }
    void setKnockedBack(bool flag) override { knockedBack = flag; }
    std::array<float, 3> getKnockBackVelocity() const override { return velocity; }
    void setKnockBackVelocity(float vx, float vy, float vz) override { velocity = { vx, vy, vz }; }
    // The limits apply to each axis of the summed velocity, not to the push. With x at 8, a push
    // of 5 gives 10 when clamped and 13 otherwise, while the log keeps 5.
    void knockBack(bool clamp, float vx, float vy, float vz) override
    {
        pushes.push_back({ vx, vy, vz });
        // An immovable unit keeps its velocity and its knocked-back flag, though the push is
        // already logged.
        if (immovable) {
            return;
        }
        velocity = { velocity[0] + vx, velocity[1] + vy, velocity[2] + vz };
        if (clamp) {
            velocity[0] = std::clamp(velocity[0], -maxHorizontalPush, maxHorizontalPush);
            velocity[1] = std::clamp(velocity[1], -maxVerticalPush, maxVerticalPush);
            velocity[2] = std::clamp(velocity[2], -maxHorizontalPush, maxHorizontalPush);
        }
        knockedBack = true;
    }
    // Records the face and cell only. The position stays as it was, so the caller must set it
    // separately, and a later knock-back does not clear the attachment.
    void attachToBlockFace(std::int32_t face, std::int32_t x, std::int32_t y, std::int32_t z) override
    {
        attachedFace = face;
        attachedCell = { static_cast<float>(x), static_cast<float>(y), static_cast<float>(z) };
    }
    void onKnockBackEnded() override { ++landings; }
    void setCharacterState(std::int32_t newState) override { state = newState; }
    // An invulnerable unit still logs the hit, so a test can tell a hit that did no damage from
    // one that never came.
    void takeWeaponHit(GameWeapon* /*weapon*/, float damage, float dx, float dy, float dz) override
    {
        hits.push_back({ damage, dx, dy, dz });
        if (!invulnerable) {
            takeDamage(-1, damage, 0.0f);
        }
    }
    // Hands out this same object, so damage dealt through the interface and damage from weapon
    // hits lower the same hit points.
    IDestructable* destructable() override { return this; }
    bool isCharacterDestroyed() const override { return isDestroyed(); }
    // Counts the call and does no more; velocity, position and state stay untouched.
    void tick() override { ++ticks; }
    void pause() override { ++pauses; }
    void resume() override { ++resumes; }

    std::int32_t unitId;
    std::int32_t team;
    std::array<float, 3> position { 0.0f, 0.0f, 0.0f };
    std::array<float, 3> velocity { 0.0f, 0.0f, 0.0f };
    // Cell and face hold -1 until the first attachment, so a test can tell an unattached unit from
    // one on cell 0, 0, 0.
    std::array<float, 3> attachedCell { -1.0f, -1.0f, -1.0f };
    std::int32_t attachedFace = -1;
    float radius = 10.0f;
    float weight = 0.0f;
    bool immovable = false;
    bool invulnerable = false;
    bool knockedBack = false;
    std::int32_t state = -1;
    int landings = 0;
    int ticks = 0;
    int pauses = 0;
    int resumes = 0;
    // Damage and direction of every weapon hit; every push asked for.
    std::vector<std::array<float, 4>> hits;
    std::vector<std::array<float, 3>> pushes;
};
