// The battle scene's own work: building its content and the battlefield, the time of day and
// the scene's light, the end of the match, pings and foundations. The set-up runs on every
// peer alike and draws generator B in a fixed order: the terrain's generation, two counted
// one-value draws per commander placed without a marker, then the wind's two draws on map
// types 0 and 1. Generator A only tints the foundation blocks.

#include "engine/core/Functor.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Camera.h"
#include "engine/effects/EnvironmentEffects.h"
#include "game/data/Player.h"
#include "game/world/Block.h"
#include "game/world/BlockFactory.h"
#include "game/world/BlockStructure.h"
#include "game/world/CalloutHooks.h"
#include "game/world/Environment.h"
#include "game/world/EnvironmentHooks.h"
#include "game/world/FlareLight.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"
#include "game/world/WorldHooks.h"
#include "game/world/WorldStateHash.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr std::int32_t sideSlots = 5;
constexpr std::int32_t middleSlot = 4;
// Indexed by the size class after setUpBattlefield clamps it to 0..2, so the table and that clamp
// must change together. Class 1 gives 80 cells.
constexpr std::int32_t mapSizes[] = { 60, 80, 100 };
constexpr std::int32_t humanMarker = 25;
constexpr std::int32_t computerMarker = 24;
constexpr std::int32_t gridMarker = 26;
constexpr std::int32_t markerKind = BlockKind::colouredBuilding;
constexpr std::int32_t sideInset = 10;
constexpr std::int32_t endInset = 6;
constexpr std::int32_t allyStep = 6;
constexpr std::int32_t allyBase = 3;
constexpr std::int32_t lastHour = 23;
constexpr float dayLength = 24.0f;
constexpr float maxWind = 3.0f;
constexpr float cameraAboveTop = 25.0f;
// The first levels of the day's ramps and their lengths.
constexpr std::int32_t morningFirst = 6;
constexpr std::int32_t morningLast = 9;
constexpr std::int32_t eveningFirst = 18;
constexpr std::int32_t eveningLast = 21;
constexpr std::int32_t dayFirst = 10;
constexpr std::int32_t dayLast = 17;
// Night lies four brightness steps below day. Both ramps meet it: the morning starts at 6 - 10 =
// -4, and the evening, counted as 18 - value, nears -4 just before hour 22.
constexpr float nightSteps = -4.0f;
constexpr float fullChannel = 255.0f;
// The foundation's tile and colour by the barracks' race (0..4; others as race 0's tile and
// full colour).
constexpr std::array<std::uint8_t, 5> foundationTiles { 32, 37, 29, 63, 44 };
constexpr std::array<float, 5> foundationRed { 221.0f, 255.0f, 204.0f, 38.0f, 255.0f };
constexpr std::array<float, 5> foundationGreen { 221.0f, 249.0f, 204.0f, 38.0f, 255.0f };
constexpr float leastTint = 0.92f;
// The power grid block of each race.
constexpr std::array<std::int32_t, 5> raceGridTypes { 75, 90, 100, 114, 126 };
// The camera's first place over the local barracks: tablet and phone distances.
constexpr float tabletBack = 300.0f;
constexpr float tabletUp = 1000.0f;
constexpr float phoneBack = 250.0f;
constexpr float phoneUp = 750.0f;
constexpr float cameraSide = 500.0f;

// Without the hook the list is empty: setUpBattlefield places nobody, power grid markers find no
// owner, and checkGameOver sees no commander in play. The order of the list matters, since it
// decides slots, offsets within a slot and the owner of the grid blocks.
std::vector<SceneCommander> sceneCommanders()
{
    return environmentHooks().commanders ? environmentHooks().commanders() : std::vector<SceneCommander> {};
}

} // namespace

// ---- content ---------------------------------------------------------------------------------

