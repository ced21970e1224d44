/*
 * Spawns units for the block's player from a beast block, a cave or one of two totems.
 * chooseUnitType picks a type and sets the time of the next trigger; trigger spawns that type near
 * the block and then chooses again. A beast block also keeps hold of its unit, listens for the
 * unit's end, turns it berserk when the block is destroyed, and stretches a chain between the two
 * on update. Choices and placement use the synced generator, so the order of those draws matters.
 */
#include "game/world/UnitSpawnBlock.h"

#include "engine/core/Event.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Functor.h"
#include "engine/core/RandomGenerator.h"
#include "engine/core/ReferenceObject.h"
#include "engine/display/Tube.h"
#include "game/data/NPCUnitType.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/SpecialBlockHooks.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainModel.h"
#include "game/world/WorldHooks.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float quarterTurnDegrees = 90.0f;
constexpr std::int32_t caveTurnSteps = 3;
constexpr float totemTurnLow = 5.0f;
constexpr float totemTurnHigh = 10.0f;
constexpr float beastHitPoints = 100.0f;
constexpr float caveHitPoints = 150.0f;
constexpr float totemHitPoints = 300.0f;
constexpr float beastModelScale = 0.6f;
constexpr float caveHeight = 20.0f;
constexpr std::uint8_t closedFaceStrength = 1;
constexpr std::int32_t beastMaxTriggers = 1;
constexpr std::int32_t totemTwoMaxRank = 2;
// The cave's dust: about one puff every 0.1 s of turn time.
constexpr float dustSecondsPerPuff = 0.1f;
constexpr std::int32_t dustKind = 4;
constexpr std::int32_t dustRed = 73;
constexpr std::int32_t dustGreen = 62;
constexpr std::int32_t dustBlue = 44;
constexpr float dustSizeLow = 30.0f;
constexpr float dustSizeHigh = 50.0f;
constexpr float dustRaise = 10.0f;
constexpr float dustRise = 1.0f;
// The chain: a tube of 6 sides, radius 2 at both ends, hung 15 below the model's node.
constexpr std::int32_t chainSides = 6;
constexpr float chainRadius = 2.0f;
constexpr std::int32_t chainColour = 0x665A44;
constexpr float chainDrop = 15.0f;
constexpr float degreesPerRadian = 57.29578f;
constexpr float chainUprightDegrees = 90.0f;
constexpr const char* chainNode = "chain";

void closeFaces(Block& block, bool top)
{
    for (std::int32_t index : { FaceIndex::minusX, FaceIndex::plusX, FaceIndex::minusZ, FaceIndex::plusZ }) {
        block.getFace(index)->strength = closedFaceStrength;
    }
    if (top) {
        block.getFace(FaceIndex::top)->strength = closedFaceStrength;
    }
}

} // namespace

// Makes four synced draws in a fixed order, sign and size for x and then for z, and a fifth only
// if both came out 0. That one moves the unit a step along z, so it does not land on the block's
// own point. A scatter of 0 skips it and returns 0, 0.
std::array<float, 2> drawSpawnOffset(std::int32_t scatter)
{
    const float signX = syncedRandomSign();
    float dx = std::trunc(signX * static_cast<float>(syncedRandomInt(0, scatter)));
    const float signZ = syncedRandomSign();
    float dz = std::trunc(signZ * static_cast<float>(syncedRandomInt(0, scatter)));
    if (scatter >= 1 && dx == 0.0f && dz == 0.0f) {
        dz = std::trunc(syncedRandomSign());
    }
    // Written as 0 rather than -0 so a sign never reaches the unit's place.
    return { dx + 0.0f, dz + 0.0f };
}

