#include "game/world/WorldPreview.h"

#include "game/world/PreviewTarget.h"

#include "engine/core/Event.h"
#include "engine/core/Functor.h"
#include "engine/core/Log.h"
#include "engine/display/Camera.h"
#include "game/world/Block.h"
#include "game/world/PreviewTarget.h"
#include "game/world/SeededTerrainBuilder.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainLight.h"
#include "game/world/WorldHooks.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The damage type and piercing of a scripted hit.
constexpr std::int32_t scriptedDamageType = 0;
constexpr float scriptedPiercing = 0.0f;

// The camera looks down on the terrain from beyond its low corner.
constexpr float cameraEyeX = -350.0f;
constexpr float cameraEyeY = 900.0f;
constexpr float cameraEyeZ = -350.0f;
constexpr float cameraNear = 10.0f;
constexpr float cameraFar = 5000.0f;

WorldPreview*& activePreview()
{
    static WorldPreview* preview = nullptr;
    return preview;
}

} // namespace

WorldPreview::WorldPreview(std::uint32_t seed)
{
    className = "WorldPreview";
    if (activePreview() != nullptr)
        logMessage("WorldPreview::WorldPreview - a second preview replaces the first as the active one");
    activePreview() = this;
    // The terrain adds its lights to the game's 3-D layer while it is made.
    worldHooks().gameLayer3D = [this] { return static_cast<Layer3D*>(this); };
    terrain_ = SeededTerrainBuilder(seed).build(width, height, depth);
    attachTerrain();
}

WorldPreview::WorldPreview(std::int32_t mapType, std::int32_t mapSeed)
{
    className = "WorldPreview";
    if (activePreview() != nullptr)
        logMessage("WorldPreview::WorldPreview - a second preview replaces the first as the active one");
    activePreview() = this;
    worldHooks().gameLayer3D = [this] { return static_cast<Layer3D*>(this); };
    terrain_ = std::make_unique<Terrain>(generatedWidth, generatedHeight, generatedDepth);
    terrain_->generate(mapType, mapSeed);
    attachTerrain();
}

void WorldPreview::attachTerrain()
{
    if (terrain_ != nullptr) {
        addChild(terrain_.get());
        terrain_->addEventListener(TerrainEvent::blockPlaced, Functor(this, &WorldPreview::hearBlockEvent));
        terrain_->addEventListener(TerrainEvent::blockRemoved, Functor(this, &WorldPreview::hearBlockEvent));
    }
    aimCamera();
}

WorldPreview::~WorldPreview()
{
    // The terrain goes first, while it can still reach this layer through the hook.
    terrain_.reset();
    // A layer built after this one keeps its place as the game's 3-D layer.
    if (worldLayer3D() == this)
        worldHooks().gameLayer3D = nullptr;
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
    const float gridWidth = terrain_ != nullptr ? static_cast<float>(terrain_->gridWidth()) : static_cast<float>(width);
    const float gridDepth = terrain_ != nullptr ? static_cast<float>(terrain_->gridDepth()) : static_cast<float>(depth);
    const float scale = std::max(gridWidth / static_cast<float>(width), 1.0f);
    camera->setNearDistance(cameraNear);
    camera->setFarDistance(cameraFar * scale);
    camera->setPosition(cameraEyeX * scale, cameraEyeY * scale, cameraEyeZ * scale);
    const float half = 0.5f * Terrain::cellSize;
    camera->lookAt(half * gridWidth, 0.0f, half * gridDepth);
}

void WorldPreview::queuePlace(std::int32_t typeCode, std::int32_t x, std::int32_t y, std::int32_t z,
    std::int32_t team, std::int32_t player, std::int32_t facing)
{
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
    edit.x = x;
    edit.z = z;
    edit.team = team;
    edits_.push_back(edit);
}

void WorldPreview::executeTurn()
{
    // Edits queued while these apply (none today) wait for the next turn.
    std::vector<Edit> turnEdits;
    turnEdits.swap(edits_);
    for (const Edit& edit : turnEdits)
        apply(edit);
    if (terrain_ != nullptr) {
        terrain_->advancePlayableArea();
        // The terrain's own turn: falling blocks, support checks, liquids, the changed event.
        terrain_->update();
    }
}

void WorldPreview::apply(const Edit& edit)
{
    if (terrain_ == nullptr) {
        logMessage("WorldPreview::apply - there is no terrain to edit");
        return;
    }
    if (!terrain_->isCellInside(edit.x, edit.y, edit.z)) {
        logMessage("WorldPreview::apply - the cell %d %d %d is outside the terrain", edit.x, edit.y, edit.z);
        return;
    }
    switch (edit.kind) {
    case EditKind::place: {
        Block* block = terrain_->createBlockAt(edit.typeCode, edit.x, edit.y, edit.z, edit.team, edit.player);
        if (block == nullptr) {
            logMessage("WorldPreview::apply - placing type %d at %d %d %d was refused", edit.typeCode, edit.x, edit.y,
                edit.z);
            return;
        }
        block->setOrientation(edit.facing);
        return;
    }
    case EditKind::remove:
        if (terrain_->blockAt(edit.x, edit.y, edit.z) == nullptr) {
            logMessage("WorldPreview::apply - there is no block to remove at %d %d %d", edit.x, edit.y, edit.z);
            return;
        }
        terrain_->removeBlockAt(edit.x, edit.y, edit.z);
        return;
    case EditKind::damage: {
        Block* block = terrain_->blockAt(edit.x, edit.y, edit.z);
        if (block == nullptr) {
            logMessage("WorldPreview::apply - there is no block to damage at %d %d %d", edit.x, edit.y, edit.z);
            return;
        }
        block->takeDamage(edit.amount, scriptedDamageType, scriptedPiercing);
        return;
    }
    case EditKind::light:
        // Placed now; the terrain's update spreads it.
        lights_.emplace_back(terrain_->addLightAtCell(edit.x, edit.y, edit.z, edit.amount, edit.radius));
        return;
    case EditKind::addOn: {
        Block* block = terrain_->blockAt(edit.x, edit.y, edit.z);
        BlockFace* face = block != nullptr ? block->getFace(edit.facing) : nullptr;
        if (face == nullptr) {
            logMessage("WorldPreview::apply - there is no block face %d at %d %d %d for an add-on", edit.facing,
                edit.x, edit.y, edit.z);
            return;
        }
        if (face->attachAddOn(edit.typeCode, edit.team, edit.player) == nullptr) {
            logMessage("WorldPreview::apply - the add-on of type %d on face %d at %d %d %d was refused",
                edit.typeCode, edit.facing, edit.x, edit.y, edit.z);
        }
        return;
    }
    case EditKind::target: {
        // Ids in the order dropped, so every run names its targets alike.
        auto target = std::make_unique<PreviewTarget>(
            terrain_.get(), static_cast<std::int32_t>(targets_.size()) + 1, edit.team);
        terrain_->addCharacter(target.get());
        terrain_->dropCharacterAt(target.get(), edit.x, terrain_->gridHeight() - 1, edit.z);
        targets_.push_back(std::move(target));
        return;
    }
    }
}

void WorldPreview::hearBlockEvent(Event* event)
{
    auto* data = static_cast<DataEvent*>(event);
    logMessage("WorldPreview::hearBlockEvent - event %d block %d at %d %d %d", event->type, dataEventInt(data, "blockId"),
        dataEventInt(data, "x"), dataEventInt(data, "y"), dataEventInt(data, "z"));
}