void Environment::buildContent()
{
    if (sceneGamePhase() == ScenePhase::reset || terrain != nullptr) {
        return;
    }
    // The terrain starts without cells. Its size is known when setUpBattlefield runs, which
    // creates the grid or rebuilds it from a saved game; sky, sun and camera can be made before
    // that.
    auto made = std::make_unique<Terrain>(0, 0, 0);
    made->showOuterWalls = true;
    made->neutralBlocksDamageable = false;
    made->viewDistance = viewDistance;
    adoptTerrain(made.release());
    buildSky();
    buildSun();
    buildSharedEffects();
    if (Camera* camera = getCamera()) {
        camera->setRayStartOffset(1.0f);
        camera->setFogDistance(cameraFogDistance);
        camera->setZoom(minimumZoom);
    }
    fitViewportToScreen();
    updateTimeOfDay(0.0f);
    if (environmentHooks().sharedEffects) {
        effectsLent = true;
        environmentHooks().sharedEffects(*this, true);
    }
}

// ---- battlefield -------------------------------------------------------------------------------

void Environment::setUpBattlefield()
{
    if (terrain == nullptr || battlefieldReady) {
        return;
    }
    // Set before the work, so a second call is turned away even when the saved terrain fails to
    // build. checkGameOver stays idle until this flag is up, or a list without commanders in play
    // would end the match too early.
    battlefieldReady = true;
    const MatchSettings settings = battleSettings();
    if (settings.loadedGame) {
        if (!terrain->buildFromSavedGame(settings.savedSnapshot)) {
            logMessage("Environment::setUpBattlefield - the saved game's terrain could not be built");
        }
        if (settings.savedHour >= 0) {
            // A stored hour past the day's last reads as the morning.
            const std::int32_t stored
                = settings.savedHour > lastHour ? static_cast<std::int32_t>(defaultHour) : settings.savedHour;
            hour = static_cast<float>(stored);
            // A running clock keeps its negative fixedHour and goes on from the stored hour. A
            // stopped one gets the stored hour as its new stop; otherwise, in co-op,
            // updateTimeOfDay would run the hour on to the old one.
            if (fixedHour >= 0) {
                fixedHour = stored;
            }
        }
    } else {
        // A size class outside the table takes the nearest.
        const std::int32_t sizeClass = std::clamp(settings.mapSizeClass, 0, 2);
        const std::int32_t size = mapSizes[sizeClass];
        if (settings.squareMap) {
            terrain->createGrid(size - squareShrink, gridHeightCells, size - squareShrink);
        } else {
            terrain->createGrid(size, gridHeightCells, longDepth);
        }
        terrain->generate(settings.terrainMapType, settings.mapSeed);
        hour = defaultHour;
    }
    buildPathReservationGrid(terrain);
    // Registered once the terrain stands, so that building it does not call onTerrainChanged,
    // while the changes from placing commanders and markers below can.
    terrain->addEventListener(TerrainEvent::changed, Functor(this, &Environment::onTerrainChanged));

    std::int32_t placed = 0;
    if (worldGameType() != GAME_TYPE_EDITOR) {
        // Sides: each commander joins the first slot that is empty or holds its team.
        std::array<std::vector<SceneCommander>, sideSlots> slots;
        for (const SceneCommander& commander : sceneCommanders()) {
            if (settings.endlessScenario) {
                if (commander.human) {
                    slots[middleSlot].push_back(commander);
                }
                continue;
            }
            // Teams 1, 2, 1 fill the slots as follows: the first opens slot 0, the second finds
            // team 1 there and opens slot 1, the third joins slot 0. A fifth team lands in the
            // middle slot, and a sixth finds no slot and is not placed.
            for (auto& slot : slots) {
                if (slot.empty() || slot.front().team == commander.team) {
                    slot.push_back(commander);
                    break;
                }
            }
        }
        for (std::int32_t slot = 0; slot < sideSlots; ++slot) {
            const auto& members = slots[static_cast<std::size_t>(slot)];
            const auto count = static_cast<std::int32_t>(members.size());
            for (std::size_t i = 0; i < members.size(); ++i) {
                if (placeCommander(members[i], slot, static_cast<std::int32_t>(i), count)) {
                    ++placed;
                }
            }
        }
    }
    // Must follow the commanders. Markers that are not of the grid type are removed here, so an
    // earlier call would take away the commander markers that placeCommander searches for.
    replacePowerGridMarkers();
    if (settings.terrainMapType == 0 || settings.terrainMapType == 1) {
        // Two separate statements fix the order, x before z. As arguments of one call the draws
        // could run in either order, and peers could end up with different winds.
        const float windX = syncedRandomFloat(-maxWind, maxWind);
        const float windZ = syncedRandomFloat(-maxWind, maxWind);
        wind = { windX, 0.0f, windZ };
        if (weather != nullptr) {
            weather->wind = wind;
        }
    }
    if (Camera* camera = getCamera()) {
        // A camera at height 0 or below has not been lifted by placeCommander for a local
        // barracks; it is then given the map's centre and a height of 25 above the terrain's top.
        // The negated test also catches a height that is not a number.
        if (!(camera->getPosition().y > 0.0f)) {
            camera->clampMoveToLimits(terrain->sizeX * cellSize * 0.5f, terrain->getTopHeight() + cameraAboveTop,
                terrain->sizeZ * cellSize * 0.5f);
        }
        // updateCameraStep pulls the camera towards targetHeight, so the target has to take over
        // the new height or the view would drift away from the place just set.
        targetHeight = Terrain::truncateToInt(camera->getPosition().y);
    }
    appendLog("Environment::setUpBattlefield - %s battlefield of %d x %d x %d cells, %d commanders placed",
        settings.loadedGame ? "a stored" : "a generated", terrain->gridWidth(), terrain->gridHeight(),
        terrain->gridDepth(), placed);
}