UnitSpawnBlock::UnitSpawnBlock(Terrain* owner, std::int32_t typeCode_)
    : ActiveBlock(owner, typeCode_)
{
    kind = BlockKind::unitSpawner;
    switch (typeCode_) {
    case BlockType::beastBlock:
        hp = maxHp = beastHitPoints;
        useCommanderTypes = 0;
        maxTriggers = beastMaxTriggers;
        unitType = getNPCUnitType(beastUnitType);
        closeFaces(*this, true);
        if (owner != nullptr) {
            setModel(std::make_unique<TerrainModel>(owner, "goblock_turret_beast.pmb2"));
            if (TerrainModel* shown = getModel()) {
                shown->setScale(beastModelScale, beastModelScale, beastModelScale);
                shown->playNamedAnimation("idle", 0.0f);
            }
        }
        break;
    case BlockType::spawnCave:
        hp = maxHp = caveHitPoints;
        useCommanderTypes = 1;
        maxRank = 1;
        scatter = 0;
        height = caveHeight;
        seeThrough = 1;
        closeFaces(*this, true);
        if (owner != nullptr) {
            setModel(std::make_unique<TerrainModel>(owner, "goblock_turret_tunnel.pmb2"));
            if (TerrainModel* shown = getModel()) {
                const float turn = static_cast<float>(syncedRandomInt(0, caveTurnSteps)) * quarterTurnDegrees;
                shown->setRotation(shown->rotationX, turn, shown->rotationZ);
            }
        }
        break;
    case BlockType::spawnTotemOne:
    case BlockType::spawnTotemTwo:
        hp = maxHp = totemHitPoints;
        useCommanderTypes = 1;
        // The highest required level a commander's unit type may have to be chosen here.
        maxRank = typeCode_ == BlockType::spawnTotemTwo ? totemTwoMaxRank : 1;
        stackGroup = totemStackGroup;
        closeFaces(*this, false);
        if (owner != nullptr) {
            setModel(std::make_unique<TerrainModel>(owner,
                typeCode_ == BlockType::spawnTotemTwo ? "zomblock_turret_spawn2.pmb2" : "zomblock_turret_spawn1.pmb2"));
            if (TerrainModel* shown = getModel()) {
                const float amount = syncedRandomFloat(totemTurnLow, totemTurnHigh);
                const float sign = syncedRandomSign();
                shown->setRotation(shown->rotationX, amount * sign, shown->rotationZ);
            }
        }
        break;
    default:
        break;
    }
}

UnitSpawnBlock::~UnitSpawnBlock()
{
    listenToBeast(getBeast(), false);
}

// Guards the raw pointer with a weak reference: if the unit had a reference object and that is
// gone, the answer is null and the stale pointer is not followed. A unit without such an object is
// returned until setBeast clears it.
ITerrainCharacter* UnitSpawnBlock::getBeast() const
{
    if (beast != nullptr && beastHasLife && beastLife.get() == nullptr) {
        return nullptr;
    }
    return beast;
}

DisplayObject* UnitSpawnBlock::getChain() const
{
    return chain.get();
}

void UnitSpawnBlock::listenToBeast(ITerrainCharacter* unit, bool listen)
{
    EventDispatcher* events = unit != nullptr ? unit->characterEvents() : nullptr;
    if (events == nullptr) {
        return;
    }
    for (std::int32_t type : { ITerrainCharacter::EVENT_CHARACTER_DIED, ITerrainCharacter::EVENT_CHARACTER_REMOVED }) {
        if (listen) {
            events->addEventListener(type, Functor(this, &UnitSpawnBlock::onBeastGone));
        } else {
            events->removeEventListener(type, Functor(this, &UnitSpawnBlock::onBeastGone));
        }
    }
}

// The stored pointer is cleared before the tube is destroyed. A tube in the display tree is
// destroyed through its parent; one without a parent destroys itself.
void UnitSpawnBlock::dropChain()
{
    DisplayObject* shown = chain.get();
    chain.reset();
    if (shown == nullptr) {
        return;
    }
    if (DisplayObject* parent = shown->getParent()) {
        parent->destroyChild(shown);
    } else {
        shown->destroy(true);
    }
}

