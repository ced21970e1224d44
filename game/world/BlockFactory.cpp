/*
 * Turns a type code into a Block object, and describes a type by building such an object and
 * reading it. A code goes through blockClassOf into a table filled at compile time, then past
 * isBlockClassWired to makeOfClass, whose switch picks the concrete class; createBlock then sets
 * team, player and race before it calls init. describeBlockType takes the same path without a
 * terrain, so a description comes from the same construction as a real block. The state kept here
 * between calls is the set of codes already logged. The catalogue receives its describing function
 * when the bootStaticTables event arrives.
 */
#include "game/world/BlockFactory.h"

#include "engine/core/Event.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Initializer.h"
#include "engine/core/Log.h"
#include "game/data/BuildableCatalogue.h"
#include "game/world/AOEBlock.h"
#include "game/world/ArchingTurretBlock.h"
#include "game/world/BarracksTurretBlock.h"
#include "game/world/Block.h"
#include "game/world/BlockPower.h"
#include "game/world/BombBlock.h"
#include "game/world/BuildingBlock.h"
#include "game/world/ChargeUpBlock.h"
#include "game/world/FlameThrowerTurretBlock.h"
#include "game/world/FlareBlock.h"
#include "game/world/FoodBlock.h"
#include "game/world/ItemBlock.h"
#include "game/world/KillAllBlock.h"
#include "game/world/LightBlock.h"
#include "game/world/LookoutBlock.h"
#include "game/world/MultiHitTurretBlock.h"
#include "game/world/OrbitalLaserTurretBlock.h"
#include "game/world/PowerBlock.h"
#include "game/world/PowerGridBlock.h"
#include "game/world/StorageBlock.h"
#include "game/world/TargetLightBlock.h"
#include "game/world/TerrainBlock.h"
#include "game/world/TerrainResourceBlock.h"
#include "game/world/TreeBlock.h"
#include "game/world/TurretBlock.h"
#include "game/world/UnitReactionBlock.h"
#include "game/world/UnitSpawnBlock.h"
#include "game/world/UnitSpawnLocationBlock.h"

#include <array>
#include <bitset>

