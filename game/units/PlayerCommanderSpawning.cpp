// The commander's spawning: the hero, squads and single units, the cells they appear at, the
// enemy base they march on, the move markers of the scripts, the death notices and the
// defeat of the side. Every random choice draws from the synchronised generator in the order
// written here; whether the commander is the local player decides only what is shown.
#include "engine/core/AnimatorObject.h"
#include "engine/core/Event.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/resources/SerialNumbers.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/GameWeapon.h"
#include "game/data/NPCUnitType.h"
#include "game/data/Player.h"
#include "game/units/CharacterWorld.h"
#include "game/units/CommanderWorld.h"
#include "game/units/NPCAI.h"
#include "game/units/NPCUnit.h"
#include "game/units/PlayerCommander.h"
#include "game/units/Squad.h"
#include "game/units/UnitFactory.h"
#include "game/units/UnitLooks.h"
#include "game/units/UnitWorld.h"
#include "game/world/ActiveBlock.h"
#include "game/world/Barracks.h"
#include "game/world/Block.h"
#include "game/world/SpecialBlockHooks.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"

#include <algorithm>
#include <cmath>

namespace {

// Must match the number of rows in SPAWN_OFFSETS, because random indices are drawn from 0 to
// SPAWN_POINT_COUNT - 1.
constexpr int32_t SPAWN_POINT_COUNT = 16;
// The map edge keeps this many cells off the outer rows.
constexpr int32_t EDGE_MARGIN = 3;
// One more than the near margin because cells count from 0: on a map 100 cells wide the far row is
// 96, leaving 97, 98 and 99 outside it just as 0, 1 and 2 lie outside row 3.
constexpr int32_t EDGE_FAR_MARGIN = 4;
constexpr float EDGE_COIN = 0.5f;
constexpr float BASE_COIN = 0.5f;
// Compared with squared distances in world units, so it reaches about 31,600 units, or some 632
// cells.
constexpr float FAR_AWAY = 1.0e9f;
// World units along one side of a cell; adding HALF_CELL gives the centre, so cell 3 has its
// centre at 3 * 50 + 25 = 175.
constexpr float CELL = 50.0f;
constexpr float HALF_CELL = 25.0f;
// Placement values of a unit type.
constexpr int32_t PLACEMENT_RESOURCE = 1;
// The squad appears around a random cell of the playable region.
constexpr int32_t PLACEMENT_REGION = 2;
// The squad appears around the living hero.
constexpr int32_t PLACEMENT_HERO = 3;
// Spread is the greatest offset in cells on each axis: 2 scatters units over a square of 5 by 5
// cells, 3 over one of 7 by 7.
constexpr int32_t SPREAD_OPEN = 2;
constexpr int32_t SPREAD_WIDE = 3;
constexpr int32_t REGION_INNER_LOW = 2;
constexpr int32_t REGION_INNER_HIGH = 3;
constexpr int32_t PLACEMENT_JITTER = 2;
constexpr int32_t RESOURCE_NODE_KIND = 7;
constexpr int32_t HERO_AI_MODE = 2;
constexpr int32_t PHASE_PLAYING = 6;
constexpr int32_t ATTACKS_RUNNING = 11;
constexpr float HERO_DIED_SECONDS = 2.0f;
constexpr const char* MOVE_MARKER_PREFIX = "move_marker_";
constexpr float STRENGTH_BASE = 0.5f;
// Each level adds 0.125 to the base share of 0.5, until the cap of 0.5 is reached at level 4.
constexpr float STRENGTH_PER_LEVEL = 0.25f * 0.5f;
constexpr float STRENGTH_CAP = 0.5f;
constexpr int32_t EASY_DIFFICULTY = 0;

// The 16 offsets around the barracks door: (ox in units of s, oz).
constexpr std::array<std::array<int32_t, 2>, SPAWN_POINT_COUNT> SPAWN_OFFSETS { {
    { 2, 0 },
    { 2, -1 },
    { 2, 1 },
    { 2, -2 },
    { 2, 2 },
    { 1, -2 },
    { 1, 2 },
    { 0, -2 },
    { 0, 2 },
    { -1, -2 },
    { -1, 2 },
    { -2, -2 },
    { -2, 2 },
    { -2, 1 },
    { -2, -1 },
    { -2, 0 },
} };

// The hooks in here may be unset, so each use in this code tests the hook before calling it.
const CommanderWorld& world()
{
    return commanderWorld();
}

// Without the hook the phase is 0, which is not PHASE_PLAYING, so a hero's death then starts no
// spawn timer and shows no message.
int32_t gamePhase()
{
    const CharacterWorld& characters = characterWorld();
    return characters.gamePhase ? characters.gamePhase() : 0;
}

int32_t playSubState()
{
    const CharacterWorld& characters = characterWorld();
    return characters.playSubState ? characters.playSubState() : 0;
}

void fireTrigger(int32_t kind, float value)
{
    if (world().fireScenarioTrigger) {
        world().fireScenarioTrigger(kind, value);
    }
}

// Turns cell coordinates into world units, so that a cell can be measured against a unit's
// position or a door's position.
std::array<float, 3> cellCentreOf(const std::array<float, 3>& cell)
{
    return { cell[0] * CELL + HALF_CELL, cell[1] * CELL + HALF_CELL, cell[2] * CELL + HALF_CELL };
}

} // namespace

