/*
 * Grows the farm's crop and shows its ripeness through the model's scale and the block's height.
 * onAddedToTerrain picks the crop from the block below; from then on update steps a running tween,
 * destroys the block if nothing lies beneath it, and adds growth by light. Tween and light both
 * write the one growth field, which refreshCrop turns into what is seen. Saved data holds growth
 * alone, so a running tween is not kept.
 */
#include "game/world/FoodBlock.h"

#include "engine/core/Easing.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "game/world/BlockKindDataBytes.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainModel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t waterFirst = 32;
constexpr std::int32_t waterLast = 35;
constexpr std::int32_t groundFirst = 37;
constexpr std::int32_t groundLast = 44;
constexpr std::int32_t grass = 37;
constexpr std::int32_t dirt = 39;
constexpr std::int32_t darkSand = 41;

const char* cropModel(std::int32_t crop)
{
    switch (crop) {
    case FoodCrop::rice:
        return "farm_rice.pmb2";
    case FoodCrop::berryTree:
        return "farm_berrytree.pmb2";
    default:
        return "farm_wheat.pmb2";
    }
}

// A growth target cut into 0..1; NaN reads 0.
float clampGrowth(float value)
{
    // std::clamp hands NaN back unchanged, since comparisons with it are false, so NaN is caught
    // first.
    if (std::isnan(value)) {
        return 0.0f;
    }
    return std::clamp(value, 0.0f, 1.0f);
}

} // namespace

FoodBlock::FoodBlock(Terrain* owner, std::int32_t typeCode_)
    : ActiveBlock(owner, typeCode_)
{
    kind = BlockKind::food;
    seeThrough = 1;
    facesVisible = 0;
    getFace(FaceIndex::top)->strength = faceStrength;
    setSideStrengths(faceStrength);
    // Other type codes keep a growth time of 0, which stops update from growing them.
    if (typeCode == farmType) {
        height = cellSize;
        liquidContact = restsOnLiquid;
        hp = farmHitPoints;
        maxHp = farmHitPoints;
        growthTime = farmGrowthSeconds;
    }
}

std::int32_t FoodBlock::cropForGround(std::int32_t groundType)
{
    if (groundType >= waterFirst && groundType <= waterLast) {
        return FoodCrop::rice;
    }
    // Tested before the ground range, which also holds these three: 39 gives the berry tree here,
    // 38 falls to wheat below, and 36 matches nothing.
    if (groundType == grass || groundType == dirt || groundType == darkSand) {
        return FoodCrop::berryTree;
    }
    if (groundType >= groundFirst && groundType <= groundLast) {
        return FoodCrop::wheat;
    }
    return FoodCrop::none;
}

bool FoodBlock::canPlaceAt(std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (typeCode == farmType) {
        const Block* below = terrain != nullptr ? terrain->blockAt(x, y - 1, z) : nullptr;
        if (below == nullptr || cropForGround(below->typeCode) == FoodCrop::none) {
            return false;
        }
    }
    return ActiveBlock::canPlaceAt(x, y, z);
}

void FoodBlock::onAddedToTerrain()
{
    ActiveBlock::onAddedToTerrain();
    if (typeCode != farmType || terrain == nullptr || getModel() != nullptr) {
        return;
    }
    const Block* below = getNeighbourDown();
    if (below == nullptr) {
        return;
    }
    crop = cropForGround(below->typeCode);
    if (crop == FoodCrop::none) {
        // Placed without the site check (a saved game): the wheat stands in.
        crop = FoodCrop::wheat;
    }
    setModel(std::make_unique<TerrainModel>(terrain, cropModel(crop)));
    if (TerrainModel* shown = getModel()) {
        const float modelY = crop == FoodCrop::rice ? cornerY - riceSink : cornerY;
        shown->setPosition(centreX, modelY, centreZ);
        shown->playAnimation();
    }
    height = cropBaseHeight;
    refreshCrop();
}

void FoodBlock::setGrowth(float target, float seconds)
{
    const float end = clampGrowth(target);
    const float turns = std::isfinite(seconds) ? seconds * frameRate() : 0.0f;
    // Under one turn there is nothing to tween: at 30 turns a second, 0.02 seconds make 0.6 turns
    // and the growth is set at once, as it is for NaN or infinite seconds.
    if (!(turns >= 1.0f)) {
        growth = end;
        tweenTurns = 0;
        tweenTurn = 0;
        refreshCrop();
        return;
    }
    tweenFrom = growth;
    tweenTo = end;
    tweenTurns = static_cast<std::int32_t>(std::min(std::round(turns), 1.0e6f));
    tweenTurn = 0;
}

void FoodBlock::addGrowth(float amount, float seconds)
{
    // The amount counts from the present growth, not from a running tween's target: at 0.5 on the
    // way to 0.2, adding -0.1 aims at 0.4.
    setGrowth(growth + amount, seconds);
}

void FoodBlock::advanceGrowthTween()
{
    if (tweenTurns <= 0) {
        return;
    }
    ++tweenTurn;
    if (tweenTurn >= tweenTurns) {
        growth = tweenTo;
        tweenTurns = 0;
        tweenTurn = 0;
        return;
    }
    growth = easingFunctionOf(growthEasing)(static_cast<float>(tweenTurn), tweenFrom, tweenTo - tweenFrom,
        static_cast<float>(tweenTurns));
}

void FoodBlock::update()
{
    ActiveBlock::update();
    advanceGrowthTween();
    if (terrain != nullptr && getNeighbourDown() == nullptr) {
        destroy();
        return;
    }
    if (!canOperate()) {
        return;
    }
    // Nothing grows without a growth time (the rate would be endless).
    if (contents == nullptr && growth < 1.0f && growthTime > 0.0f && terrain != nullptr) {
        // Full speed needs a cell light of 0.9 and takes growth from 0 to 1 in growthTime; a light
        // of 0.4 gives half the rate, so the farm's 120 seconds become 240.
        const auto rate = static_cast<float>(1.0 / static_cast<double>(growthTime) / static_cast<double>(frameRate()));
        const float light = terrain->getCellLight(gridX, gridY, gridZ);
        growth += std::min(light + lightBonus, 1.0f) * rate;
    }
    refreshCrop();
    if (contents == nullptr && growth > 1.0f) {
        growth = 1.0f;
    }
}

void FoodBlock::refreshCrop()
{
    // Growth 0.05 is shown as 0.2, which makes the height 20 + 20 x 0.2 = 24; a ripe crop stands
    // at 40.
    const float shown = std::max(growth, smallestShownGrowth);
    if (TerrainModel* cropModelShown = getModel()) {
        const float scale = crop == FoodCrop::berryTree ? berryTreeScale * shown : shown;
        cropModelShown->setScale(scale, scale, scale);
    }
    height = cropBaseHeight + cropHeightSpan * shown;
}

void FoodBlock::writeKindData(BlockKindData& data) const
{
    // The cast drops the fraction: 0.678 is stored as 67 and read back as 0.67.
    writeKindInt16(data, 0, static_cast<std::int16_t>(std::clamp(growth, 0.0f, 1.0f) * storedGrowthScale));
}

void FoodBlock::readKindData(const BlockKindData& data)
{
    growth = clampGrowth(static_cast<float>(readKindInt16(data, 0)) / storedGrowthScale);
    // A tween left running would overwrite the loaded growth on the next update.
    tweenTurns = 0;
    tweenTurn = 0;
}