void Environment::fitViewportToScreen()
{
    // The layer's size is the screen's; so becomes the camera's viewport, and a pick's ray
    // passes under the finger even when the scene is made long after the screen's last size
    // change.
    setSize(width, height);
}

MatchSettings Environment::battleSettings() const
{
    return environmentHooks().matchSettings ? environmentHooks().matchSettings() : MatchSettings {};
}

// Finds the spot (a marker, or the slot's side with an offset), finds or levels the ground, then
// places the barracks there. True means the barracks stands, or that there was none to place and
// at most a base point was recorded. A false return leaves the commander without barracks, and
// ground already levelled is not restored.
bool Environment::placeCommander(
    const SceneCommander& commander, std::int32_t slot, std::int32_t index, std::int32_t count)
{
    const EnvironmentHooks& hooks = environmentHooks();
    const std::int32_t width = terrain->gridWidth();
    const std::int32_t depth = terrain->gridDepth();
    std::int32_t x = 0;
    std::int32_t y = terrain->gridHeight();
    std::int32_t z = 0;
    // The marker of a designed map.
    Block* marker = nullptr;
    const auto markers = terrain->blocksByKind.find(markerKind);
    if (markers != terrain->blocksByKind.end()) {
        const std::int32_t wanted = commander.human ? humanMarker : computerMarker;
        for (Block* block : markers->second) {
            // A marker fits by its id. A human commander without an id (negative markerId) takes
            // the first standing human marker in the list; a computer commander has no such
            // fallback and goes to its slot instead.
            if (block->removed == 0 && block->typeCode == wanted
                && (block->id == commander.markerId || (commander.human && commander.markerId < 0))) {
                marker = block;
                break;
            }
        }
    }
    if (marker != nullptr) {
        x = marker->gridX;
        y = marker->gridY;
        z = marker->gridZ;
        // The cell has to be free for the barracks, and the position is copied first. From here
        // marker serves only as a yes-or-no sign of a designed spot and must not be dereferenced.
        terrain->removeBlockAt(x, y, z);
    } else {
        // Counted one-value draws: the draw count rises, the generator does not move.
        const std::int32_t xc = width / 2 + syncedRandomInt(0, 0);
        const std::int32_t zc = depth / 2 + syncedRandomInt(0, 0);
        std::int32_t offset = 0;
        if (count >= 2) {
            // index / 2 counts pairs and the odd member takes the other side: indices 0 to 3 give
            // 3, -3, 9 and -9. A lone commander keeps 0 and stands on the centre line.
            offset = allyStep * (index / 2) + allyBase;
            if (index % 2 == 1) {
                offset = -offset;
            }
        }
        switch (slot) {
        case 0:
            x = sideInset;
            z = zc + offset;
            break;
        case 1:
            x = width - sideInset;
            z = zc + offset;
            break;
        case 2:
            x = xc + offset;
            z = depth - endInset;
            break;
        case 3:
            x = xc + offset;
            z = endInset;
            break;
        default:
            x = xc;
            z = zc + offset;
            break;
        }
        // Large offsets on a small map can leave the field. The test comes after the two counted
        // draws, so a refused commander has still raised the draw count. Marker positions skip it.
        if (x < edgeMargin || x > width - edgeMargin || z < edgeMargin || z > depth - edgeMargin) {
            return false;
        }
    }
    BlockStructure* barracks = hooks.makeBarracks ? hooks.makeBarracks(*terrain, commander) : nullptr;
    if (barracks == nullptr) {
        if (hooks.setBasePoint) {
            hooks.setBasePoint(commander.player, x, y, z);
        }
        return true;
    }
    const auto sizeX = Terrain::truncateToInt(barracks->size[0]);
    const auto sizeZ = Terrain::truncateToInt(barracks->size[2]);
    // The spot is the centre and the corner is derived from it. With sizeX 6 at x 30 the barracks
    // covers 27 to 32, and the bounds below run from 26 to 33, which adds a border of one cell on
    // both sides.
    const std::int32_t cornerX = x - sizeX / 2;
    const std::int32_t cornerZ = z - sizeZ / 2;
    const std::int32_t fromX = cornerX - 1;
    const std::int32_t toX = cornerX + sizeX;
    const std::int32_t fromZ = cornerZ - 1;
    const std::int32_t toZ = cornerZ + sizeZ;
    std::int32_t level = -1;
    if (marker != nullptr) {
        // A designed map keeps its own ground: the marker's level is used, existing blocks below
        // it become indestructible, and gaps are not filled.
        level = y;
        for (std::int32_t cx = fromX; cx <= toX; ++cx) {
            for (std::int32_t cy = 0; cy < level; ++cy) {
                for (std::int32_t cz = fromZ; cz <= toZ; ++cz) {
                    if (Block* block = terrain->blockAt(cx, cy, cz)) {
                        block->indestructible = true;
                    }
                }
            }
        }
    } else {
        // The ground level: the highest first free (or tree) level over the widened footprint.
        for (std::int32_t cx = fromX; cx <= toX; ++cx) {
            for (std::int32_t cz = fromZ; cz <= toZ; ++cz) {
                for (std::int32_t cy = 0; cy < terrain->gridHeight(); ++cy) {
                    const Block* block = terrain->blockAt(cx, cy, cz);
                    // Trees count as free ground because the clearing below takes them away. The
                    // scan stops at the first free cell, so a block hanging over a gap does not
                    // raise the level.
                    if (block == nullptr || block->kind == BlockKind::tree) {
                        // First free levels 4, 6 and 5 give level 6; the lower columns are then
                        // filled up to it, so that the barracks has ground under its whole
                        // footprint.
                        level = std::max(level, cy);
                        break;
                    }
                }
            }
        }
        if (level < 0) {
            logMessage("Environment::placeCommander - every column under the barracks of player %d is full; not placed",
                commander.player);
            barracks->destroyWithBlocks();
            return false;
        }
        const std::size_t race = static_cast<std::size_t>(commander.race);
        const bool knownRace = commander.race >= 0 && race < foundationTiles.size();
        const std::uint8_t tile = knownRace ? foundationTiles[race] : foundationTiles[0];
        const float red = knownRace ? foundationRed[race] : fullChannel;
        const float green = knownRace ? foundationGreen[race] : fullChannel;
        for (std::int32_t cx = fromX; cx <= toX; ++cx) {
            for (std::int32_t cy = 0; cy < terrain->gridHeight(); ++cy) {
                for (std::int32_t cz = fromZ; cz <= toZ; ++cz) {
                    if (!terrain->isCellInside(cx, cy, cz)) {
                        continue;
                    }
                    Block* there = terrain->blockAt(cx, cy, cz);
                    if (cy < level) {
                        std::unique_ptr<Block> foundation = createBlock(terrain, foundationType, foundationTeam, -1);
                        if (foundation == nullptr) {
                            continue;
                        }
                        foundation->indestructible = true;
                        foundation->setFaceTiles(tile, tile, tile);
                        // One draw per foundation cell. It must stay with the unsynced generator,
                        // since a synced draw here would add a number of draws that depends on the
                        // ground.
                        const float tint = randomFloat(leastTint, 1.0f);
                        const auto r = static_cast<std::uint8_t>(red * tint);
                        const auto g = static_cast<std::uint8_t>(green * tint);
                        foundation->setColour(r, g, g);
                        Block* placed = there != nullptr ? terrain->replaceCellWithBlock(foundation.get(), cx, cy, cz)
                                                         : terrain->placeBlock(foundation.get(), cx, cy, cz);
                        // The terrain takes the block over only on success. A refused block stays
                        // with the unique_ptr and is deleted at the end of the turn.
                        if (placed != nullptr) {
                            foundation.release();
                        }
                    } else if (there != nullptr) {
                        // From level upwards the space is emptied. A tree goes as a whole
                        // structure, or parts of it could be left standing outside the footprint;
                        // since that can empty cells still to come, the cell's block is looked up
                        // anew on each turn.
                        if (there->kind == BlockKind::tree && there->structure != nullptr) {
                            there->structure->destroyWithBlocks();
                        } else {
                            terrain->removeBlock(there);
                        }
                    }
                }
            }
        }
    }
    if (terrain->placeStructure(barracks, cornerX, level, cornerZ) == nullptr) {
        logMessage("Environment::placeCommander - the barracks of player %d could not be placed", commander.player);
        barracks->destroyWithBlocks();
        return false;
    }
    if (hooks.barracksPlaced) {
        hooks.barracksPlaced(commander.player, *barracks);
    }
    if (calloutHooks().addBarracksLabel) {
        calloutHooks().addBarracksLabel(*barracks);
    }
    if (commander.local) {
        const float cx = (static_cast<float>(cornerX) + barracks->size[0] * 0.5f) * cellSize;
        // The centre is half the barracks' height above its floor: level 6 and a height of 8 cells
        // give 10 cells. The local commander differs from peer to peer, so this branch may touch
        // the view but not the match.
        const float cy = static_cast<float>(level) * cellSize + barracks->size[1] * cellSize * 0.5f;
        const float cz = (static_cast<float>(cornerZ) + barracks->size[2] * 0.5f) * cellSize;
        placeCameraOver(cx, cy, cz);
    }
    return true;
}