// ---- the map edge, spawn points and base points ------------------------------------------------

void PlayerCommander::fillFromMapEdge(float& cellX, float& cellZ) const
{
    // A negative coordinate means "choose one"; without a terrain it stays negative, and callers
    // get it back unchanged.
    if (terrain == nullptr) {
        return;
    }
    const int32_t farX = static_cast<int32_t>(terrain->sizeX - static_cast<float>(EDGE_FAR_MARGIN));
    const int32_t farZ = static_cast<int32_t>(terrain->sizeZ - static_cast<float>(EDGE_FAR_MARGIN));
    // With both coordinates open the cell lands on one of the four border rows. On a map of 100 by
    // 80 cells that is either x from 3 to 96 with z at 3 or 76, or x at 3 or 96 with z from 3 to
    // 76. The first coin decides which axis runs free.
    if (cellX < 0.0f && cellZ < 0.0f) {
        if (syncedRandomChance(EDGE_COIN)) {
            cellX = static_cast<float>(syncedRandomInt(EDGE_MARGIN, farX));
            cellZ = syncedRandomChance(EDGE_COIN) ? static_cast<float>(EDGE_MARGIN) : static_cast<float>(farZ);
        } else {
            cellX = syncedRandomChance(EDGE_COIN) ? static_cast<float>(EDGE_MARGIN) : static_cast<float>(farX);
            cellZ = static_cast<float>(syncedRandomInt(EDGE_MARGIN, farZ));
        }
        return;
    }
    // With one coordinate open the given one is kept, so the cell may lie well inside the map and
    // not at its edge.
    if (cellX < 0.0f) {
        cellX = static_cast<float>(syncedRandomInt(EDGE_MARGIN, farX));
    }
    if (cellZ < 0.0f) {
        cellZ = static_cast<float>(syncedRandomInt(EDGE_MARGIN, farZ));
    }
}

// Returns a cell, not a world position. The offsets are mirrored along x so that low indices lie
// on the side of the door that faces the enemy base: with the door at x 40 and the base at x 10,
// index 0 gives x 38 and index 15 gives x 42.
std::array<float, 3> PlayerCommander::getSpawnPoint(int32_t index, float baseX, float baseY, float baseZ)
{
    // The start cell is handed back as it is and may hold negative coordinates, so callers need
    // fillFromMapEdge afterwards.
    if (barracks == nullptr) {
        return startCell;
    }
    // A caller that places several units passes the base in; otherwise each call would search for
    // it again and could throw new coins, facing the units of one squad towards different enemies.
    if (baseX < 0.0f) {
        const std::array<float, 3> base = getBasePoint(-1.0f, -1.0f, -1.0f);
        baseX = base[0];
        baseY = base[1];
        baseZ = base[2];
    }
    (void)baseY, (void)baseZ;
    const std::array<float, 3> door = barracks->getDoorCell();
    // Both sides are cell coordinates. A base straight in line with the door counts as lying
    // towards higher x.
    const float s = baseX < door[0] ? -1.0f : 1.0f;
    // Every index outside the table (-1 of the retreat included) takes a random place of it.
    if (index < 0 || index >= SPAWN_POINT_COUNT) {
        index = syncedRandomInt(0, SPAWN_POINT_COUNT - 1);
    }
    const std::array<int32_t, 2>& offset = SPAWN_OFFSETS[static_cast<std::size_t>(index)];
    return { door[0] + static_cast<float>(offset[0]) * s, door[1], door[2] + static_cast<float>(offset[1]) };
}

