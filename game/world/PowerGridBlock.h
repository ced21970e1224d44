// PowerGridBlock: the blocks that power their surroundings - the plain power grid block (27),
// each race's generator or mine (75, 90, 91, 100, 114, 126) - with the box they power, the
// boosts that widen it, and the minerals a mine on a deposit pays its owner.
//
// A mine placed on a rare-mineral deposit takes the deposit's amount as its stock, pays from it
// while it stands, and turns back into a deposit holding what is left when it goes (except the
// local player's own mine in a campaign).
//
// Determinism. The ranges, boosts, stock and production timer are simulation state; the mine
// set-up draws from generator B whenever the block is made with a terrain; the smoke puffs draw
// from generator A only. Threads: the game thread only.
#pragma once

#include "engine/core/WeakReference.h"
#include "game/world/PowerBlock.h"

#include <array>
#include <cstddef>
#include <cstdint>

class DisplayObject;
struct PowerPool;

class PowerGridBlock : public PowerBlock {
public:
    static constexpr std::int32_t plainGridType = 27;
    static constexpr std::int32_t humanGeneratorType = 75;
    static constexpr std::int32_t goblockMineType = 90;
    static constexpr std::int32_t smallGoblockMineType = 91;
    static constexpr std::int32_t zomblockMineType = 100;
    static constexpr std::int32_t blockbotMineType = 114;
    static constexpr std::int32_t blockoidMineType = 126;
    // The codes the placement test reads in the target cell.
    static constexpr std::int32_t groundType = 26;
    static constexpr float gridSupply = 10000.0f;
    static constexpr float maxBoostTotal = 50.0f;
    static constexpr float multiplayerInterval = 3.0f;
    static constexpr float singlePlayerInterval = 4.0f;
    static constexpr std::int32_t defaultRangeX = 150;
    static constexpr std::int32_t defaultRangeY = 10000;
    static constexpr std::int32_t defaultRangeZ = 150;
    static constexpr std::int32_t multiplayerRangeY = 250;
    static constexpr std::int32_t neutralTeam = 255;
    static constexpr std::int32_t neutralRange = 300;
    static constexpr std::int32_t endlessScenario = 1;
    static constexpr std::int32_t endlessRangeMinimum = 50;
    static constexpr std::int32_t endlessRangeGain = 100;
    static constexpr float longSideRatio = 1.5f;
    static constexpr std::size_t stockOffset = 32;
    static constexpr float rangeFadeSeconds = 0.1f;
    // The goblock mines' smoke: chance per second of steps, colour, size.
    static constexpr float smokeSecondsPerPuff = 0.15f;
    static constexpr std::int32_t smokeKind = 4;
    static constexpr std::int32_t smokeRed = 73;
    static constexpr std::int32_t smokeGreen = 62;
    static constexpr std::int32_t smokeBlue = 44;
    static constexpr float smokeMinSize = 30.0f;
    static constexpr float smokeMaxSize = 50.0f;
    static constexpr float smokeRise = 1.0f;
    static constexpr const char* smokeNode = "smoke";
    static constexpr const char* mineralsCurrency = "minerals";

    PowerGridBlock(Terrain* owner, std::int32_t typeCode);
    ~PowerGridBlock() override;

    // The mine type a race builds (75, 90, 100, 114, 126); -1 for any other race.
    static std::int32_t getMineTypeForRace(std::int32_t race);

    virtual bool isProducing() const { return producing != 0; }
    virtual PowerPool& getPool();
    virtual void addBoost(float amount);
    virtual void clearBoost();
    virtual void showRangeDisplay();
    virtual void hideRangeDisplay();
    // The start of the resource node when a builder's tool selects it: nothing in the
    // simulation (it hangs on one peer's tool).
    virtual void startResourceNode() { }
    // Whether the capture action may take the block: it stands on a deposit.
    virtual bool canBeCaptured() const { return isProducing(); }

    void destroy() override;
    void init() override;
    // Reads the stock of a stored record; a record of the wrong size is refused (logged).
    bool readSaveRecord(const std::uint8_t* record, std::size_t size) override;
    void writeSaveRecord(BlockRecord& record) const override;
    void removeFromTerrain() override;
    void onAddedToTerrain() override;
    void onRemovedFromTerrain() override;
    void onPlaced() override;
    bool canPlaceAt(std::int32_t x, std::int32_t y, std::int32_t z) override;
    void update() override;

    DisplayObject* getRangeDisplay() const { return rangeDisplay.get(); }

    // ---- fields, in the system's order ----
    float boostTotal = 0.0f;
    float productionTimer = 0.0f;
    float productionInterval = singlePlayerInterval;
    float productionAmount = 1.0f;
    std::uint8_t producing = 0;
    float stock = 0.0f;
    std::int32_t rangeX = defaultRangeX;
    std::int32_t rangeY = defaultRangeY;
    std::int32_t rangeZ = defaultRangeZ;
    // The commander's tech bonus the block adds while it stands (for a human commander, when
    // the flag is set); 0 and clear for every type.
    std::int32_t techBonus = 0;
    std::uint8_t techBonusFlag = 0;
    // The mine model's turns, in degrees (drawn from generator B).
    float modelTurn = 0.0f;
    float animationStart = 0.0f;

protected:
    // Whether the block leaves a deposit when it goes: it produces and is not the local
    // player's own in a campaign.
    bool leavesDeposit() const;
    void replaceByDeposit();
    void setUpMineModel(const char* file);

    WeakPointer<DisplayObject> rangeDisplay;
    bool addedToGridList = false;
};
