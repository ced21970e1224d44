/*
 * Shows a terrain that can be edited by queued commands: the queue methods only store edits, and
 * executeTurn applies them in order and then updates the terrain. The seed constructor builds its
 * terrain at once. The battle constructors leave that to setUpBattlefield, which the one taking a
 * map type and seed reaches through setUpNow, while the one taking a PreviewBattle needs a later
 * call. The newest preview is the active one, and the destructor takes the terrain down before the
 * members it refers to.
 */
#include "game/world/WorldPreview.h"

#include "engine/core/Event.h"
#include "engine/core/Functor.h"
#include "engine/core/Log.h"
#include "engine/display/Camera.h"
#include "game/data/GameCurrency.h"
#include "game/world/Block.h"
#include "game/world/EnvironmentHooks.h"
#include "game/world/PreviewTarget.h"
#include "game/world/SeededTerrainBuilder.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainLight.h"
#include "game/world/WorldHooks.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

// The currency a saved game stores for the local player.
constexpr const char* previewMinerals = "minerals";
// The damage type and piercing of a scripted hit.
constexpr std::int32_t scriptedDamageType = 0;
constexpr float scriptedPiercing = 0.0f;

// The camera looks down on the terrain from beyond its low corner.
constexpr float cameraEyeX = -350.0f;
constexpr float cameraEyeY = 900.0f;
constexpr float cameraEyeZ = -350.0f;
constexpr float cameraNear = 10.0f;
constexpr float cameraFar = 5000.0f;

// Returns a reference to the pointer itself, so that claimActive and the destructor can write it
// as well as read it.
WorldPreview*& activePreview()
{
    static WorldPreview* preview = nullptr;
    return preview;
}

} // namespace

WorldPreview::WorldPreview(std::uint32_t seed)
{
    className = "WorldPreview";
    claimActive();
    // release() gives up the smart pointer's ownership of the terrain, which the destructor of
    // this class later ends with destroy(false).
    adoptTerrain(SeededTerrainBuilder(seed).build(width, height, depth).release());
    attachTerrain();
    aimCamera();
}

WorldPreview::WorldPreview(PreviewBattle battle)
    : bare_(false)
    , battle_(std::move(battle))
{
    className = "WorldPreview";
    claimActive();
}

namespace {

PreviewBattle generatedBattle(std::int32_t mapType, std::int32_t mapSeed)
{
    PreviewBattle battle;
    battle.mapType = mapType;
    battle.mapSeed = mapSeed;
    return battle;
}

} // namespace

WorldPreview::WorldPreview(std::int32_t mapType, std::int32_t mapSeed)
    : WorldPreview(generatedBattle(mapType, mapSeed))
{
    // The delegated constructor has finished by now, so bare_ and battle_ are set before set-up
    // reads them. Virtual calls made from here stop at this class: an override in a subclass would
    // not run.
    setUpNow();
}

void WorldPreview::claimActive()
{
    if (activePreview() != nullptr)
        logMessage("WorldPreview::WorldPreview - a second preview replaces the first as the active one");
    activePreview() = this;
}

void WorldPreview::attachTerrain()
{
    if (terrain == nullptr)
        return;
    terrain->addEventListener(TerrainEvent::blockPlaced, Functor(this, &WorldPreview::hearBlockEvent));
    terrain->addEventListener(TerrainEvent::blockRemoved, Functor(this, &WorldPreview::hearBlockEvent));
}

void WorldPreview::setUpNow()
{
    // A repeated call does nothing once the battlefield is ready, so the commanders are not
    // started a second time from here.
    if (bare_ || battlefieldReady)
        return;
    buildContent();
    setUpBattlefield();
    if (terrain != nullptr && environmentHooks().startCommandersOnTerrain)
        environmentHooks().startCommandersOnTerrain(*terrain);
}

void WorldPreview::setUpBattlefield()
{
    if (bare_) {
        return;
    }
    // Remembers the state from before the base call, so the block below runs only on the call that
    // turns battlefieldReady from false to true. A later call finds built true and neither adds
    // the listeners nor sets the saved currency again.
    const bool built = battlefieldReady;
    Environment::setUpBattlefield();
    if (!built && battlefieldReady) {
        attachTerrain();
        // A negative savedMinerals leaves the player's currency alone, while a saved 0 is still
        // written.
        if (battle_.fromSavedGame && battle_.savedMinerals >= 0)
            setPlayerCurrency(previewMinerals, battle_.savedMinerals, worldLocalPlayer());
    }
}