void Environment::placeCameraOver(float cx, float cy, float cz)
{
    Camera* camera = getCamera();
    if (camera == nullptr) {
        return;
    }
    const bool tablet = environmentHooks().isTablet && environmentHooks().isTablet();
    const float back = tablet ? tabletBack : phoneBack;
    const float up = tablet ? tabletUp : phoneUp;
    const bool right = cx >= terrain->sizeX * cellSize * 0.5f;
    camera->setPosition(
        cx + terrain->x + (right ? back : -back), cy + up, cz + terrain->z + (right ? -cameraSide : cameraSide));
    camera->lookAt(cx, cy, cz);
    const Vector3 at = camera->getPosition();
    if (at.z > terrain->sizeZ * cellSize * 0.5f) {
        // fabs comes before the sign, so the result does not depend on the signs sunOffset had,
        // and repeated calls do not flip it back and forth. The camera's z chooses the case, not
        // the barracks'.
        sunOffset = { std::fabs(sunOffset[0]), sunOffset[1], -std::fabs(sunOffset[2]) };
    } else {
        sunOffset = { -std::fabs(sunOffset[0]), sunOffset[1], std::fabs(sunOffset[2]) };
    }
}

void Environment::replacePowerGridMarkers()
{
    const auto markers = terrain->blocksByKind.find(markerKind);
    if (markers == terrain->blocksByKind.end()) {
        return;
    }
    // The grid blocks go to the first human commander in list order: the same on every peer
    // (the local commander differs from peer to peer).
    std::optional<SceneCommander> owner;
    for (const SceneCommander& commander : sceneCommanders()) {
        if (commander.human) {
            owner = commander;
            break;
        }
    }
    // A copy: the list changes while its blocks go.
    const std::vector<Block*> list = markers->second;
    for (Block* marker : list) {
        if (marker->removed != 0) {
            continue;
        }
        const std::int32_t x = marker->gridX;
        const std::int32_t y = marker->gridY;
        const std::int32_t z = marker->gridZ;
        if (marker->typeCode != gridMarker || !owner.has_value() || owner->race < 0
            || static_cast<std::size_t>(owner->race) >= raceGridTypes.size()) {
            terrain->removeBlock(marker);
            continue;
        }
        std::unique_ptr<Block> grid
            = createBlock(terrain, raceGridTypes[static_cast<std::size_t>(owner->race)], owner->team, owner->player);
        if (grid == nullptr) {
            terrain->removeBlock(marker);
            continue;
        }
        // A grid block that takes the place of the block in its cell (every race's mine) is
        // placed over the marker, which it replaces; its placement test accepts the marker's
        // code there. Emptying the cell first would leave it nothing to stand in.
        if (grid->replaceOnPlace == 0) {
            terrain->removeBlock(marker);
        }
        if (terrain->placeBlock(grid.get(), x, y, z) != nullptr) {
            // The terrain has the block now, so the unique_ptr lets go. On failure it deletes the
            // grid block, and a marker still standing is removed so that it does not stay in the
            // match.
            grid.release();
        } else if (marker->removed == 0) {
            logMessage(
                "Environment::replacePowerGridMarkers - no grid block fits the marker at %d %d %d; the marker goes", x,
                y, z);
            terrain->removeBlock(marker);
        }
    }
}

