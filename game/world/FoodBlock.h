// FoodBlock: the farm (type code 84). It grows a crop chosen by the ground below (rice on
// water, berry trees on grass, dirt and dark sand, wheat on the rest) as fast as the light of
// its cell allows; a hero of its team eats it to heal by the ripeness times the nourishment.
//
// Determinism. Growth is simulation state: it rises in the lockstep update and its tweens
// (eating it down, a set growth) advance one step per executed turn, never with drawn frames.
// The crop model and its scale are presentation. Threads: the game thread only.
#pragma once

#include "game/world/ActiveBlock.h"

#include <cstdint>

namespace FoodCrop {
inline constexpr std::int32_t none = -1;
inline constexpr std::int32_t rice = 0;
inline constexpr std::int32_t berryTree = 1;
inline constexpr std::int32_t wheat = 2;
} // namespace FoodCrop

class FoodBlock : public ActiveBlock {
public:
    static constexpr std::int32_t farmType = 84;
    static constexpr float farmHitPoints = 30.0f;
    static constexpr float farmGrowthSeconds = 120.0f;
    static constexpr std::int32_t defaultNourishment = 200;
    static constexpr std::uint8_t faceStrength = 1;
    // The crop's shown height: base plus span x max(growth, smallest shown growth).
    static constexpr float cropBaseHeight = 20.0f;
    static constexpr float cropHeightSpan = 20.0f;
    static constexpr float smallestShownGrowth = 0.2f;
    static constexpr float berryTreeScale = 0.75f;
    static constexpr float riceSink = 10.0f;
    // Light added to the cell's before the growth rate is cut at 1.
    static constexpr float lightBonus = 0.1f;
    // The easing of the growth tweens.
    static constexpr int growthEasing = 3;
    // Stored growth is kept in hundredths.
    static constexpr float storedGrowthScale = 100.0f;

    FoodBlock(Terrain* owner, std::int32_t typeCode);

    bool canPlaceAt(std::int32_t x, std::int32_t y, std::int32_t z) override;
    void onAddedToTerrain() override;
    void update() override;
    void writeKindData(BlockKindData& data) const override;
    void readKindData(const BlockKindData& data) override;

    // Tweens the growth to the target cut into 0..1 over the seconds (at once for 0 or less).
    virtual void setGrowth(float target, float seconds);
    virtual void addGrowth(float amount, float seconds);
    virtual float getGrowth() const { return growth; }
    // Scales the crop model by the growth and sets the block's height from it.
    virtual void refreshCrop();

    // The crop a ground type grows (none for ice and anything not natural ground).
    static std::int32_t cropForGround(std::int32_t groundType);
    bool isGrowthTweening() const { return tweenTurns > 0; }

    // ---- fields, in the system's order ----
    float growth = 1.0f;
    std::int32_t reserved = 0;
    std::int32_t crop = FoodCrop::none;
    std::uint8_t heightOnlyScale = 0;
    float growthTime = 0.0f;
    std::int32_t nourishment = defaultNourishment;

    // ---- the growth tween, in turns ----
    float tweenFrom = 0.0f;
    float tweenTo = 0.0f;
    std::int32_t tweenTurns = 0;
    std::int32_t tweenTurn = 0;

private:
    void advanceGrowthTween();
};