// Takes a world position but returns a cell. With a negative x it measures from the commander's
// own door or start cell and favours active enemies; with a given x it simply returns the enemy
// nearest to that position.
std::array<float, 3> PlayerCommander::getBasePoint(float x, float y, float z)
{
    std::array<float, 3> own { x, y, z };
    if (x < 0.0f) {
        own = barracks != nullptr ? barracks->getDoorPosition() : cellCentreOf(startCell);
    }
    const PlayerCommander* best = nullptr;
    bool bestActive = false;
    std::array<float, 3> bestCell {};
    float nearest = FAR_AWAY;
    const std::vector<PlayerCommander*> list
        = world().commanders ? world().commanders() : std::vector<PlayerCommander*> {};
    // The coins below are thrown in list order, so the commanders must come in the same order on
    // every machine for the synchronised generator to stay in step.
    for (const PlayerCommander* other : list) {
        if (other == nullptr || other->team == team || other->state != COMMANDER_IN_PLAY) {
            continue;
        }
        const std::array<float, 3> cell
            = other->barracks != nullptr ? other->barracks->getDoorCell() : other->startCell;
        const bool active = other->isActive();
        // Once an active enemy is held, distance no longer counts and inactive ones are passed
        // over. With three active enemies and no earlier best, the first is taken without a draw
        // and each later one replaces the best half the time, which gives chances of 1/4, 1/4 and
        // 1/2.
        if (x < 0.0f && (active || bestActive)) {
            // The coin is thrown only when there is a best to replace.
            if (active && (best == nullptr || syncedRandomChance(BASE_COIN))) {
                best = other;
                bestActive = true;
                bestCell = cell;
            }
            continue;
        }
        const std::array<float, 3> centre = cellCentreOf(cell);
        const float dx = own[0] - centre[0];
        const float dy = own[1] - centre[1];
        const float dz = own[2] - centre[2];
        const float d = dx * dx + dy * dy + dz * dz;
        // The strict comparison keeps the earlier commander of the list when two are equally far.
        if (d < nearest) {
            nearest = d;
            best = other;
            bestActive = active;
            bestCell = cell;
        }
    }
    if (best != nullptr) {
        return bestCell;
    }
    // With no enemy in play the march goes to the middle of the map.
    if (terrain == nullptr) {
        return { 0.0f, 0.0f, 0.0f };
    }
    return { terrain->sizeX * 0.5f, terrain->sizeY, terrain->sizeZ * 0.5f };
}

// ---- the hero ----------------------------------------------------------------------------------

void PlayerCommander::setHeroWeaponMode(int32_t mode)
{
    // Computer commanders leave here before anything is stored or chosen.
    if (isComputer != 0) {
        return;
    }
    // A negative mode keeps the stored one and only applies it again, which is how spawnHero arms
    // a new hero. The mode is stored even while there is no living hero, so the choice carries
    // over to the next one.
    if (mode >= 0) {
        heroWeaponMode = mode;
    }
    if (hero == nullptr || hero->dead != 0) {
        return;
    }
    hero->currentWeapon = nullptr;
    GameWeapon* ranged = hero->rangedWeapon.get();
    GameWeapon* melee = hero->meleeWeapon.get();
    GameWeapon* chosen = nullptr;
    // Mode 0 compares the weights and gives a tie to the ranged weapon; mode 1 wants the ranged
    // weapon whatever its weight; other modes go straight to the melee choice below.
    if (heroWeaponMode == 0) {
        if (ranged != nullptr && (melee == nullptr || ranged->autoChoiceWeight >= melee->autoChoiceWeight)) {
            chosen = ranged;
        }
    } else if (heroWeaponMode == 1) {
        chosen = ranged;
    }
    // Also reached in mode 1 when the hero has no ranged weapon, so the default weapon is used
    // only by a hero without melee.
    if (chosen == nullptr) {
        chosen = melee != nullptr ? melee : hero->defaultWeapon.get();
    }
    hero->currentWeapon = chosen;
}