// ---- time of day ------------------------------------------------------------------------------

float Environment::brightnessAt(float value)
{
    // The whole hour picks the ramp and the fraction moves along it. 7.5 gives 7.5 - 10 = -2.5
    // steps, 19.25 gives -1.25, 12 gives 0 and 3 stays at -4; the result is 1 plus
    // brightnessPerHour times that.
    const auto whole = static_cast<std::int32_t>(value);
    float v = nightSteps;
    if (whole >= morningFirst && whole <= morningLast) {
        v = value - static_cast<float>(dayFirst);
    } else if (whole >= eveningFirst && whole <= eveningLast) {
        v = static_cast<float>(eveningFirst) - value;
    } else if (whole >= dayFirst && whole <= dayLast) {
        v = 0.0f;
    }
    return 1.0f + brightnessPerHour * v;
}

void Environment::updateTimeOfDay(float step)
{
    // A step that is not a number would stay in hour for good, and a negative one would turn the
    // clock back.
    if (!std::isfinite(step) || step < 0.0f) {
        step = 0.0f;
    }
    const float hourBefore = hour;
    if (hour < 0.0f) {
        hour = static_cast<float>(fixedHour);
        if (hour < 0.0f) {
            hour = noonHour;
        }
    }
    if (sceneGamePhase() == ScenePhase::playing) {
        if (worldGameType() == GAME_TYPE_COOP && fixedHour < 0) {
            const bool day = hour >= dayStart && hour < dayEnd;
            hour += step / (day ? dayHourSeconds : nightHourSeconds);
        } else if (worldGameType() != GAME_TYPE_COOP) {
            fixedHour = sandboxFixedHour;
        }
        // The hour runs forward to a fixed one and does not jump. From 10 to a fixed 8 it goes up
        // to 24, wraps to 0 and arrives after steps adding up to about 22. The comparison uses
        // whole hours, so it stops on entering the hour.
        if (fixedHour >= 0 && static_cast<std::int32_t>(hour) != fixedHour) {
            hour += step;
        }
        if (hour >= dayLength) {
            hour = 0.0f;
        }
    }
    noticeHourChange(hourBefore);
    const float brightness = brightnessAt(hour);
    if (weather != nullptr) {
        const auto grey = static_cast<std::int32_t>(brightness * fullChannel);
        weather->setColorComponents(grey, grey, grey, weather->alpha);
    }
    if (terrain == nullptr) {
        return;
    }
    updateSun();
    if (isFlareLit()) {
        const std::array<float, 3> flare = getFlareLightColour();
        // The channel-wise maximum means a flare can brighten the scene but not darken it: a scene
        // of 80, 80, 100 and a flare of 200, 60, 90 give 200, 80, 100. Fading follows, so this
        // update shows the flare at its strength before the step.
        for (std::size_t i = 0; i < sceneColour.size(); ++i) {
            sceneColour[i] = std::max(sceneColour[i], flare[i]);
        }
        fadeFlareLight(step);
        terrain->setAmbientColour(static_cast<std::int32_t>(sceneColour[0]), static_cast<std::int32_t>(sceneColour[1]),
            static_cast<std::int32_t>(sceneColour[2]), 1.0f);
    } else {
        terrain->setAmbientColour(255, 255, 255, brightness);
    }
}

