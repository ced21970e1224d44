/*
 * Builds a barracks out of blocks and runs it from placement to defeat. The constructor fills the
 * box, remembers the bottom middle block as the door block and hangs the model with its four doors
 * on it. Later calls work from two weak references, doorBlock for positions and model for looks,
 * and each use has to cope with either being empty. Level changes arrive through
 * onUpgradeLevelChanged, while damage, death and teardown report outward through hooks that may be
 * unset.
 */
#include "game/world/Barracks.h"

#include "engine/core/Log.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/world/BattlefieldHooks.h"
#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/PowerGridBlock.h"
#include "game/world/Terrain.h"
#include "game/world/BarracksDoor.h"
#include "game/world/TerrainModel.h"
#include "game/world/WorldHooks.h"

#include <cmath>
#include <memory>

namespace {

// One race's look and height. The row's index in raceRows is the race number, so the order of the
// rows matters. sizeY counts cells, while verticalScale stretches only the model.
struct RaceRow {
    const char* modelFile;
    std::int32_t sizeY;
    float verticalScale;
};
constexpr std::array<RaceRow, Barracks::raceCount> raceRows { {
    { "human_barracks.pmb2", 2, 1.0f },
    { "goblock_barracks.pmb2", 2, 1.0f },
    { "zomblock_barracks.pmb2", 3, 0.86f },
    { "viravadi_barracks.pmb2", 3, 1.0f },
    { "blockoid_barracks.pmb2", 3, 1.15f },
} };
constexpr std::int32_t sizeAcross = 3;
constexpr std::int32_t zomblockRace = 2;
constexpr std::int32_t goblockRace = 1;
constexpr std::int32_t blockoidRace = 4;
// The zomblock barracks' power reaches only its own column.
constexpr std::array<std::int32_t, 3> zomblockPowerRange { 5, 300, 5 };
constexpr float pivotHeight = -0.1f;
constexpr float doorSwing = 0.5f;
// Replaces the score of a candidate cell that was refused, so that the next pass picks another
// one.
constexpr float noScore = 9999999.0f;
constexpr std::int32_t doorReach = 2;
constexpr std::int32_t hitPointsWarningLevel = 101;
constexpr float lastWarningHitPoints = 100.0f;
constexpr std::int32_t messageSlot = -1;
constexpr float messageSeconds = 2.0f;
constexpr std::int32_t largeExplosion = 1;
// Ordered by level: showLevelMeshes shows the first few entries, so a reordering changes what each
// level looks like.
constexpr std::array<const char*, 3> levelMeshes { "barracks2", "barracks3", "barracks4" };

// The four doors on the model's walls: name, hinge in model space (on the floor, just outside
// the wall's middle) and the shut door's heading.
struct DoorRow {
    const char* name;
    std::array<float, 3> hinge;
    float shutHeading;
};
// Half the barracks' width plus one unit, which puts the hinges just clear of the wall.
constexpr float doorWall = static_cast<float>(sizeAcross) * Block::cellSize * 0.5f + 1.0f;
constexpr float doorFloor = -Block::halfCell;
// swingDoor finds the doors by these names, so the names and sides here must agree with its
// choices.
constexpr std::array<DoorRow, 4> doorRows { {
    { "door1", { 0.0f, doorFloor, -doorWall }, 180.0f },
    { "door2", { -doorWall, doorFloor, 0.0f }, 90.0f },
    { "door3", { 0.0f, doorFloor, doorWall }, 0.0f },
    { "door4", { doorWall, doorFloor, 0.0f }, 270.0f },
} };

// A race outside the table reads race 0's row.
std::int32_t checkedRace(std::int32_t race)
{
    return (race < 0 || race >= Barracks::raceCount) ? 0 : race;
}

} // namespace

