// ChargeUpBlock: an acting block that slowly fills with charge while it may operate and
// releases it when its player uses it. The discharger (119) releases an electric blast around
// itself that grows with the charge; up to three dischargers of a team stack, charging faster
// together, and one use gathers the whole stack's charge. The teleporter (134) sends its
// owner's units near it back to their commander's spawn points.
//
// Determinism. The charge, its growth and the use are simulation inside the turn update; the
// only draws are the weapon's damage roll (generator B) and the commander's spawn points. The
// effects and the idle crackle are presentation (generator A). The walk over the characters
// goes over a copy of the list and skips units gone meanwhile.
//
// Threads: the game thread only.
#pragma once

#include "engine/core/WeakReference.h"
#include "game/world/ActiveBlock.h"

#include <cstdint>
#include <memory>

class GameWeapon;
class LightningEffect;

class ChargeUpBlock : public ActiveBlock {
public:
    static constexpr std::int32_t dischargerType = 119;
    static constexpr std::int32_t teleporterType = 134;
    static constexpr float chargeHitPoints = 200.0f;
    static constexpr float powerNeed = 1.0f;
    static constexpr std::int32_t dischargerStackHeight = 3;
    // Units within this many units of the cell's lowest corner are teleported (squared).
    static constexpr float teleportReachSquared = 250000.0f;
    // The crackle stands 0.7 of the cell up on the discharger's model.
    static constexpr float crackleHeight = 35.0f;
    static constexpr std::uint32_t crackleColour = 0x6DFFF0;
    static constexpr float crackleBrightness = 0.9f;
    static constexpr std::int32_t effectUse = 0;
    static constexpr std::int32_t effectCharging = 1;
    static constexpr std::int32_t effectTransfer = 2;
    static constexpr const char* useActionName = "Use";

    ChargeUpBlock(Terrain* owner, std::int32_t typeCode);
    ~ChargeUpBlock() override;

    void init() override;
    bool performAction(const BlockAction& action) override;
    void applyStackBonus(std::int32_t indexInStack, std::int32_t stackCount, std::int32_t indexOfType,
        std::int32_t countOfType) override;
    void trigger() override;
    void update() override;

    GameWeapon* getWeapon() const { return weapon.get(); }
    LightningEffect* getCrackle() const { return crackle.get(); }

    // ---- fields, in the system's order ----
    float chargeCapacity = 1.0f;
    float charge = 0.0f;
    float chargeRate = 0.01f;
    float minChargeToUse = 0.01f;
    float chargeCostPerUse = 0.0f;
    float stackChargeBonus = 0.0f;
    float stackRateBonus = 0.0f;

private:
    // Takes the charge of a stack neighbour of the same type and team; false ends the walk.
    bool gatherFrom(Block* neighbour);
    void teleportOwnersUnits();
    void showEffect(Block* block, std::int32_t mode);

    std::unique_ptr<GameWeapon> weapon;
    // A child of the block's model; weak, since the model may go first.
    WeakPointer<LightningEffect> crackle;
};
