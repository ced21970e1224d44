/*
 * Counts the spawns and deaths of a commander's units in a box around the block and, for two block
 * types, answers deaths with respawns. Joining the terrain subscribes the block to its commander;
 * an event then passes the filter in countableType, a per-type counter, and a method that decides
 * whether to trigger. The counter moves before that decision, so the decision sees the current
 * event included. Stack bonuses widen the box and raise the totem's chance.
 */
#include "game/world/UnitReactionBlock.h"

#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Functor.h"
#include "engine/core/RandomGenerator.h"
#include "game/data/NPCUnitType.h"
#include "game/world/AOEEffect.h"
#include "game/world/BlockPower.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/SpecialBlockHooks.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainModel.h"
#include "game/world/UnitSpawnBlock.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint8_t closedFaceStrength = 1;
constexpr float reactionHitPoints = 300.0f;
constexpr float reactionRadius = 500.0f;
constexpr float reactionRadiusPerStack = 100.0f;
constexpr float totemModelScale = 0.9f;
constexpr float totemTurnLow = 5.0f;
constexpr float totemTurnHigh = 10.0f;
constexpr std::int32_t totemStackGroup = 2;
constexpr std::int32_t recyclerStackGroup = 120;
constexpr std::int32_t recyclerMaxStackHeight = 3;
constexpr float powerDemand = 1.0f;

} // namespace

UnitReactionBlock::UnitReactionBlock(Terrain* owner, std::int32_t typeCode_)
    : ActiveBlock(owner, typeCode_)
{
    for (std::int32_t index : { FaceIndex::minusX, FaceIndex::plusX, FaceIndex::minusZ, FaceIndex::plusZ }) {
        getFace(index)->strength = closedFaceStrength;
    }
    if (typeCode_ == BlockType::resurrectionTotem) {
        hp = maxHp = reactionHitPoints;
        radius = reactionRadius;
        radiusPerStack = reactionRadiusPerStack;
        stackGroup = totemStackGroup;
        // A starting value; applyStackBonus replaces it and gives the same 0.25 + 0.05 = 0.3 for a
        // single totem.
        stackBonusFactor = resurrectionChance;
        if (owner != nullptr) {
            setModel(std::make_unique<TerrainModel>(owner, "zomblock_turret_resurrect.pmb2"));
            if (TerrainModel* shown = getModel()) {
                shown->setScale(totemModelScale, shown->scaleY, totemModelScale);
                const float amount = syncedRandomFloat(totemTurnLow, totemTurnHigh);
                const float sign = syncedRandomSign();
                shown->setRotation(shown->rotationX, amount * sign, shown->rotationZ);
            }
        }
    } else if (typeCode_ == BlockType::recycler) {
        hp = maxHp = reactionHitPoints;
        radius = reactionRadius;
        radiusPerStack = reactionRadiusPerStack;
        stackGroup = recyclerStackGroup;
        maxStackHeight = recyclerMaxStackHeight;
        power = std::make_unique<BlockPower>(this, powerDemand, 0.0f);
        if (owner != nullptr) {
            setModel(std::make_unique<TerrainModel>(owner, "viravadi_turret_recycler.pmb2"));
        }
    }
}

UnitReactionBlock::~UnitReactionBlock()
{
    stopListening();
}

// Removes both listeners if the commander still exists, then forgets it. The weak pointer yields
// null once the commander is gone, so either may be destroyed first.
void UnitReactionBlock::stopListening()
{
    if (EventDispatcher* events = commander.get()) {
        events->removeEventListener(CommanderEvent::unitSpawned, Functor(this, &UnitReactionBlock::onUnitSpawned));
        events->removeEventListener(CommanderEvent::unitDied, Functor(this, &UnitReactionBlock::onUnitDied));
    }
    commander.reset();
}

void UnitReactionBlock::init()
{
    ActiveBlock::init();
}

// Unsubscribes first, so a block added again does not stay with a former commander. Without a
// commander for the player it stays unsubscribed.
void UnitReactionBlock::onAddedToTerrain()
{
    ActiveBlock::onAddedToTerrain();
    stopListening();
    if (!commanderExists(player)) {
        return;
    }
    if (EventDispatcher* events = commanderEvents(player)) {
        commander.set(events);
        events->addEventListener(CommanderEvent::unitSpawned, Functor(this, &UnitReactionBlock::onUnitSpawned));
        events->addEventListener(CommanderEvent::unitDied, Functor(this, &UnitReactionBlock::onUnitDied));
    }
}

std::int32_t UnitReactionBlock::countableType(Event* event) const
{
    if (removed != 0 || dead || event == nullptr || !event->isDataEvent()) {
        return -1;
    }
    const ITerrainCharacter* unit = commanderEventUnit(static_cast<DataEvent*>(event));
    if (unit == nullptr || (countHeroes == 0 && unit->isHero())) {
        return -1;
    }
    // A radius of 0 or less skips the area test, so units anywhere count.
    if (radius > 0.0f) {
        const float reach = radius + radiusBonus;
        const std::array<float, 3> at = unit->getCharacterPosition();
        // The area is a box, not a circle: with radius 500, no bonus and the default divisor 0.01,
        // x may differ by 500 and z by 50000.
        if (std::fabs(centreX - at[0]) > reach || std::fabs(centreZ - at[2]) > reach / depthDivisor) {
            return -1;
        }
    }
    return unit->unitTypeId();
}