MatchSettings WorldPreview::battleSettings() const
{
    MatchSettings settings;
    // The smallest size class on the square layout: 40 x 30 x 40 cells.
    settings.mapSizeClass = previewSizeClass;
    settings.squareMap = true;
    settings.terrainMapType = battle_.mapType;
    settings.mapSeed = battle_.mapSeed;
    settings.loadedGame = battle_.fromSavedGame;
    // The snapshot and hour are copied only for a saved game; a generated battle leaves both at
    // the defaults of MatchSettings.
    if (battle_.fromSavedGame) {
        settings.savedSnapshot = battle_.snapshot;
        settings.savedHour = battle_.savedHour;
    }
    return settings;
}

WorldPreview::~WorldPreview()
{
    // The terrain goes first, while the scene's lights and the stand-in units it names still
    // live; the battle's shared state that named it goes with it.
    if (terrain != nullptr) {
        Terrain* shown = terrain;
        resetBattleState();
        // The member is cleared before destroy, so neither code that runs during it nor the base
        // destructor afterwards finds the dying terrain through it. The local copy keeps the
        // address for the last call.
        terrain = nullptr;
        // At once: the stand-in units it lists go with this preview.
        shown->destroy(false);
    }
    // Only the active preview clears the pointer, so destroying a replaced one leaves its
    // successor active. The reverse does not restore anything: if B replaced A and B goes first,
    // active() returns null while A still lives.
    if (activePreview() == this)
        activePreview() = nullptr;
}

WorldPreview* WorldPreview::active()
{
    return activePreview();
}

void WorldPreview::aimCamera()
{
    Camera* camera = getCamera();
    if (camera == nullptr)
        return;
    // The view of the seeded terrain, scaled to a larger grid.
    const float gridWidth = terrain != nullptr ? static_cast<float>(terrain->gridWidth()) : static_cast<float>(width);
    const float gridDepth = terrain != nullptr ? static_cast<float>(terrain->gridDepth()) : static_cast<float>(depth);
    // The width alone sets the scale, and it never drops below 1. A grid twice as wide as the
    // default gives 2, which puts the eye at (-700, 1800, -700) and the far distance at 10000; a
    // narrower grid keeps the base view.
    const float scale = std::max(gridWidth / static_cast<float>(width), 1.0f);
    camera->setNearDistance(cameraNear);
    camera->setFarDistance(cameraFar * scale);
    camera->setPosition(cameraEyeX * scale, cameraEyeY * scale, cameraEyeZ * scale);
    const float half = 0.5f * Terrain::cellSize;
    // Half a cell times the number of cells is the middle of the grid: 40 cells give a point 20
    // cells in, at height 0.
    camera->lookAt(half * gridWidth, 0.0f, half * gridDepth);
    // The scene's flying height keeps the camera where it is.
    targetHeight = Terrain::truncateToInt(camera->getPosition().y);
    fitViewportToScreen();
}

void WorldPreview::queuePlace(std::int32_t typeCode, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t team,
    std::int32_t player, std::int32_t facing)
{
    // The values go in by position, so they must follow the member order of Edit. The cell and
    // type are not checked until apply runs.
    edits_.push_back(Edit { EditKind::place, typeCode, x, y, z, team, player, facing, 0.0f });
}

void WorldPreview::queueRemove(std::int32_t x, std::int32_t y, std::int32_t z)
{
    edits_.push_back(Edit { .kind = EditKind::remove, .x = x, .y = y, .z = z });
}

void WorldPreview::queueDamage(std::int32_t x, std::int32_t y, std::int32_t z, float amount)
{
    edits_.push_back(Edit { .kind = EditKind::damage, .x = x, .y = y, .z = z, .amount = amount });
}

void WorldPreview::queueLight(std::int32_t x, std::int32_t y, std::int32_t z, float intensity, float radius)
{
    Edit edit;
    edit.kind = EditKind::light;
    edit.x = x;
    edit.y = y;
    edit.z = z;
    // The intensity travels in amount, the same member that carries the damage of a damage edit.
    edit.amount = intensity;
    edit.radius = radius;
    edits_.push_back(edit);
}

void WorldPreview::queueAddOn(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t face, std::int32_t type,
    std::int32_t team, std::int32_t player)
{
    Edit edit;
    edit.kind = EditKind::addOn;
    edit.x = x;
    edit.y = y;
    edit.z = z;
    // The face index travels in facing, where apply reads it back for getFace.
    edit.facing = face;
    edit.typeCode = type;
    edit.team = team;
    edit.player = player;
    edits_.push_back(edit);
}
void WorldPreview::queueTarget(std::int32_t x, std::int32_t z, std::int32_t team)
{
    Edit edit;
    edit.kind = EditKind::target;
    // No height is set, because the target is dropped from the top layer. The default y of Edit
    // still goes through the cell check in apply, so it has to lie inside the grid.
    edit.x = x;
    edit.z = z;
    edit.team = team;
    edits_.push_back(edit);
}

