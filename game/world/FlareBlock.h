// FlareBlock: the flare launcher (type code 142). "Use" fires a light shell straight up; the
// shell's burst lights the whole battle scene (FlareLight.h). It holds three shells; a reload,
// paid with the match currency, refills them.
//
// Orders arrive as lockstep action records and act inside the turn; refusals are shown to the
// acting player only when that player is the local one, and change nothing. No draw from a
// random generator. Threads: the game thread only.
#pragma once

#include "game/data/GameCurrencyAmount.h"
#include "game/world/Block.h"
#include "game/world/TurretBlock.h"

#include <cstdint>
#include <memory>

class FlareBlock : public Block {
public:
    static constexpr std::int32_t flareType = 142;
    static constexpr std::int32_t shellCapacity = 3;
    static constexpr float hitPoints = 120.0f;
    static constexpr std::uint8_t faceStrength = 1;
    // The projectile type of the flare shell.
    static constexpr std::int32_t shellProjectileType = 26;
    // The reload costs 50 of the match currency, made of two parts of 25.
    static constexpr std::int32_t reloadCostPart = 25;
    static constexpr const char* reloadCurrency = "minerals";
    static constexpr const char* model = "flare.pmb2";
    static constexpr const char* launchSound = "attack_ranged_rocket1.wav";
    static constexpr const char* useName = "Use";
    static constexpr float messageSeconds = 2.0f;
    static constexpr int messageTag = -1;
    static constexpr const char* reloadRefused = "You don't have enough resources to reload this flare block.";
    static constexpr const char* emptyRefused = "This block needs to be reloaded before it can launch another flare.";
    static constexpr const char* unpoweredRefused = "This block needs to be powered to launch a flare.";
    static constexpr const char* blockedRefused
        = "A block is in the way! There can't be any blocks above this one when launching a flare.";

    FlareBlock(Terrain* owner, std::int32_t typeCode);

    void init() override;
    bool performAction(const BlockAction& action) override;
    void writeKindData(BlockKindData& data) const override;
    void readKindData(const BlockKindData& data) override;

    // Every shell back.
    virtual void reload();
    // It holds shells and has none left.
    virtual bool needsReload() const;

    const GameCurrencyAmount& getReloadCost() const { return *reloadCost; }

    // ---- fields, in the system's order ----
    std::int32_t flaresLeft = shellCapacity;
    std::int32_t capacity = shellCapacity;

private:
    // Shows the refusal when the acting player is the local one; false.
    bool refuse(const BlockAction& action, const char* text) const;
    bool launch();

    std::unique_ptr<GameCurrencyAmount> reloadCost;
};