// The base class is built before the race field is set, so the height has to come from
// checkedRace(race_) and not from race. The loops then fill the whole box: for race 0, 3 x 2 x 3
// cells give up to 18 blocks, with the power grid block at (1, 1, 1) and the door block right
// under it at (1, 0, 1).
Barracks::Barracks(Terrain* owner, std::int32_t team_, std::int32_t player_, std::int32_t race_)
    : Upgradable<BlockStructure>(owner, sizeAcross, raceRows[static_cast<std::size_t>(checkedRace(race_))].sizeY,
          sizeAcross)
    , race(checkedRace(race_))
{
    className = "Barracks";
    if (race != race_) {
        logMessage("Barracks::Barracks - race %d has no barracks; the barracks of race 0 is built", race_);
    }
    kind = StructureKind::barracks;
    team = team_;
    player = player_;
    sharedHitPoints = 1;
    fallsAsOne = 1;
    falling = 0;
    const RaceRow& row = raceRows[static_cast<std::size_t>(race)];
    const auto sizeX = static_cast<std::int32_t>(size[0]);
    const auto sizeY = static_cast<std::int32_t>(size[1]);
    const auto sizeZ = static_cast<std::int32_t>(size[2]);
    // The cast drops the fraction, so a width of 3 gives 1.5 and then index 1, the middle of 0 to
    // 2.
    const std::int32_t midX = static_cast<std::int32_t>(static_cast<float>(sizeX) * 0.5f);
    const std::int32_t midZ = static_cast<std::int32_t>(static_cast<float>(sizeZ) * 0.5f);
    for (std::int32_t x = 0; x < sizeX; ++x) {
        for (std::int32_t y = 0; y < sizeY; ++y) {
            for (std::int32_t z = 0; z < sizeZ; ++z) {
                const bool heart = x == midX && y == 1 && z == midZ;
                std::unique_ptr<Block> made = createBlock(
                    owner, heart ? PowerGridBlock::plainGridType : BlockType::barracksCore, team, player);
                // A block that can't be created leaves its cell empty. If that is the door's cell,
                // there is no door block and no model.
                if (made == nullptr) {
                    continue;
                }
                if (heart) {
                    made->race = static_cast<std::uint8_t>(race);
                    if (race == zomblockRace) {
                        if (auto* grid = dynamic_cast<PowerGridBlock*>(made.get())) {
                            grid->rangeX = zomblockPowerRange[0];
                            grid->rangeY = zomblockPowerRange[1];
                            grid->rangeZ = zomblockPowerRange[2];
                        }
                    }
                }
                // The barracks' blocks end with it: placed with it or thrown away with it.
                Block* block = made.release();
                addBlockAt(block, x, y, z);
                if (x == midX && y == 0 && z == midZ) {
                    doorBlock.set(block);
                    // Without a terrain the door block gets no new model, so the set-up below runs
                    // only if the block already has one.
                    if (owner != nullptr) {
                        block->setModel(std::make_unique<TerrainModel>(owner, row.modelFile));
                    }
                    if (TerrainModel* shown = block->getModel()) {
                        model.set(shown);
                        for (const char* mesh : levelMeshes) {
                            // The level meshes start hidden; showLevelMeshes turns on those that
                            // the level calls for.
                            shown->setMeshVisible(mesh, false);
                        }
                        shown->setPivot(shown->pivot.x, pivotHeight, shown->pivot.z);
                        if (shown->hasAnimation("idle")) {
                            shown->playNamedAnimation("idle", 0.0f);
                            shown->playAnimation();
                        }
                        if (row.verticalScale != 1.0f) {
                            shown->setScale(shown->scaleX, row.verticalScale, shown->scaleZ);
                        }
                        addDoors(*shown);
                    }
                }
            }
        }
    }
    maxLevel = maximumLevel;
    // Comes last, since the level's meshes can be shown only once the model is known.
    upgradeTo(1, true);
}

void Barracks::addDoors(TerrainModel& shown)
{
    for (const DoorRow& row : doorRows) {
        shown.addChild(new BarracksDoor(terrain, row.name, row.hinge, row.shutHeading));
    }
}

Barracks::~Barracks()
{
    // A barracks torn down with its scene still tells its commander (nothing after a death,
    // which gave the barracks player -1).
    if (player >= 0 && battlefieldGamePhase() == BATTLEFIELD_PHASE_PLAYING) {
        if (const auto& hook = battlefieldHooks().barracksDestroyed) {
            hook(player, *this);
        }
    }
}

// ---- levels --------------------------------------------------------------------------------