void WorldPreview::applyQueuedEdits()
{
    // Edits queued while these apply (none today) wait for the next turn.
    std::vector<Edit> turnEdits;
    // The swap empties edits_ and gives the loop a vector of its own. Appending to the vector
    // being walked could reallocate it and invalidate the loop's iterators.
    turnEdits.swap(edits_);
    // Queue order matters within a turn: a damage edit queued after a place edit for the same cell
    // looks its block up after the placement.
    for (const Edit& edit : turnEdits)
        apply(edit);
    if (terrain != nullptr)
        terrain->advancePlayableArea();
}

void WorldPreview::updateTerrain()
{
    // The terrain's own turn: falling blocks, support checks, liquids, the changed event.
    if (terrain != nullptr)
        terrain->update();
}

void WorldPreview::executeTurn()
{
    // Edits come before the update, so the terrain's turn already works on this turn's blocks and
    // lights.
    applyQueuedEdits();
    updateTerrain();
}

void WorldPreview::apply(const Edit& edit)
{
    if (terrain == nullptr) {
        logMessage("WorldPreview::apply - there is no terrain to edit");
        return;
    }
    // This check covers every kind of edit. An edit that fails here or below is logged and
    // dropped, not queued again.
    if (!terrain->isCellInside(edit.x, edit.y, edit.z)) {
        logMessage("WorldPreview::apply - the cell %d %d %d is outside the terrain", edit.x, edit.y, edit.z);
        return;
    }
    switch (edit.kind) {
    case EditKind::place: {
        Block* block = terrain->createBlockAt(edit.typeCode, edit.x, edit.y, edit.z, edit.team, edit.player);
        if (block == nullptr) {
            logMessage(
                "WorldPreview::apply - placing type %d at %d %d %d was refused", edit.typeCode, edit.x, edit.y, edit.z);
            return;
        }
        block->setOrientation(edit.facing);
        return;
    }
    case EditKind::remove:
        if (terrain->blockAt(edit.x, edit.y, edit.z) == nullptr) {
            logMessage("WorldPreview::apply - there is no block to remove at %d %d %d", edit.x, edit.y, edit.z);
            return;
        }
        terrain->removeBlockAt(edit.x, edit.y, edit.z);
        return;
    case EditKind::damage: {
        Block* block = terrain->blockAt(edit.x, edit.y, edit.z);
        if (block == nullptr) {
            logMessage("WorldPreview::apply - there is no block to damage at %d %d %d", edit.x, edit.y, edit.z);
            return;
        }
        block->takeDamage(edit.amount, scriptedDamageType, scriptedPiercing);
        return;
    }
    case EditKind::light:
        // Placed now; the terrain's update spreads it.
        lights_.emplace_back(terrain->addLightAtCell(edit.x, edit.y, edit.z, edit.amount, edit.radius));
        return;
    case EditKind::addOn: {
        Block* block = terrain->blockAt(edit.x, edit.y, edit.z);
        BlockFace* face = block != nullptr ? block->getFace(edit.facing) : nullptr;
        // One test covers both an empty cell and a block that returns no such face.
        if (face == nullptr) {
            logMessage("WorldPreview::apply - there is no block face %d at %d %d %d for an add-on", edit.facing, edit.x,
                edit.y, edit.z);
            return;
        }
        if (face->attachAddOn(edit.typeCode, edit.team, edit.player) == nullptr) {
            logMessage("WorldPreview::apply - the add-on of type %d on face %d at %d %d %d was refused", edit.typeCode,
                edit.facing, edit.x, edit.y, edit.z);
        }
        return;
    }
    case EditKind::target: {
        // Ids in the order dropped, so every run names its targets alike.
        auto target
            = std::make_unique<PreviewTarget>(terrain, static_cast<std::int32_t>(targets_.size()) + 1, edit.team);
        terrain->addCharacter(target.get());
        // The drop starts in the highest layer, which is y 29 in a grid 30 cells high.
        terrain->dropCharacterAt(target.get(), edit.x, terrain->gridHeight() - 1, edit.z);
        // Moving the unique_ptr does not move the target itself, so the raw pointer given to the
        // terrain still points at it. The target must outlive the terrain's use of it, which is
        // why targets_ keeps it until after the destructor body.
        targets_.push_back(std::move(target));
        return;
    }
    }
}

void WorldPreview::hearBlockEvent(Event* event)
{
    // The cast is unchecked, so this listener may only be registered for events that are sent as a
    // DataEvent.
    auto* data = static_cast<DataEvent*>(event);
    logMessage("WorldPreview::hearBlockEvent - event %d block %d at %d %d %d", event->type,
        dataEventInt(data, "blockId"), dataEventInt(data, "x"), dataEventInt(data, "y"), dataEventInt(data, "z"));
}
