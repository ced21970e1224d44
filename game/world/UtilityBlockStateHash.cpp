// The utility blocks' share of the world state hash: the flare light, the lookout scan, and
// per utility block of the acting list and the cells (grid order) its own simulated fields.

#include "game/data/GameCurrencyAmount.h"
#include "game/world/Environment.h"
#include "game/world/FlareBlock.h"
#include "game/world/FlareLight.h"
#include "game/world/FoodBlock.h"
#include "game/world/LightBlock.h"
#include "game/world/LookoutBlock.h"
#include "game/world/StorageBlock.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainLight.h"
#include "game/world/WorldStateHash.h"

namespace {

void addUtilityBlock(const Block& block, StateHasher& hasher)
{
    if (const auto* flare = dynamic_cast<const FlareBlock*>(&block)) {
        hasher.addInt(flare->id);
        hasher.addInt(flare->flaresLeft);
        hasher.addInt(flare->capacity);
    } else if (const auto* food = dynamic_cast<const FoodBlock*>(&block)) {
        hasher.addInt(food->id);
        hasher.addFloat(food->growth);
        hasher.addInt(food->crop);
        hasher.addFloat(food->growthTime);
        hasher.addInt(food->nourishment);
        hasher.addFloat(food->tweenFrom);
        hasher.addFloat(food->tweenTo);
        hasher.addInt(food->tweenTurns);
        hasher.addInt(food->tweenTurn);
    } else if (const auto* storage = dynamic_cast<const StorageBlock*>(&block)) {
        hasher.addInt(storage->id);
        hasher.addInt(storage->capacity);
        const GameCurrencyAmount* stored = storage->getStored();
        hasher.addInt(stored != nullptr ? static_cast<std::int32_t>(stored->amounts.size()) : -1);
        if (stored != nullptr) {
            for (const auto& [name, n] : stored->amounts) {
                for (char c : name) {
                    hasher.addByte(static_cast<std::uint8_t>(c));
                }
                hasher.addInt(n);
            }
        }
    } else if (const auto* lamp = dynamic_cast<const LightBlock*>(&block)) {
        hasher.addInt(lamp->id);
        hasher.addFloat(lamp->lastX);
        hasher.addFloat(lamp->lastY);
        hasher.addFloat(lamp->lastZ);
        hasher.addFloat(lamp->intensity);
        hasher.addFloat(lamp->radius);
        const TerrainLight* light = lamp->getLight();
        hasher.addFloat(light != nullptr ? light->intensity : -1.0f);
    } else if (const auto* lookout = dynamic_cast<const LookoutBlock*>(&block)) {
        hasher.addInt(lookout->id);
        hasher.addFloat(lookout->watchRadius);
    }
}

} // namespace

void addUtilityBlocksToStateHash(const Terrain& terrain, StateHasher& hasher)
{
    // The hour lights the scene's terrain: it joins that terrain's hash.
    if (const Environment* scene = Environment::current(); scene != nullptr && scene->terrain == &terrain) {
        addSceneToStateHash(hasher);
    }
    hasher.addFloat(flareLightSeconds());
    // Every lookout made restarts the countdown, so without lookouts its value decides
    // nothing: a turn of a world without lookouts leaves the hash as it was.
    hasher.addInt(static_cast<std::int32_t>(lookoutRegistry().size()));
    if (!lookoutRegistry().empty()) {
        hasher.addInt(lookoutScanCountdown());
    }
    for (const LookoutBlock* lookout : lookoutRegistry()) {
        hasher.addInt(lookout->id);
    }
    terrain.forEachBlockInGridOrder([&](const Block& block) {
        if (block.shared == 0) {
            addUtilityBlock(block, hasher);
        }
    });
}