void Barracks::onUpgradeLevelChanged(std::int32_t oldLevel)
{
    // Handles an unchanged level first, so a repeated call can't add hit points twice. A step up
    // to level 2 or 3 adds the same 500 to hp and maxHp, so earlier damage stays: 1200 of 1500
    // becomes 1700 of 2000.
    if (level == oldLevel) {
        return;
    }
    // A step down changes no hit points; the cost and meshes follow the level.
    const bool up = level > oldLevel;
    if (level == 1) {
        if (up) {
            // Reaching level 1 sets the values outright, which makes it the starting point that
            // later levels add to.
            maxHp = firstLevelHitPoints;
            hp = firstLevelHitPoints;
        }
        upgradeCost->set("minerals", levelCostBase);
    } else if (level == 2) {
        if (up) {
            maxHp += hitPointsPerLevel;
            hp += hitPointsPerLevel;
        }
        // The price of the next step, 200 with the default base of 100. Level 3 is the top and
        // leaves the cost as it was.
        upgradeCost->set("minerals", levelCostBase * 2);
    } else if (level == 3 && up) {
        maxHp += hitPointsPerLevel;
        hp += hitPointsPerLevel;
    }
    showLevelMeshes();
}

void Barracks::showLevelMeshes()
{
    TerrainModel* shown = model.get();
    if (shown == nullptr) {
        return;
    }
    // Everything is hidden first, so a step down also removes the meshes of the higher level.
    for (const char* mesh : levelMeshes) {
        shown->setMeshVisible(mesh, false);
    }
    // Level 3 shows all three meshes for most races. Race 4 shows one fewer, so none at level 1
    // and two at level 3, and race 1 shows none at any level.
    std::int32_t count = std::min(level, maximumLevel);
    if (race == goblockRace) {
        count = 0;
    } else if (race == blockoidRace) {
        count -= 1;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        shown->setMeshVisible(levelMeshes[static_cast<std::size_t>(i)], true);
    }
}

void Barracks::setOwner(std::int32_t newTeam, std::int32_t newPlayer)
{
    // The owner changes first; the level is then looked up for the new player. When the hook is
    // unset or gives no value, the barracks keeps its level.
    BlockStructure::setOwner(newTeam, newPlayer);
    if (const auto& hook = battlefieldHooks().commanderTechLevel) {
        if (const std::optional<std::int32_t> techLevel = hook(newPlayer)) {
            upgradeTo(*techLevel, false);
        }
    }
}

// ---- the door ------------------------------------------------------------------------------

std::array<float, 3> Barracks::getDoorCell() const
{
    const Block* door = doorBlock.get();
    if (door == nullptr) {
        return { -1.0f, -1.0f, -1.0f };
    }
    return { static_cast<float>(door->gridX), static_cast<float>(door->gridY), static_cast<float>(door->gridZ) };
}

std::array<float, 3> Barracks::getDoorPosition() const
{
    const Block* door = doorBlock.get();
    if (door == nullptr) {
        return { -1.0f, -1.0f, -1.0f };
    }
    return { door->centreX, door->centreY, door->centreZ };
}

// Scores the four cells two steps from the door by squared distance to the given cell, then tries
// them from the lowest score up. With the door at (10, 0, 10) and the cell (14, 0, 10), the +x
// candidate scores 4, both z candidates 20 and the -x one 36. If +x is refused, the tie at 20 goes
// to the -z candidate, which is listed last.
std::array<float, 3> Barracks::findCellNearDoorA(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    const std::array<float, 3> none { -1.0f, -1.0f, -1.0f };
    const Block* door = doorBlock.get();
    if (door == nullptr || terrain == nullptr) {
        return none;
    }
    const std::int32_t dx = door->gridX;
    const std::int32_t dy = door->gridY;
    const std::int32_t dz = door->gridZ;
    const std::array<std::array<std::int32_t, 3>, 4> candidates { { { dx + doorReach, dy, dz },
        { dx - doorReach, dy, dz }, { dx, dy, dz + doorReach }, { dx, dy, dz - doorReach } } };
    // A cell outside the terrain isn't refused; distances are then measured from cell (0, 0, 0).
    std::array<std::int32_t, 3> reference { 0, 0, 0 };
    if (terrain->isCellInside(x, y, z)) {
        reference = { x, y, z };
    }
    std::array<float, 4> scores {};
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        float sum = 0.0f;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const auto d = static_cast<float>(candidates[i][axis] - reference[axis]);
            sum += d * d;
        }
        scores[i] = sum;
    }
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < scores.size(); ++i) {
            // Equal scores go to the later candidate.
            if (scores[i] <= scores[best]) {
                best = i;
            }
        }
        const auto& cell = candidates[best];
        const Block* below = terrain->blockAt(cell[0], cell[1] - 1, cell[2]);
        // The cell must be empty and have a block under it whose top face has a strength of at
        // least 1, so there is something to stand on.
        if (terrain->blockAt(cell[0], cell[1], cell[2]) == nullptr && below != nullptr
            && below->getFaces()[FaceIndex::top].strength >= 1) {
            return { static_cast<float>(cell[0]), static_cast<float>(cell[1]), static_cast<float>(cell[2]) };
        }
        scores[best] = noScore;
    }
    return none;
}