void UnitSpawnBlock::setBeast(ITerrainCharacter* unit)
{
    ITerrainCharacter* current = getBeast();
    if (unit != nullptr && unit == current) {
        return;
    }
    // Tests the raw pointer, not current: when the old beast has already vanished, current is null
    // and there is nothing to unsubscribe from, but its chain must still go.
    if (beast != nullptr) {
        listenToBeast(current, false);
        dropChain();
    }
    beast = unit;
    beastLife.reset();
    beastHasLife = false;
    if (unit != nullptr) {
        if (ReferenceObject* life = unit->characterReference()) {
            beastLife.set(life);
            beastHasLife = true;
        }
        listenToBeast(unit, true);
    }
}

// The died and removed events both lead here. The first to arrive clears the beast and takes off
// both listeners; an event from another unit's dispatcher is ignored.
void UnitSpawnBlock::onBeastGone(Event* event)
{
    ITerrainCharacter* current = getBeast();
    if (event == nullptr || current == nullptr || event->data != current->characterEvents()) {
        return;
    }
    setBeast(nullptr);
}

// Goes through the commander's types in list order and lets each further fitting one replace the
// choice at 0.5, so later entries are favoured: of three, the chances are 1/4, 1/4 and 1/2. The
// number of draws depends on the list, so its content and order must agree between synced runs.
// With no type found, the next trigger time stays as it was.
void UnitSpawnBlock::chooseUnitType()
{
    if (useCommanderTypes != 0) {
        unitType = nullptr;
        if (commanderExists(player)) {
            for (NPCUnitType* candidate : commanderUnitTypes(player)) {
                if (candidate == nullptr || candidate->requiredLevel > maxRank) {
                    continue;
                }
                if (unitType == nullptr) {
                    unitType = candidate;
                } else if (syncedRandomChance(0.5f)) {
                    unitType = candidate;
                }
            }
        }
    } else if (typeCode == BlockType::beastBlock) {
        unitType = getNPCUnitType(beastUnitType);
    }
    if (unitType != nullptr) {
        // A larger squad shortens the wait: a squad of 4 waits a quarter as long as a squad of 1
        // with the same spawn time. The minimum of 1 prevents a division by zero.
        const std::int32_t squad = std::max(unitType->getSquadSize(), 1);
        const double next = static_cast<double>(activeTime)
            + static_cast<double>(unitType->getSpawnTime(1)) * squadsPerSpawnTime / static_cast<double>(squad);
        nextTriggerTime = static_cast<float>(next);
    }
}

// At the trigger limit nothing happens, not even a new choice. Below it, a missing or inactive
// commander skips the spawn but still leads to a new choice, so the generator may advance without
// a unit appearing.
void UnitSpawnBlock::trigger()
{
    if (triggerCount >= maxTriggers) {
        return;
    }
    if (unitType != nullptr && commanderExists(player) && commanderIsActive(player)) {
        ActiveBlock::trigger();
        const std::array<float, 3> at = getPosition();
        const std::array<float, 2> offset = drawSpawnOffset(scatter);
        ITerrainCharacter* unit = commanderSpawnUnit(
            player, unitType, 0, true, at[0] + offset[0], at[1], at[2] + offset[1], -1.0f, -1.0f, -1.0f);
        if (unit != nullptr && typeCode == BlockType::beastBlock) {
            setBeast(unit);
            if (ITerrainCharacter* guard = getBeast()) {
                guard->setOrderTarget(at[0], at[1], at[2]);
                guard->setAIMode(guardMode);
            }
        }
    }
    chooseUnitType();
}

// The beast's team and mode change before setBeast lets go of it, since afterwards the block no
// longer knows the unit. remove, by contrast, drops the beast and leaves its team and mode alone.
void UnitSpawnBlock::destroy()
{
    if (typeCode == BlockType::beastBlock) {
        if (ITerrainCharacter* loose = getBeast()) {
            loose->setCharacterTeam(berserkTeam);
            loose->setAIMode(berserkMode);
        }
        setBeast(nullptr);
    }
    ActiveBlock::destroy();
}

void UnitSpawnBlock::init()
{
    ActiveBlock::init();
}

void UnitSpawnBlock::remove(bool deferred)
{
    setBeast(nullptr);
    ActiveBlock::remove(deferred);
}