// The computer's strength on an easy scenario: fewer hit points at the lower levels.
static void weakenForEasyScenario(const PlayerCommander& commander, TerrainCharacter& unit)
{
    const int32_t level = unitCurrentScenarioLevel();
    const int32_t difficulty = world().difficulty ? world().difficulty() : 0;
    // The weakening applies only to commanders whose isComputer is exactly 1, on the easy
    // difficulty and at a level of 0 or more.
    if (level < 0 || commander.isLocalPlayer() || commander.isComputer != 1 || difficulty != EASY_DIFFICULTY) {
        return;
    }
    // Level 0 gives 0.5, level 2 gives 0.75, and level 4 or higher gives 1.0, the full strength.
    const float f = STRENGTH_BASE + std::min(static_cast<float>(level) * STRENGTH_PER_LEVEL, STRENGTH_CAP);
    // Both values shrink together, so the unit keeps its share of health. The factor multiplies
    // what is there: a second call at level 0 would leave a quarter, so this runs once per unit.
    unit.maxHp *= f;
    unit.hp *= f;
}

// A commander has at most one hero. The call does nothing while one is set, and onHeroDied must
// clear the pointer before another can enter.
void PlayerCommander::spawnHero(NPCUnitType* type)
{
    if (type == nullptr || hero != nullptr || terrain == nullptr) {
        return;
    }
    std::unique_ptr<NPCUnit> made = createUnitFromType(terrain, type, playerNumber, nullptr);
    if (made == nullptr) {
        return;
    }
    // A type that yields another kind of character leaves the commander without a hero. Ownership
    // is released first, so the smart pointer does not delete the object that destroy is called
    // on.
    if (made->characterKind != TerrainCharacter::heroKindCode) {
        made.release()->destroy(false);
        return;
    }
    hero = made.release();
    appendLog("PlayerCommander::spawnHero - player %d's hero %s (unit type %d) enters the battle as character %d",
        static_cast<int>(playerNumber), type->name.c_str(), static_cast<int>(type->id), static_cast<int>(hero->unitId));
    weakenForEasyScenario(*this, *hero);
    // The base point is where the hero's AI walks (its order cell) as well as the destination
    // kept for re-planning; a computer hero in its attack mode sets out for it.
    hero->destinationCell = getBasePoint(-1.0f, -1.0f, -1.0f);
    hero->orderTargetCell = hero->destinationCell;
    hero->setLevel(heroLevel, true);
    hero->setExperience(heroExperience);
    // Comes after the hero is set, because the weapon is chosen from the hero's own weapons.
    setHeroWeaponMode(-1);
    if (isComputer == 0) {
        hero->getAi()->setMode(HERO_AI_MODE);
        // Heard only by the local player, and only when heroSpawnCount is already at least 1.
        if (isLocalPlayer() && heroSpawnCount >= 1 && unitWorld().playHeroVoice) {
            unitWorld().playHeroVoice(type->id);
        }
    }
    terrain->addChild(hero);
    if (unitWorld().addHeroLabel) {
        unitWorld().addHeroLabel(*hero);
    }
    // Index 0 is the place two cells from the door towards the enemy. The negative base makes
    // getSpawnPoint look the base up afresh, with its own coins, so this call has its fixed place
    // in the order of draws.
    std::array<float, 3> cell = getSpawnPoint(0, -1.0f, -1.0f, -1.0f);
    fillFromMapEdge(cell[0], cell[2]);
    terrain->dropCharacterAt(
        hero, static_cast<int32_t>(cell[0]), static_cast<int32_t>(terrain->sizeY), static_cast<int32_t>(cell[2]));
    playUnitEffect(hero, UNIT_EFFECT_ARRIVAL);
    // Fired last, so that a script reacting to it finds the hero armed, ordered and standing on
    // the map.
    fireTrigger(SCRIPT_TRIGGER_HERO_SPAWNED, static_cast<float>(playerNumber));
}