bool UnitReactionBlock::fromOwnCommander(Event* event) const
{
    return event != nullptr && commanderExists(player) && event->data == commanderEvents(player);
}

// A block without a stack group counts as lowest. Otherwise only a block below that is alive, in
// place and of the same type and team takes that role away.
bool UnitReactionBlock::isLowestOfStack() const
{
    if (stackGroup < 0) {
        return true;
    }
    const Block* below = getNeighbourDown();
    return below == nullptr || below->dead || below->removed != 0 || below->typeCode != typeCode || below->team != team;
}

void UnitReactionBlock::onUnitSpawned(Event* event)
{
    const std::int32_t type = countableType(event);
    if (type < 0) {
        return;
    }
    ++spawnedCount[type];
    if (fromOwnCommander(event)) {
        onSpawnCounted(type, isLowestOfStack());
    }
}

void UnitReactionBlock::onUnitDied(Event* event)
{
    const std::int32_t type = countableType(event);
    if (type < 0) {
        return;
    }
    ++diedCount[type];
    if (fromOwnCommander(event)) {
        onDeathCounted(type, isLowestOfStack());
    }
}

void UnitReactionBlock::onSpawnCounted(std::int32_t unitTypeId, bool /*isLowest*/)
{
    if (triggerCount < maxTriggers && canOperate() && spawnedCount.count(unitTypeId) != 0) {
        ActiveBlock::trigger();
    }
}

void UnitReactionBlock::spawnNear(std::int32_t unitTypeId)
{
    const std::array<float, 3> at = getPosition();
    // Drawn before the type is looked up, so an unknown type uses up the same draws.
    const std::array<float, 2> offset = drawSpawnOffset(spawnScatter);
    NPCUnitType* type = getNPCUnitType(unitTypeId);
    if (type == nullptr) {
        return;
    }
    commanderSpawnUnit(player, type, 0, true, at[0] + offset[0], at[1], at[2] + offset[1], -1.0f, -1.0f, -1.0f);
}

// Runs after the death is counted, so deaths that arrive while the block cannot operate still
// advance the count. If a recycler's fourth falls in such a time, that respawn is lost and the
// next comes at the eighth.
void UnitReactionBlock::onDeathCounted(std::int32_t unitTypeId, bool isLowest)
{
    const auto died = diedCount.find(unitTypeId);
    if (triggerCount >= maxTriggers || !canOperate() || died == diedCount.end() || !commanderExists(player)) {
        return;
    }
    if (typeCode == BlockType::resurrectionTotem) {
        NPCUnitType* type = getNPCUnitType(unitTypeId);
        if (type == nullptr) {
            return;
        }
        const std::int32_t rank = std::max(type->requiredLevel, 1);
        // Units of higher rank return less often: at a factor of 0.3, rank 1 has a chance of 0.3
        // and rank 3 of 0.1. Levels below 1 count as 1, which also prevents a division by zero.
        const auto chance = static_cast<float>(static_cast<double>(stackBonusFactor) / static_cast<double>(rank));
        if (!syncedRandomChance(chance)) {
            return;
        }
        triggerBlockEffect(this, respawnEffect);
        // Each totem that counts the death rolls for itself, but a higher one that wins only shows
        // the effect and triggers.
        if (isLowest) {
            spawnNear(unitTypeId);
        }
        ActiveBlock::trigger();
        return;
    }
    if (typeCode == BlockType::recycler) {
        // The mask works as a remainder because 4 is a power of two: counts 1, 2 and 3 leave bits
        // set and only spark, while 4 and 8 give 0 and respawn.
        if ((died->second & (deathsPerRespawn - 1)) != 0) {
            triggerBlockEffect(this, sparkEffect);
            return;
        }
        triggerBlockEffect(this, respawnEffect);
        if (isLowest) {
            spawnNear(unitTypeId);
        }
        ActiveBlock::trigger();
        return;
    }
    ActiveBlock::trigger();
}

void UnitReactionBlock::applyStackBonus(
    std::int32_t /*indexInStack*/, std::int32_t stackCount, std::int32_t /*indexOfType*/, std::int32_t countOfType)
{
    // With a radius of 500, a stack of three adds 100 * 2 = 200 for a reach of 700; three totems
    // of the type give a chance of 0.25 + 0.15 = 0.4.
    radiusBonus = radiusPerStack * static_cast<float>(stackCount - 1);
    if (typeCode == BlockType::resurrectionTotem) {
        stackBonusFactor = static_cast<float>(chanceBase + chancePerTotem * static_cast<double>(countOfType));
    }
}

DisplayObject* UnitReactionBlock::createRangeDisplay()
{
    const float r = radius + radiusBonus;
    if (terrain != nullptr && r > 0.0f) {
        const float divisor = depthDivisor > 0.0f ? depthDivisor : 1.0f;
        return terrain->showAreaOutline(centreX - r, centreZ - r / divisor, centreX + r, centreZ + r / divisor);
    }
    return ActiveBlock::createRangeDisplay();
}