void UnitSpawnBlock::onAddedToTerrain()
{
    ActiveBlock::onAddedToTerrain();
    // Besides the type, this sets the first trigger time.
    chooseUnitType();
}

// A cave needs a terrain block that is not liquid directly under it; an empty cell, another kind
// of block or a missing terrain refuses it. Other types pass this test anywhere.
bool UnitSpawnBlock::canPlaceAt(std::int32_t x, std::int32_t y, std::int32_t z)
{
    if (typeCode != BlockType::spawnCave) {
        return true;
    }
    const Block* below = terrain != nullptr ? terrain->blockAt(x, y - 1, z) : nullptr;
    return below != nullptr && below->kind == BlockKind::terrain && below->liquid == 0;
}

void UnitSpawnBlock::update()
{
    ActiveBlock::update();
    if (removed != 0) {
        return;
    }
    // The chance of dust grows with the frame time: 0.02 s gives 0.02 / 0.1 = 0.2, one puff in
    // five such frames on average. A call makes one puff at most.
    if (typeCode == BlockType::spawnCave) {
        // Cosmetic: generator A only.
        if (shape != nullptr && !shape->isOutsideView() && randomChance(frameTime() / dustSecondsPerPuff)) {
            const float size = randomFloat(dustSizeLow, dustSizeHigh);
            if (worldHooks().spawnMovingParticle) {
                worldHooks().spawnMovingParticle(dustKind, dustRed, dustGreen, dustBlue, size, centreX,
                    cornerY + dustRaise, centreZ, 0.0f, dustRise, 0.0f);
            }
        }
    } else if (typeCode == BlockType::beastBlock) {
        updateChain();
    }
}

void UnitSpawnBlock::updateChain()
{
    ITerrainCharacter* guard = getBeast();
    TerrainModel* shown = getModel();
    if (guard == nullptr || shown == nullptr) {
        return;
    }
    auto* tube = static_cast<Tube*>(chain.get());
    // Built on the first update that has both a beast and a model. Since dropChain clears the
    // pointer, a new beast gets a new tube.
    if (tube == nullptr) {
        tube = new Tube(chainSides, false, chainRadius, chainRadius, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f);
        tube->setColor(chainColour, tube->alpha);
        const std::array<float, 3> node = shown->getNodePosition(chainNode, false);
        tube->setPosition(node[0], node[1] - chainDrop, node[2]);
        shown->addChild(tube);
        chain.set(tube);
    }
    std::array<float, 3> beastEnd {};
    if (const auto node = guard->chainNodePosition()) {
        beastEnd = *node;
    } else {
        beastEnd = guard->getCenterPosition();
    }
    const Vector3 blockEnd = shown->localToGlobal3D(false, tube->x, tube->y, tube->z);
    // As a child the tube takes on the model's scale, and the inverse cancels it: 0.6 gives 1 /
    // 0.6 = 1.67, so the height below can be a world length. A scale of 0 falls back to 1 instead
    // of dividing.
    const float scale = shown->scaleX != 0.0f ? 1.0f / shown->scaleX : 1.0f;
    tube->setScale(scale, scale, scale);
    const float dx = beastEnd[0] - blockEnd.x;
    const float dy = beastEnd[1] - blockEnd.y;
    const float dz = beastEnd[2] - blockEnd.z;
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // A chain of no length (the beast at the node) has no direction: the turn is kept.
    if (!(length > 0.0f)) {
        return;
    }
    tube->height = length;
    tube->build(false);
    // Rounding could push the ratio just past 1, where asin has no value.
    const float rise = std::clamp(dy / length, -1.0f, 1.0f);
    // A beast straight above gives asin(1) = 90 degrees and so a tilt of 0; one at the same height
    // gives 90.
    tube->setRotation(std::asin(rise) * -degreesPerRadian + chainUprightDegrees, tube->rotationY, tube->rotationZ);
    // The whole model turns, and the tube with it as its child: a beast towards +x gives 90,
    // towards +z 180.
    shown->setRotation(shown->rotationX, std::atan2(dz, dx) * degreesPerRadian + chainUprightDegrees, shown->rotationZ);
}
