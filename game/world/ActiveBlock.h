// ActiveBlock: the base of every block that acts by itself each lockstep turn - the stun timer,
// the rule whether the block may operate this turn, the automatic trigger at a fixed interval of
// operating time, vertical stacking of blocks of one stacking group, and the aura ring display.
//
// Stacking. Blocks of one group standing on each other form a stack; each member learns its
// place and the stack's size through `applyStackBonus`. Stacks are recomputed lazily: the
// process-wide stack revision rises whenever the arrangement may have changed, and the first
// member to update afterwards refreshes the whole stack.
//
// Determinism. Nothing here draws from a random generator; every field but the aura is
// simulation state. Threads: the game thread only.
#pragma once

#include "engine/core/WeakReference.h"
#include "game/world/Block.h"

#include <cstdint>
#include <map>

class AuraEffect;

namespace BlockActionType {
// Triggers an acting block.
inline constexpr std::int32_t trigger = 34;
} // namespace BlockActionType

class ActiveBlock : public Block {
public:
    static constexpr std::int32_t defaultMaxTriggers = 1000000;
    // The aura's width, height and depth: the cell less 5 units.
    static constexpr float auraSize = 45.0f;
    static constexpr float auraScale = 1.0f;

    ActiveBlock(Terrain* owner, std::int32_t typeCode);
    ~ActiveBlock() override;

    // Stunned from at least 0 for the seconds more; entering the stun shows the disabled overlay.
    virtual void addStunTime(float seconds);
    virtual bool isStunned() const { return stunTime > 0.0f; }
    // One use of the block (counted while triggers are left).
    virtual void trigger();
    // Not falling, not stunned, not disabled, and powered when it has a power record.
    virtual bool canOperate() const;
    // Recomputes the block's stack and hands every member its place.
    virtual void updateStack();
    virtual void applyStackBonus(
        std::int32_t /*indexInStack*/, std::int32_t /*stackCount*/, std::int32_t /*indexOfType*/, std::int32_t /*countOfType*/)
    {
    }

    void remove(bool deferred) override;
    void onAddedToTerrain() override;
    bool canPlaceAt(std::int32_t x, std::int32_t y, std::int32_t z) override;
    void setGridPosition(std::int32_t x, std::int32_t y, std::int32_t z) override;
    void hideDisabledOverlay() override;
    void showDisabledOverlay() override;
    void createAura() override;
    bool addAuraRing(const std::string& name, const AuraRingSettings& ring) override;
    void removeAuraRing(const std::string& name) override;
    bool performAction(const BlockAction& action) override;
    void update() override;

    AuraEffect* getAura() const { return aura.get(); }

    // ---- fields, in the system's order ----
    float activeTime = 0.0f;
    float nextTriggerTime = 0.0f;
    std::int32_t triggerCount = 0;
    std::int32_t stackRevisionSeen = 0;
    float stunTime = 0.0f;
    bool autoTrigger = true;
    float triggerInterval = 0.0f;
    std::int32_t maxTriggers = defaultMaxTriggers;
    float stackBonusFactor = 1.0f;
    std::int32_t stackGroup = -1;
    std::int32_t maxStackHeight = 0;

protected:
    // Whether the block belongs to this block's stack: an acting block, alive, not removed, of
    // the same team and group.
    bool isStackMate(const Block* other) const;
    void releaseAura();
    void raiseStackRevisionInTerrain();

    // A child of the terrain; weak, since the terrain may go first.
    WeakPointer<AuraEffect> aura;
};

// The process-wide stack revision.
std::int32_t stackRevision();
void raiseStackRevision();
// Back to 0. For the world reset.
void resetStackRevision();