// ---- the match's end -----------------------------------------------------------------------------

void Environment::checkGameOver()
{
    const EnvironmentHooks& hooks = environmentHooks();
    // Before the battlefield exists there is no match to end.
    if (gameOver || !battlefieldReady || worldGameType() == GAME_TYPE_EDITOR) {
        return;
    }
    // Empty means no commander in play found yet. Teams 1, 1, 2 return at the third, as two teams
    // still fight; 1, 1 end with winner 1; none at all ends the match without a winner.
    std::optional<std::int32_t> winner;
    for (const SceneCommander& commander : sceneCommanders()) {
        if (commander.state != SceneCommander::stateInPlay) {
            continue;
        }
        if (winner.has_value() && *winner != commander.team) {
            return;
        }
        winner = commander.team;
    }
    const std::int32_t localTeam = hooks.localTeam ? hooks.localTeam() : 0;
    const bool scenario = hooks.hasScenario && hooks.hasScenario();
    if (scenario && winner.has_value() && (worldIsMultiplayerGame() || *winner == localTeam)) {
        if (hooks.requireAllUnitsDead && hooks.requireAllUnitsDead() && terrain != nullptr) {
            for (const ITerrainCharacter* character : terrain->characters) {
                // One living character of another team keeps the match open, and a later check
                // decides again.
                if (character != nullptr && character->characterTeam() != *winner && !character->isDeadOrDestroyed()) {
                    return;
                }
            }
        }
    }
    // Raised before the hooks, so a check that one of them triggers returns at the top and the end
    // is not reported twice.
    gameOver = true;
    if (winner.has_value()) {
        appendLog("Environment::checkGameOver - the match is over: team %d wins", *winner);
    } else {
        appendLog("Environment::checkGameOver - the match is over: no commander is left in play");
    }
    // No commander left in play: nobody wins.
    if (scenario && winner.has_value() && *winner == localTeam && hooks.markScenarioCompleted) {
        hooks.markScenarioCompleted();
    }
    if (hooks.setGamePhase) {
        hooks.setGamePhase(ScenePhase::over);
    }
    // Saving comes after the completion mark so that the mark can be part of what is saved. It
    // also happens after a loss.
    if (scenario && hooks.saveScenarioProgress) {
        hooks.saveScenarioProgress();
    }
}