// ---- squads and units --------------------------------------------------------------------------

void PlayerCommander::spawnSquad(NPCUnitType* type, float x, float y, float z)
{
    if (type == nullptr) {
        return;
    }
    // The squad ends itself when its last member is gone; one that got no member ends here.
    auto* squad = new Squad();
    // While this is set, spawnUnit hands the squad to the factory with each unit it makes.
    currentSquad = squad;
    std::array<float, 3> cell = x < 0.0f ? startCell : std::array<float, 3> { x, y, z };
    // These draws happen even if the door or the placement below replaces the cell. Leaving them
    // out in that case would shift every later synchronised choice.
    fillFromMapEdge(cell[0], cell[2]);
    const std::array<float, 3> base = getBasePoint(-1.0f, -1.0f, -1.0f);
    bool atDoor = x < 0.0f && barracks != nullptr;
    if (atDoor) {
        cell = barracks->getDoorCell();
    }
    // At the door every unit gets a place of its own from getSpawnPoint, so no further scatter is
    // added.
    int32_t spread = atDoor ? 0 : SPREAD_OPEN;
    const int32_t placement = type->equipmentOverride;
    // With the hero dead or absent the squad keeps the door or start cell chosen above.
    if (placement == PLACEMENT_HERO) {
        if (hero != nullptr && hero->dead == 0) {
            cell = { hero->currentCell[0], 0.0f, hero->currentCell[2] };
            spread = SPREAD_WIDE;
            atDoor = false;
        }
    } else if (placement == PLACEMENT_REGION) {
        if (terrain != nullptr) {
            // The margins keep the squad's centre inside the region: with playable x from 10 to 60
            // the draw runs from 12 to 57.
            cell[0] = static_cast<float>(syncedRandomInt(static_cast<int32_t>(terrain->playableMinX + REGION_INNER_LOW),
                static_cast<int32_t>(terrain->playableMaxX - REGION_INNER_HIGH)));
            cell[2] = static_cast<float>(syncedRandomInt(static_cast<int32_t>(terrain->playableMinZ + REGION_INNER_LOW),
                static_cast<int32_t>(terrain->playableMaxZ - REGION_INNER_HIGH)));
        }
        cell[1] = 0.0f;
        spread = SPREAD_WIDE;
        atDoor = false;
    } else if (terrain != nullptr) {
        // The remaining placements look through the team's blocks for those of this player and
        // take the one closest in x to the enemy base, if it beats the cell chosen so far.
        const auto teamBlocks = terrain->blocksByTeam.find(team);
        if (teamBlocks != terrain->blocksByTeam.end()) {
            const std::vector<Block*> candidates = teamBlocks->second;
            for (const Block* block : candidates) {
                if (block == nullptr || block->player != playerNumber) {
                    continue;
                }
                bool spawnBlock = block->kind == BlockKind::spawnLocation;
                // The extra test concerns only a block that reports itself active and really is an
                // ActiveBlock; other spawn blocks pass without it.
                if (spawnBlock && block->isActive()) {
                    const auto* active = dynamic_cast<const ActiveBlock*>(block);
                    spawnBlock = active == nullptr || active->canOperate();
                }
                const bool resource = placement == PLACEMENT_RESOURCE && block->kind == RESOURCE_NODE_KIND;
                if (!spawnBlock && !resource) {
                    continue;
                }
                // A qualifying block ends the use of the places around the door, even if it then
                // loses the distance test below.
                atDoor = false;
                const auto bx = static_cast<float>(block->gridX);
                // Only x counts. With the base at x 80 and the present cell at 20, a block at 50
                // wins with 30 against 60. A tie keeps the earlier choice, and a losing block
                // draws nothing.
                if (!(std::fabs(bx - base[0]) < std::fabs(cell[0] - base[0]))) {
                    continue;
                }
                if (resource) {
                    // A resource block sets only the column; the squad appears half way along the
                    // map's z axis.
                    cell = { bx, 0.0f, terrain->sizeZ * 0.5f };
                    spread = SPREAD_WIDE;
                } else {
                    // The two draws stand in separate statements, which fixes their order.
                    const int32_t dx = syncedRandomInt(-PLACEMENT_JITTER, PLACEMENT_JITTER);
                    int32_t dz = syncedRandomInt(-PLACEMENT_JITTER, PLACEMENT_JITTER);
                    // Both offsets at zero would put the squad's cell on the block itself, so z is
                    // then moved by a random sign.
                    if (dx == 0 && dz == 0) {
                        dz = syncedRandomSign();
                    }
                    cell = { bx + static_cast<float>(dx), 0.0f, static_cast<float>(block->gridZ + dz) };
                }
            }
        }
    }
    const int32_t count = type->getSquadSize();
    // The squad's shares of the per-squad equipment, by equipment id.
    std::map<int32_t, int32_t> tally;
    // One chance is drawn per share, with no more shares than units: an entry allowing 2 in a
    // squad of 5 makes two draws and may give 0, 1 or 2 pieces.
    for (const CharacterEquipmentObject* entry : type->equipment) {
        if (entry == nullptr || entry->onePerSquad <= 0 || count <= 0) {
            continue;
        }
        const int32_t shares = std::min(entry->onePerSquad, count);
        for (int32_t i = 0; i < shares; ++i) {
            if (syncedRandomChance(entry->spawnChance)) {
                tally[entry->id] += 1;
            }
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        NPCUnit* unit = nullptr;
        // Passing the base found above keeps the whole squad on the same side of the door. Units
        // beyond the sixteenth get random places.
        if (atDoor) {
            const std::array<float, 3> point = getSpawnPoint(i, base[0], base[1], base[2]);
            unit = spawnUnit(type, 0, true, point[0], point[1], point[2], -1.0f, -1.0f, -1.0f);
        } else {
            unit = spawnUnit(type, spread, true, cell[0], cell[1], cell[2], -1.0f, -1.0f, -1.0f);
        }
        // A unit refused by the cap or the factory takes no equipment, so the shares pass on to
        // the units that follow.
        if (unit == nullptr) {
            continue;
        }
        // Each unit takes at most one piece, lowest equipment id first. With two of id 4 and one
        // of id 9, the first two units get 4 and the third gets 9; shares left over after the last
        // unit are dropped.
        for (auto& [id, left] : tally) {
            if (left > 0) {
                unit->equipItem(id, true);
                left -= 1;
                break;
            }
        }
    }
    // Cleared so that units spawned singly later on do not join this squad.
    currentSquad = nullptr;
    if (squad->getMemberCount() == 0) {
        squad->destroy(false);
        return;
    }
    // Only a squad that got a member is counted under its rank, and counted marks it as included
    // in squadsPerRank.
    squad->rank = type->requiredLevel;
    squad->counted = 1;
    squadsPerRank[squad->rank] += 1;
}

// Returns null when there is no terrain, the cap is reached or the factory makes nothing. The
// returned pointer is for use only, since the unit has been added to the terrain. A negative x or
// z asks for a cell from fillFromMapEdge, and a negative targetX for the nearest enemy base.
NPCUnit* PlayerCommander::spawnUnit(NPCUnitType* type, int32_t spread, bool withEffect, float x, float y, float z,
    float targetX, float targetY, float targetZ)
{
    if (terrain == nullptr || liveUnits >= unitCap) {
        return nullptr;
    }
    std::unique_ptr<NPCUnit> made = createUnitFromType(terrain, type, playerNumber, currentSquad);
    if (made == nullptr) {
        return nullptr;
    }
    // Counted only for a unit made: a refused call keeps its place under the cap.
    liveUnits += 1;
    NPCUnit* unit = made.release();
    fillFromMapEdge(x, z);
    // Never below 0, because std::clamp requires its upper bound not to lie under the lower one.
    const int32_t maxX = std::max(static_cast<int32_t>(terrain->sizeX) - 1, 0);
    const int32_t maxZ = std::max(static_cast<int32_t>(terrain->sizeZ) - 1, 0);
    // Drawn one statement at a time, x before z, since C++ would leave the order open if both were
    // arguments of one call.
    const int32_t jitterX = syncedRandomInt(-spread, spread);
    const int32_t jitterZ = syncedRandomInt(-spread, spread);
    // The jitter can leave the map: on one 100 cells wide, cell 99 with a jitter of 2 would be 101
    // and is brought back to 99.
    const int32_t cx = std::clamp(static_cast<int32_t>(x) + jitterX, 0, maxX);
    const int32_t cz = std::clamp(static_cast<int32_t>(z) + jitterZ, 0, maxZ);
    terrain->dropCharacterAt(unit, cx, static_cast<int32_t>(y), cz);
    // Comes after the drop, because the search for the nearest base starts from the unit's
    // position on the map.
    unit->destinationCell = targetX >= 0.0f ? std::array<float, 3> { targetX, targetY, targetZ }
                                            : getBasePoint(unit->x, unit->y, unit->z);
    // The AI walks to the order cell: a new unit marches for its goal from its first think.
    unit->orderTargetCell = unit->destinationCell;
    unit->orderFace = -1;
    unit->playNamedAnimation(unit->idleAnimation, 0.0f);
    terrain->addChild(unit);
    weakenForEasyScenario(*this, *unit);
    if (withEffect) {
        playUnitEffect(unit, UNIT_EFFECT_ARRIVAL);
    }
    unitsSpawned += 1;
    // Sent when the unit already has its cell, goal and effect, so listeners see it complete.
    DataEvent event(CommanderEvent::unitSpawned);
    // Cast to the interface before it is stored; a listener must read it back as the same type,
    // since the address of a base part can differ from that of the whole object.
    event.pointers["unit"] = static_cast<ITerrainCharacter*>(unit);
    dispatchEvent(&event);
    return unit;
}

// ---- move markers ------------------------------------------------------------------------------

void PlayerCommander::updateMoveMarkers()
{
    // Markers are removed once the hero's current path ends on their cell; without a hero, a
    // terrain or a path with points they stay as they are.
    if (hero == nullptr || moveMarkerCells.empty() || terrain == nullptr) {
        return;
    }
    const TerrainPath* path = hero->getMovePath();
    if (path == nullptr || path->getPointCount() == 0) {
        return;
    }
    const std::array<float, 3> goal = path->getPoints().back().cell;
    // The index advances only when nothing is erased, because an erase moves the next cell into
    // the same slot.
    for (std::size_t i = 0; i < moveMarkerCells.size();) {
        const std::array<float, 3>& cell = moveMarkerCells[i];
        if (cell != goal) {
            ++i;
            continue;
        }
        // Cell 12, 0, 7 gives "move_marker_12.0.7". The name is built before the erase below,
        // which ends the reference to the cell, and it is needed again for the fade.
        const std::string name = MOVE_MARKER_PREFIX + std::to_string(static_cast<int32_t>(cell[0])) + "."
            + std::to_string(static_cast<int32_t>(cell[1])) + "." + std::to_string(static_cast<int32_t>(cell[2]));
        DisplayObject* marker = terrain->getChildByName(name);
        // A cell whose marker is not on the terrain stays in the list and is tried again on the
        // next call.
        if (marker == nullptr) {
            ++i;
            continue;
        }
        resumeAnimationsOf(marker);
        for (int child = 0; child < marker->getNumChildren(); ++child) {
            resumeAnimationsOf(marker->getChildAt(child));
        }
        moveMarkerCells.erase(moveMarkerCells.begin() + static_cast<std::ptrdiff_t>(i));
        if (unitWorld().fadeOutControl) {
            unitWorld().fadeOutControl(name);
        }
    }
}

// ---- death notices and defeat ------------------------------------------------------------------

void PlayerCommander::onHeroDied(TerrainCharacter* unit)
{
    // Only the commander's present hero counts, so a repeated notice finds the pointer cleared and
    // is refused.
    if (unit == nullptr || unit->playerId != playerNumber || static_cast<TerrainCharacter*>(hero) != unit) {
        return;
    }
    if (gamePhase() == PHASE_PLAYING && playSubState() == ATTACKS_RUNNING) {
        for (const auto& type : heroTypes) {
            // A timer that is already running is left alone.
            if (type->id == unit->typeId && type->spawnTimer == 0.0f) {
                type->spawnTimer = frameTime();
                break;
            }
        }
    }
    // Cleared before the event and the trigger go out, so that a listener may spawn the next hero,
    // which spawnHero refuses while one is set.
    hero = nullptr;
    heroDeaths += 1;
    if (isLocalPlayer() && gamePhase() == PHASE_PLAYING && world().showMessage) {
        world().showMessage("Your hero has died!", HERO_DIED_SECONDS);
    }
    // The unit must still carry its player and commander here, because onUnitDied checks both
    // before it clears them.
    onUnitDied(unit);
    fireTrigger(SCRIPT_TRIGGER_HERO_DIED, static_cast<float>(playerNumber));
    // A negative limit never defeats the side. With a limit of 0 the first death does, with 2 the
    // third.
    if (maxHeroDeaths >= 0 && heroDeaths > maxHeroDeaths) {
        setState(COMMANDER_DEFEATED);
    }
}

void PlayerCommander::onUnitDied(TerrainCharacter* unit)
{
    if (unit == nullptr || unit->playerId != playerNumber || unit->commander != this) {
        return;
    }
    liveUnits -= 1;
    unitsLost += 1;
    // Cutting the tie to the player makes a second notice for the same unit fail the test above,
    // so each loss is counted once.
    unit->playerId = -1;
    unit->commander = nullptr;
    DataEvent event(CommanderEvent::unitDied);
    event.pointers["unit"] = static_cast<ITerrainCharacter*>(unit);
    dispatchEvent(&event);
}

void PlayerCommander::onStructureDestroyed(Barracks* structure)
{
    if (structure == nullptr || structure->player != playerNumber || structure != barracks) {
        return;
    }
    // The pointer goes before the defeat is announced, so code reacting to it falls back to the
    // start cell and does not use the destroyed building.
    barracks = nullptr;
    structure->player = -1;
    setState(COMMANDER_DEFEATED);
}

bool PlayerCommander::setState(int16_t newState)
{
    // Only the change into defeat defeats: a side defeated already is not defeated again.
    const bool entersDefeat = newState == COMMANDER_DEFEATED && state != COMMANDER_DEFEATED;
    // Changed before the clean-up below: a hero's death during it may ask for defeat again, and
    // that inner call then finds the side already defeated and stops. The old state had to be read
    // first.
    const bool changed = EventDispatcher::setState(newState);
    if (!entersDefeat) {
        return changed;
    }
    const int32_t type = world().gameType ? world().gameType() : 0;
    // Only in a cooperative game does defeat remove the side's units and blocks; in other games
    // they stay.
    if (type == GAME_TYPE_COOP && terrain != nullptr) {
        // Gathered first: deaths change the character list.
        std::vector<int32_t> ids;
        for (const ITerrainCharacter* character : terrain->characters) {
            if (character != nullptr && character->characterPlayer() == playerNumber) {
                ids.push_back(character->characterId());
            }
        }
        // Looked up again by id, as an earlier death in this loop may have removed the character.
        for (const int32_t id : ids) {
            ITerrainCharacter* character = terrain->findCharacterById(id);
            TerrainCharacter* c = TerrainCharacter::of(character);
            if (c != nullptr && c->dead == 0) {
                c->die();
            }
        }
        // Cleared only after the deaths, because onHeroDied recognises the hero by this pointer.
        barracks = nullptr;
        hero = nullptr;
        // Collected first, so that removing blocks cannot disturb the list being walked.
        std::vector<Block*> owned;
        const auto teamBlocks = terrain->blocksByTeam.find(team);
        if (teamBlocks != terrain->blocksByTeam.end()) {
            for (Block* block : teamBlocks->second) {
                if (block != nullptr && block->player == playerNumber) {
                    owned.push_back(block);
                }
            }
        }
        for (Block* block : owned) {
            block->removeFromTerrain();
        }
    }
    // Fired once per change into defeat, in every game type, after the clean-up.
    fireTrigger(SCRIPT_TRIGGER_DEFEATED, static_cast<float>(playerNumber));
    return changed;
}