namespace {

// One entry for each value of a byte, so a code from 0 to 255 can index both the class table and
// the set of logged codes.
constexpr std::size_t typeCodeCount = 256;

// The class of every type code: one table, built once.
constexpr std::array<BlockClass, typeCodeCount> makeClassTable()
{
    // Value initialisation gives every entry the enumerator with value 0. That is BlockClass::none
    // as long as none stays first in the enum, and codes outside first to last keep it.
    std::array<BlockClass, typeCodeCount> table {};
    // This fill has to come before the lists below, which overwrite its entries. Code 24 is in no
    // list and stays building, while 66 is turned back into none. A new code inside the range that
    // is left out of the lists therefore becomes a BuildingBlock without any message.
    for (std::int32_t code = BlockType::first; code <= BlockType::last; ++code) {
        table[static_cast<std::size_t>(code)] = BlockClass::building;
    }
    // The last write wins, so a code named in two lists takes the class of the later one.
    auto set = [&table](std::initializer_list<std::int32_t> codes, BlockClass blockClass) {
        for (std::int32_t code : codes) {
            table[static_cast<std::size_t>(code)] = blockClass;
        }
    };
    // Both ends are included: 45 to 51 writes seven entries.
    auto setRange = [&table](std::int32_t first, std::int32_t last, BlockClass blockClass) {
        for (std::int32_t code = first; code <= last; ++code) {
            table[static_cast<std::size_t>(code)] = blockClass;
        }
    };
    set({ 21 }, BlockClass::terrain);
    setRange(32, 44, BlockClass::terrain);
    set({ 22 }, BlockClass::barracksTurret);
    set({ 23, 139 }, BlockClass::light);
    set({ 27, 75, 90, 91, 100, 114, 126 }, BlockClass::powerGrid);
    set({ 28 }, BlockClass::item);
    set({ 29, 30, 31, 82, 138 }, BlockClass::none);
    // The fill above made these codes building, so they must be put back to none explicitly.
    // createBlock returns null for such a code without logging it.
    setRange(66, 71, BlockClass::none);
    setRange(45, 51, BlockClass::tree);
    set({ 52 }, BlockClass::resource);
    set({ 76, 77, 80, 85, 92, 93, 95, 117, 118, 127, 128, 130, 131, 135, 137 }, BlockClass::turret);
    set({ 78 }, BlockClass::flameThrowerTurret);
    set({ 79, 81, 94 }, BlockClass::archingTurret);
    set({ 83 }, BlockClass::power);
    set({ 84 }, BlockClass::food);
    set({ 86, 97, 133 }, BlockClass::bomb);
    set({ 96, 99, 101, 102 }, BlockClass::unitSpawn);
    set({ 98, 103, 104, 105, 107, 108, 109, 110, 115, 121, 122 }, BlockClass::area);
    set({ 106, 120 }, BlockClass::unitReaction);
    set({ 116, 136 }, BlockClass::multiHitTurret);
    set({ 119, 134 }, BlockClass::chargeUp);
    set({ 129 }, BlockClass::orbitalLaserTurret);
    set({ 132 }, BlockClass::unitSpawnLocation);
    set({ 140, 141 }, BlockClass::targetLight);
    set({ 142 }, BlockClass::flare);
    set({ 143 }, BlockClass::lookout);
    set({ 144 }, BlockClass::storage);
    set({ 145 }, BlockClass::killAll);
    return table;
}

// Because this is constexpr, an index outside the array in makeClassTable, such as a negative or
// too large code in a list, stops the build instead of corrupting memory at run time.
constexpr std::array<BlockClass, typeCodeCount> classTable = makeClassTable();

// The set is built on the first call and shared by createBlock, which marks codes, and
// resetBlockFactoryLog, which clears them.
std::bitset<typeCodeCount>& loggedCodes()
{
    static std::bitset<typeCodeCount> codes;
    return codes;
}

// The type code is handed on because one class serves several codes: 76 and 137 both make a
// TurretBlock, which can tell them apart only by this argument. A class needs a case here as well
// as in isBlockClassWired, since createBlock uses the result without a null check.
std::unique_ptr<Block> makeOfClass(BlockClass blockClass, Terrain* terrain, std::int32_t typeCode)
{
    switch (blockClass) {
    case BlockClass::terrain:
        return std::make_unique<TerrainBlock>(terrain, typeCode);
    case BlockClass::item:
        return std::make_unique<ItemBlock>(terrain, typeCode);
    case BlockClass::resource:
        return std::make_unique<TerrainResourceBlock>(terrain, typeCode);
    case BlockClass::building:
        return std::make_unique<BuildingBlock>(terrain, typeCode);
    case BlockClass::power:
        return std::make_unique<PowerBlock>(terrain, typeCode);
    case BlockClass::powerGrid:
        return std::make_unique<PowerGridBlock>(terrain, typeCode);
    // The turrets and their kinds.
    case BlockClass::turret:
        return std::make_unique<TurretBlock>(terrain, typeCode);
    case BlockClass::archingTurret:
        return std::make_unique<ArchingTurretBlock>(terrain, typeCode);
    case BlockClass::flameThrowerTurret:
        return std::make_unique<FlameThrowerTurretBlock>(terrain, typeCode);
    case BlockClass::multiHitTurret:
        return std::make_unique<MultiHitTurretBlock>(terrain, typeCode);
    case BlockClass::barracksTurret:
        return std::make_unique<BarracksTurretBlock>(terrain, typeCode);
    // The unit spawners, area blocks, reaction blocks and bombs.
    case BlockClass::unitSpawn:
        return std::make_unique<UnitSpawnBlock>(terrain, typeCode);
    case BlockClass::area:
        return std::make_unique<AOEBlock>(terrain, typeCode);
    case BlockClass::unitReaction:
        return std::make_unique<UnitReactionBlock>(terrain, typeCode);
    case BlockClass::bomb:
        return std::make_unique<BombBlock>(terrain, typeCode);
    case BlockClass::killAll:
        return std::make_unique<KillAllBlock>(terrain, typeCode);
    // Trees.
    case BlockClass::tree:
        return std::make_unique<TreeBlock>(terrain, typeCode);
    // The orbital laser, the target lights, the charge-up and portal blocks.
    case BlockClass::orbitalLaserTurret:
        return std::make_unique<OrbitalLaserTurretBlock>(terrain, typeCode);
    case BlockClass::targetLight:
        return std::make_unique<TargetLightBlock>(terrain, typeCode);
    case BlockClass::chargeUp:
        return std::make_unique<ChargeUpBlock>(terrain, typeCode);
    case BlockClass::unitSpawnLocation:
        return std::make_unique<UnitSpawnLocationBlock>(terrain, typeCode);
    // The utility blocks.
    case BlockClass::flare:
        return std::make_unique<FlareBlock>(terrain, typeCode);
    case BlockClass::food:
        return std::make_unique<FoodBlock>(terrain, typeCode);
    case BlockClass::lookout:
        return std::make_unique<LookoutBlock>(terrain, typeCode);
    case BlockClass::storage:
        return std::make_unique<StorageBlock>(terrain, typeCode);
    case BlockClass::light:
        return std::make_unique<LightBlock>(terrain, typeCode);
    default:
        return nullptr;
    }
}

} // namespace

BlockClass blockClassOf(std::int32_t typeCode)
{
    // The check is made on the signed value, before the cast: -1 as std::size_t would be a huge
    // index. Codes 300 and -1 both give none here, while 255 passes and finds none in the table.
    if (typeCode < 0 || typeCode >= static_cast<std::int32_t>(typeCodeCount)) {
        return BlockClass::none;
    }
    return classTable[static_cast<std::size_t>(typeCode)];
}