// Gives the same answer as findCellNearDoorA, but is a separate virtual that a subclass can change
// alone.
std::array<float, 3> Barracks::findCellNearDoorB(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    return findCellNearDoorA(x, y, z);
}

// Accepts the same four cells that findCellNearDoorA considers, on the door's own level, but
// doesn't check whether they are free or have a floor.
bool Barracks::isCellNearDoorA(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    const Block* door = doorBlock.get();
    if (door == nullptr || y != door->gridY) {
        return false;
    }
    const std::int32_t dx = x - door->gridX;
    const std::int32_t dz = z - door->gridZ;
    return (dz == 0 && std::abs(dx) == doorReach) || (dx == 0 && std::abs(dz) == doorReach);
}

bool Barracks::isCellNearDoorB(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    return isCellNearDoorA(x, y, z);
}

Block* Barracks::getBlockBesideDoor(float x, float /*y*/, float z) const
{
    const Block* door = doorBlock.get();
    if (door == nullptr || terrain == nullptr) {
        return nullptr;
    }
    std::int32_t cx = door->gridX;
    std::int32_t cz = door->gridZ;
    // The larger offset from the door's centre decides the side. Equal offsets go to the z axis,
    // and a point exactly at the centre gives the -z side.
    if (std::fabs(x - door->centreX) > std::fabs(z - door->centreZ)) {
        cx += x > door->centreX ? 1 : -1;
    } else {
        cz += z > door->centreZ ? 1 : -1;
    }
    return terrain->blockAt(cx, door->gridY, cz);
}

// Picks the door by the same rule as getBlockBesideDoor, then plays its frames forwards or
// backwards by the sign of step. A door is shut again only if closeDoor gets a point on the same
// side as openDoor did; otherwise another door moves.
void Barracks::swingDoor(float x, float z, float step)
{
    TerrainModel* shown = model.get();
    const Block* door = doorBlock.get();
    if (shown == nullptr || door == nullptr) {
        return;
    }
    const float dx = x - door->centreX;
    const float dz = z - door->centreZ;
    const char* name = nullptr;
    if (std::fabs(dx) > std::fabs(dz)) {
        name = dx > 0.0f ? "door4" : "door2";
    } else {
        name = dz > 0.0f ? "door3" : "door1";
    }
    DisplayObject* leaf = shown->getChildByName(name);
    if (leaf == nullptr) {
        return;
    }
    if (const auto& sound = battlefieldHooks().playSoundAt) {
        sound("barracks_door.wav", door->centreX, door->centreY, door->centreZ);
    }
    leaf->animationSpeed = step;
    leaf->playAnimation();
}

void Barracks::openDoor(float x, float /*y*/, float z)
{
    swingDoor(x, z, doorSwing);
}

void Barracks::closeDoor(float x, float /*y*/, float z)
{
    swingDoor(x, z, -doorSwing);
}

void Barracks::faceBattlefield()
{
    TerrainModel* shown = model.get();
    if (shown == nullptr) {
        return;
    }
    shown->setAlpha(1.0f);
    const auto& hook = battlefieldHooks().commanderBarracksFacing;
    const std::optional<float> facing = hook ? hook(player) : std::nullopt;
    // No value leaves the rotation alone. A negative value instead falls back to the position test
    // below, where a barracks in the near half also keeps its heading.
    if (!facing) {
        return;
    }
    if (*facing >= 0.0f) {
        shown->setRotation(shown->rotationX, *facing, shown->rotationZ);
    } else if (terrain != nullptr && shown->x > terrain->gridWidth() * Terrain::cellSize * 0.5f) {
        shown->setRotation(shown->rotationX, 180.0f, shown->rotationZ);
    }
}

