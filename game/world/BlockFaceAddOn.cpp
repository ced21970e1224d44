/*
 * Builds face add-ons, places their models and takes them down again. createFaceAddOn passes a
 * request to the installed maker or to the standard one, which constructs the kind, fills in team
 * and player and then calls init() to count it; the destructor takes that count back. A model
 * hangs in the terrain as a child, so dropping it means destroying it explicitly. CallGuard and
 * dispose() share a call counter and a flag that decide whether a detached add-on dies at once or
 * when its outermost running call ends.
 */
#include "game/world/BlockFaceAddOn.h"

#include "engine/core/Log.h"
#include "engine/core/Vector3.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Sprite.h"
#include "engine/resources/SerialNumbers.h"
#include "game/data/BuildableObject.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/LightAddOn.h"
#include "game/world/RadioactiveAddOn.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainModel.h"
#include "game/world/TrapAddOn.h"

#include <algorithm>

namespace {

// The extension that marks a terrain model's file.
constexpr const char* modelExtension = ".pmb";

// Returned by reference so that setFaceAddOnMaker writes the same static that createFaceAddOn
// reads.
FaceAddOnMaker& installedMaker()
{
    static FaceAddOnMaker maker = nullptr;
    return maker;
}

// The model of the base kinds.
std::string modelFileOf(std::int32_t type)
{
    // Both file names contain ".pmb", so setModelFile makes terrain models of them; the empty name
    // for other types means no model.
    switch (type) {
    case FaceAddOnType::wallArmour:
        return "wall_armor.pmb2";
    case FaceAddOnType::ladder:
        return "ladder.pmb2";
    default:
        return std::string();
    }
}

// How a model is turned (degrees about x and y) and moved to sit on each face.
struct FacePlacement {
    float rotationX;
    float rotationY;
    std::array<float, 3> offset;
};
// One row per face in FaceIndex order. Each offset is a unit step away from the block, so a +x
// model sits modelOffset beyond its anchor in x.
constexpr std::array<FacePlacement, FaceIndex::count> facePlacements { {
    { -90.0f, 0.0f, { 0.0f, 1.0f, 0.0f } },
    { 90.0f, 0.0f, { 0.0f, -1.0f, 0.0f } },
    { 0.0f, 90.0f, { -1.0f, 0.0f, 0.0f } },
    { 0.0f, -90.0f, { 1.0f, 0.0f, 0.0f } },
    { 0.0f, 180.0f, { 0.0f, 0.0f, -1.0f } },
    { 0.0f, 0.0f, { 0.0f, 0.0f, 1.0f } },
} };

Terrain* terrainOf(const BlockFace* face)
{
    return face != nullptr && face->block != nullptr ? face->block->terrain : nullptr;
}

} // namespace

BlockFaceAddOn::BlockFaceAddOn(BlockFace* onFace, std::int32_t addOnType)
    : face(onFace)
    , id(terrainOf(onFace) != nullptr ? nextSerialNumber() : -1)
    , type(static_cast<std::uint8_t>(addOnType))
{
    className = "BlockFaceAddOn";
    // Copied so that a kind which sets no movement values of its own leaves walking on the face as
    // it was. Strength is not copied and stays at defaultStrength.
    if (face != nullptr) {
        moveCostPercent = face->moveCostPercent;
        speedPercent = face->speedPercent;
        climbable = face->climbable;
    }
    if (addOnType == FaceAddOnType::wallArmour) {
        hasModel = 1;
        armourMultiplier = wallArmourMultiplier;
        armourOffset = wallArmourOffset;
    } else if (addOnType == FaceAddOnType::ladder) {
        hasModel = 1;
        climbable = 1;
        moveCostPercent = 0;
        speedPercent = ladderSpeedPercent;
    }
    if (face != nullptr && face->block != nullptr) {
        // During construction this virtual call reaches the base version, even for a derived kind;
        // the derived kinds made below have types that yield an empty name.
        setModelFile(modelFileOf(addOnType));
    }
}