// ---- pings and foundations ------------------------------------------------------------------------

void Environment::showPing(const PingRecord& record)
{
    if (record.kind != PingRecord::pingKind || terrain == nullptr) {
        return;
    }
    if (!std::isfinite(record.parameter) || !terrain->isCellInside(record.x, record.y, record.z)) {
        logMessage("Environment::showPing - a ping at %d, %d, %d outside the battlefield or without a type: not shown",
            record.x, record.y, record.z);
        return;
    }
    const std::int32_t type = Terrain::truncateToInt(record.parameter);
    const std::int32_t face = record.faceCode >= firstFaceCode && record.faceCode < firstFaceCode + FaceIndex::count
        ? record.faceCode - firstFaceCode
        : -1;
    terrain->showFaceCallout(type, record.x, record.y, record.z, face, "", "", pingSound);
}

void Environment::buildFoundationUnderPick()
{
    // The blocks are changed directly, not through the order queue, so in a networked match the
    // other peers would not make the same change and the worlds would part.
    if (environmentHooks().isNetworkedMatchActive && environmentHooks().isNetworkedMatchActive()) {
        logMessage("Environment::buildFoundationUnderPick - refused while a networked match runs");
        return;
    }
    if (terrain == nullptr || pickCell[0] < 0.0f) {
        clearPick(true);
        return;
    }
    const std::int32_t px = Terrain::truncateToInt(pickCell[0]);
    const std::int32_t py = Terrain::truncateToInt(pickCell[1]);
    const std::int32_t pz = Terrain::truncateToInt(pickCell[2]);
    // The picked cell is the low corner of a 3 by 3 area, filled from the floor to just below the
    // pick. Picking 10, 4, 20 covers x 10 to 12, z 20 to 22 and y 0 to 3, 36 cells.
    for (std::int32_t x = px; x <= px + 2; ++x) {
        for (std::int32_t z = pz; z <= pz + 2; ++z) {
            for (std::int32_t y = 0; y < py; ++y) {
                if (!terrain->isCellInside(x, y, z)) {
                    continue;
                }
                Block* block = terrain->blockAt(x, y, z) != nullptr
                    ? terrain->replaceCellWithType(foundationType, x, y, z)
                    : terrain->createBlockAt(foundationType, x, y, z, foundationTeam, -1);
                if (block != nullptr) {
                    block->indestructible = true;
                }
            }
        }
    }
    clearPick(true);
}

// ---- state hash --------------------------------------------------------------------------------

void addSceneToStateHash(StateHasher& hasher)
{
    const Environment* scene = Environment::current();
    hasher.addByte(scene != nullptr ? 1 : 0);
    if (scene == nullptr) {
        return;
    }
    // Order and type of the values are part of the hash and must be the same on every peer. Camera
    // and pick stay out because they are local; hour is in, so peers must feed updateTimeOfDay the
    // same steps.
    hasher.addByte(scene->battlefieldReady ? 1 : 0);
    hasher.addByte(scene->gameOver ? 1 : 0);
    hasher.addFloat(scene->hour);
    hasher.addInt(scene->fixedHour);
    for (float value : scene->wind) {
        hasher.addFloat(value);
    }
}