// ---- the turn, damage and death ------------------------------------------------------------

void Barracks::update()
{
    if (dead != 0 || falling != 0) {
        return;
    }
    // Takes the first member that still exists, so the anchor moves on to the next block when the
    // first is gone. With no blocks left it keeps its last value.
    for (const WeakPointer<Block>& member : members) {
        if (const Block* first = member.get()) {
            gridAnchor
                = { static_cast<float>(first->gridX), static_cast<float>(first->gridY), static_cast<float>(first->gridZ) };
            return;
        }
    }
}

void Barracks::warn(const std::string& text)
{
    if (const auto& hook = battlefieldHooks().showMessage) {
        hook(text, messageSlot, messageSeconds);
    }
}

bool Barracks::takeDamage(std::int32_t damageType, float amount, float piercing)
{
    // Kept from before the hit, because the warnings compare the hit points on both sides of it.
    const float hpBefore = hp;
    const bool result = Upgradable<BlockStructure>::takeDamage(damageType, amount, piercing);
    // Read after the hit, so a barracks that has lost its player by then shows no warning.
    if (player >= 0 && player == worldLocalPlayer()) {
        const std::int64_t now = battlefieldWallClockSeconds();
        const bool healthy = static_cast<std::int32_t>(hpBefore) >= hitPointsWarningLevel;
        // More than 8 seconds must have passed, so in whole seconds the next warning comes at 9.
        if (now - lastWarningTime > warningInterval) {
            warn(healthy ? "Your barracks is under attack!" : "Your barracks can't take much more damage!");
            lastWarningTime = now;
        }
        // Ignores the interval, since it marks the hit that crosses the limit. A hit from 150 down
        // to 80 shows it even right after another warning; a further hit from 80 doesn't repeat
        // it.
        if (healthy && hp < lastWarningHitPoints) {
            warn("Your barracks is about to be destroyed!");
            lastWarningTime = now;
        }
    }
    // Fires on each call, whoever owns the barracks, with the hit points left after the hit.
    if (const auto& trigger = worldHooks().fireScenarioTrigger) {
        trigger(scenarioTrigger, static_cast<float>(player), hp, 0.0f);
    }
    return result;
}

// The order matters: the sound and effect need the door block, and the defeat hook needs the
// player number, which is -1 after the structure's death. So both come before doorBlock.reset()
// and BlockStructure::die(). The check on dead keeps a second call from reporting the defeat
// again.
void Barracks::die()
{
    if (dead != 0) {
        return;
    }
    Block* door = doorBlock.get();
    if (door != nullptr) {
        if (const auto& sound = battlefieldHooks().playSoundAt) {
            sound("barracks_die.wav", door->centreX, door->centreY, door->centreZ);
        }
    }
    if (const auto& effect = battlefieldHooks().triggerBlockEffect) {
        // The effect hook is called even without a door block and then receives null.
        effect(door, largeExplosion);
    }
    if (battlefieldGamePhase() == BATTLEFIELD_PHASE_PLAYING) {
        if (const auto& hook = battlefieldHooks().barracksDestroyed) {
            hook(player, *this);
        }
    }
    doorBlock.reset();
    BlockStructure::die();
    dispatch(destroyedEvent);
}

void Barracks::releaseBlocks()
{
    // Dropped before the blocks are let go, so the door functions give their no-door answers from
    // here on.
    doorBlock.reset();
    BlockStructure::releaseBlocks();
}

void Barracks::destroyWithBlocks()
{
    doorBlock.reset();
    BlockStructure::destroyWithBlocks();
}

void Barracks::removeBlock(Block* block)
{
    // The comparison has to come before the base call, while the block is still part of the
    // structure.
    if (block != nullptr && block == doorBlock.get()) {
        doorBlock.reset();
    }
    BlockStructure::removeBlock(block);
}