// A face that is set must still exist here, and so must its block, because terrainOf reads through
// both.
BlockFaceAddOn::~BlockFaceAddOn()
{
    removeBuiltCount(type, player);
    // An add-on still listed by its terrain (its block deleted without detaching it) leaves
    // the list first.
    if (Terrain* terrain = terrainOf(face)) {
        std::vector<BlockFaceAddOn*>& list = terrain->activeFaceAddOns;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    DisplayObject* old = model.get();
    model.reset();
    if (old != nullptr) {
        if (old->getParent() != nullptr) {
            old->getParent()->destroyChild(old);
        } else {
            old->destroy(true);
        }
    }
}

void BlockFaceAddOn::init()
{
    addBuiltCount(type, player);
}

void BlockFaceAddOn::setModelFile(const std::string& name)
{
    // The old model goes first, so a missing terrain or an empty name still leaves the add-on
    // without one.
    if (DisplayObject* old = model.get()) {
        model.reset();
        if (old->getParent() != nullptr) {
            old->getParent()->destroyChild(old);
        } else {
            old->destroy(true);
        }
    }
    Terrain* terrain = terrainOf(face);
    if (terrain == nullptr || name.empty()) {
        return;
    }
    // An index past the last face falls back to the +z row instead of reading outside the table.
    const FacePlacement& placement = facePlacements[std::min<std::size_t>(face->index, FaceIndex::count - 1)];
    DisplayObject* made = nullptr;
    if (name.find(modelExtension) != std::string::npos) {
        auto* terrainModel = new TerrainModel(terrain, name);
        made = terrainModel;
    } else {
        made = new Sprite(name, imageSize, imageSize);
    }
    made->setRotation(placement.rotationX, placement.rotationY, 0.0f);
    const std::array<float, 3> anchor = face->getAnchorPoint();
    made->setPosition(anchor[0] + placement.offset[0] * modelOffset, anchor[1] + placement.offset[1] * modelOffset,
        anchor[2] + placement.offset[2] * modelOffset);
    terrain->addChild(made);
    model.set(made);
}

void BlockFaceAddOn::removeModel()
{
    setModelFile(std::string());
}

bool BlockFaceAddOn::canAttach(BlockFace& target)
{
    if (target.getStrength() < leastFaceStrength) {
        return false;
    }
    // Indexes 0 and 1 are top and bottom, so an add-on with a model fits only faces 2 to 5.
    return hasModel == 0 || target.index > FaceIndex::bottom;
}

void BlockFaceAddOn::moveBy(float dx, float dy, float dz)
{
    if (DisplayObject* shown = model.get()) {
        shown->moveByVector(Vector3 { dx, dy, dz });
    }
}

// The offset applies before the multiplier: through wall armour 10 becomes (10 - 1) * 0.5 = 4.5,
// while 0.5 would become -0.25 and is raised to 0.
float BlockFaceAddOn::armouredDamage(float damage) const
{
    return std::max((damage + armourOffset) * armourMultiplier, 0.0f);
}

// ---- Detaching from inside the add-on's own calls ------------------------------------------

BlockFaceAddOn::CallGuard::CallGuard(BlockFaceAddOn& addOn)
    : addOn_(addOn)
{
    // A counter, not a flag, because guarded calls can nest; only the outermost guard may destroy
    // the add-on.
    ++addOn_.runningCalls_;
}

BlockFaceAddOn::CallGuard::~CallGuard()
{
    --addOn_.runningCalls_;
    if (addOn_.runningCalls_ == 0 && addOn_.detachedWhileRunning_) {
        // The face let go of the add-on during the call: it was handed over here.
        delete &addOn_;
    }
}

void BlockFaceAddOn::dispose(std::unique_ptr<BlockFaceAddOn> detached)
{
    if (detached == nullptr) {
        return;
    }
    // Letting the pointer run out here would delete the object under its own running call.
    if (detached->runningCalls_ > 0) {
        detached->detachedWhileRunning_ = true;
        // Owned by the running call's guard from here on.
        (void)detached.release();
        return;
    }
    detached.reset();
}

// ---- The factory -----------------------------------------------------------------------------

std::unique_ptr<BlockFaceAddOn> makeStandardFaceAddOn(
    std::int32_t type, BlockFace& face, std::int32_t team, std::int32_t player)
{
    std::unique_ptr<BlockFaceAddOn> made;
    switch (type) {
    case FaceAddOnType::wallArmour:
    case FaceAddOnType::ladder:
        made = std::make_unique<BlockFaceAddOn>(&face, type);
        break;
    case FaceAddOnType::landMine:
    case FaceAddOnType::depthCharge:
        made = std::make_unique<TrapAddOn>(&face, type);
        break;
    case FaceAddOnType::radioactive:
        made = std::make_unique<RadioactiveAddOn>(&face, type);
        break;
    case FaceAddOnType::sideLight:
        made = std::make_unique<LightAddOn>(&face, type);
        break;
    default:
        logMessage("createFaceAddOn - no add-on kind for type %d; no add-on made", type);
        return nullptr;
    }
    // Set before init(), which books the add-on under its player; until then player is still -1.
    made->team = static_cast<std::uint8_t>(team);
    made->player = static_cast<std::int8_t>(player);
    made->init();
    return made;
}

std::unique_ptr<BlockFaceAddOn> createFaceAddOn(
    std::int32_t type, BlockFace& face, std::int32_t team, std::int32_t player)
{
    FaceAddOnMaker maker = installedMaker();
    if (maker == nullptr) {
        return makeStandardFaceAddOn(type, face, team, player);
    }
    // An installed maker does the whole job: team, player and init() are not applied to its result
    // here.
    return maker(type, face, team, player);
}

void setFaceAddOnMaker(FaceAddOnMaker maker)
{
    installedMaker() = maker;
}