// Must list exactly the classes that makeOfClass has a case for. A class listed here but absent
// there would make createBlock dereference null; one absent here would not be made even though its
// case exists.
bool isBlockClassWired(BlockClass blockClass)
{
    switch (blockClass) {
    case BlockClass::terrain:
    case BlockClass::item:
    case BlockClass::resource:
    case BlockClass::building:
    case BlockClass::power:
    case BlockClass::powerGrid:
    case BlockClass::turret:
    case BlockClass::archingTurret:
    case BlockClass::flameThrowerTurret:
    case BlockClass::multiHitTurret:
    case BlockClass::barracksTurret:
    case BlockClass::unitSpawn:
    case BlockClass::area:
    case BlockClass::unitReaction:
    case BlockClass::bomb:
    case BlockClass::killAll:
    case BlockClass::tree:
    // The orbital laser, the target lights, the charge-up and portal blocks.
    case BlockClass::orbitalLaserTurret:
    case BlockClass::targetLight:
    case BlockClass::chargeUp:
    case BlockClass::unitSpawnLocation:
    case BlockClass::flare:
    case BlockClass::food:
    case BlockClass::lookout:
    case BlockClass::storage:
    case BlockClass::light:
        return true;
    default:
        return false;
    }
}

std::unique_ptr<Block> createBlock(Terrain* terrain, std::int32_t typeCode, std::int32_t team, std::int32_t player)
{
    const BlockClass blockClass = blockClassOf(typeCode);
    // Gaps and out-of-range codes end here. Past this point the code is known to lie within 0 to
    // 255, which the bitset calls below rely on, because test and set throw for a position outside
    // the set.
    if (blockClass == BlockClass::none) {
        return nullptr;
    }
    if (!isBlockClassWired(blockClass)) {
        // The code is marked at its first message, so repeated requests for it stay quiet until
        // resetBlockFactoryLog runs.
        if (!loggedCodes().test(static_cast<std::size_t>(typeCode))) {
            loggedCodes().set(static_cast<std::size_t>(typeCode));
            logMessage("BlockFactory::createBlock - no block class for type code %d yet; no block made", typeCode);
        }
        return nullptr;
    }
    std::unique_ptr<Block> block = makeOfClass(blockClass, terrain, typeCode);
    // Team and player are bytes; a peer's or a saved game's value is taken as those bytes.
    block->team = static_cast<std::int8_t>(team);
    // The cast keeps the low eight bits, so a player of 255 is stored as -1. The test below reads
    // the stored byte, not the argument, and so treats 255 as no player.
    block->player = static_cast<std::int8_t>(player);
    if (block->player >= 0) {
        // The race comes from the catalogue entry only for a block with a player. With a negative
        // player, or a code without an entry, the block keeps the race its constructor gave it.
        if (const BuildableObject* entry = getBuildableObject(typeCode)) {
            block->race = static_cast<std::uint8_t>(entry->race);
        }
    }
    // Runs last so that init finds team, player and race already set.
    block->init();
    return block;
}

std::optional<BlockDescriptionFacts> describeBlockType(std::int32_t typeCode)
{
    // Player -1 skips the race lookup in createBlock. The null terrain also keeps the block out of
    // power sharing, because propagatePower passes over blocks without a terrain. The block is
    // destroyed on return, so the facts must hold values and no pointers into it.
    const std::unique_ptr<Block> block = createBlock(nullptr, typeCode, 0, -1);
    if (block == nullptr) {
        return std::nullopt;
    }
    BlockDescriptionFacts facts;
    facts.hitPoints = block->maxHp;
    // Only these two roles are passed on; for any other kind the role keeps the default of
    // BlockDescriptionFacts.
    if (block->kind == BLOCK_ROLE_POWER_GRID || block->kind == BLOCK_ROLE_FOOD) {
        facts.role = block->kind;
    }
    // A block without a power record leaves the three power facts at their defaults.
    if (const BlockPower* power = block->getPower()) {
        facts.hasPower = true;
        facts.powerProvided = power->getSupply();
        facts.powerNeeded = power->getDemand();
    }
    // The cast gives null for a block that is not a PowerGridBlock, and the ranges then keep their
    // defaults.
    if (const auto* grid = dynamic_cast<const PowerGridBlock*>(block.get())) {
        facts.powerRangeX = static_cast<float>(grid->rangeX);
        facts.powerRangeZ = static_cast<float>(grid->rangeZ);
    }
    return facts;
}

void installBlockDescriptionSource()
{
    setBlockDescriptionSource(&describeBlockType);
}

// After this, an unwired code can log its message once more.
void resetBlockFactoryLog()
{
    loggedCodes().reset();
}

namespace {

// The event carries nothing this handler needs. The initializer below passes the same function
// when adding and when removing the listener, so that the removal matches the registration.
void onStaticTables(Event* /*event*/)
{
    installBlockDescriptionSource();
}

} // namespace

// The catalogue describes blocks from the factory once the static tables are booted.
INITIALIZER(
    BlockDescriptions, { GlobalEvents::addEventListener(GlobalEvent::bootStaticTables, Functor(&onStaticTables)); },
    { GlobalEvents::removeEventListener(GlobalEvent::bootStaticTables, Functor(&onStaticTables)); })
