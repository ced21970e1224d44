/*
 * Runs one side of a block: the add-on it carries, its walk links to other faces, and the values,
 * sounds and colours read from it. The face owns its add-on, while the terrain's active list and
 * linked faces hold plain pointers, so attaching and detaching, linking and unlinking must stay
 * paired. Covering a face ends both its links and its add-on, and a covered face accepts neither.
 * While an add-on is present, its strength, costs and climbability stand in for the face's own.
 */
#include "game/world/BlockFace.h"

#include "engine/core/FastMath.h"
#include "engine/core/RandomGenerator.h"
#include "game/world/Block.h"
#include "game/world/BlockFaceAddOn.h"
#include "game/world/Terrain.h"

#include <algorithm>

namespace {

constexpr float percentScale = 0.01f;

// Impact sounds: a prefix and how many variants it has.
struct ImpactSound {
    const char* prefix;
    std::int32_t variants;
};
constexpr ImpactSound defaultImpact { "impact_default", 3 };
constexpr ImpactSound waterImpact { "water_slosh", 3 };
constexpr ImpactSound dirtImpact { "impact_dirt", 4 };
constexpr ImpactSound sandImpact { "impact_sand", 2 };
constexpr ImpactSound rockImpact { "impact_rock", 4 };
constexpr ImpactSound snowImpact { "impact_snow", 5 };
constexpr ImpactSound woodImpact { "impact_wood", 2 };
constexpr ImpactSound metalImpact { "impact_metal", 4 };

// The drawn tiles with a sound of their own; false for any other tile.
bool impactOfTile(std::uint8_t tile, std::int32_t typeCode, ImpactSound& out)
{
    switch (tile) {
    case 0:
        out = waterImpact;
        return true;
    case 2:
    case 3:
    case 5:
    case 9:
    case 32:
        out = dirtImpact;
        return true;
    case 4:
        out = sandImpact;
        return true;
    case 6:
    case 7:
    case 10:
        out = rockImpact;
        return true;
    // Tile 8 is the one tile whose sound also depends on the block's type.
    case 8:
        // Ice lies on the snow tile but sounds as dirt.
        out = typeCode == BlockType::ice ? dirtImpact : snowImpact;
        return true;
    case 27:
    case 28:
    case 56:
    case 57:
    case 61:
        out = woodImpact;
        return true;
    case 34:
    case 35:
        out = metalImpact;
        return true;
    default:
        return false;
    }
}

bool isMetalKind(std::uint8_t kind)
{
    return kind == BlockKind::barracksPart || kind == BlockKind::turret || kind == BlockKind::power
        || kind == BlockKind::light || kind == BlockKind::utility;
}

// The material's base colour of a tile.
std::array<std::int32_t, 3> materialBase(std::uint8_t tile)
{
    switch (tile) {
    case 0:
        return { 109, 153, 159 };
    case 1:
    case 2:
    case 15:
        return { 72, 87, 44 };
    case 3:
        return { 75, 57, 25 };
    case 4:
        return { 198, 177, 120 };
    case 5:
        return { 146, 134, 92 };
    case 6:
        return { 87, 77, 43 };
    case 8:
    case 9:
    case 10:
        return { 249, 248, 253 };
    case 44:
    case 45:
    case 46:
    case 47:
        return { 184, 177, 107 };
    default:
        return { 95, 89, 79 };
    }
}

} // namespace

// ---- Path-search records ---------------------------------------------------------------------

std::vector<PathNode>& pathNodePool()
{
    // Sized once and then kept, because each face is built with a pointer to the first record;
    // resizing the vector would leave those pointers dangling.
    static std::vector<PathNode> pool(pathNodePoolSize);
    return pool;
}

void resetPathNodePool()
{
    // Overwrites the records in place, so pointers into the pool stay valid.
    std::fill(pathNodePool().begin(), pathNodePool().end(), PathNode {});
}

// ---- Construction ----------------------------------------------------------------------------

BlockFace::BlockFace(Block* owner, std::int32_t faceIndex)
    : block(owner)
    , pathNode(pathNodePool().data())
    , index(static_cast<std::uint8_t>(faceIndex))
    , moveCostPercent(faceIndex == FaceIndex::top ? 0 : sideMoveCostPercent)
{
    // The colour is copied at this moment; a later change of the owner's colour has to be passed
    // on to the face separately.
    if (owner != nullptr) {
        red = owner->red;
        green = owner->green;
        blue = owner->blue;
    }
}

// Defined here, where BlockFaceAddOn is a complete type, because destroying the owned add-on needs
// its full definition.
BlockFace::~BlockFace() = default;
// A move carries the add-on and links along but does not update the pointers that the add-on and
// other faces hold to the old address. Faces therefore need to be in their final place before they
// are linked or given an add-on.
BlockFace::BlockFace(BlockFace&&) noexcept = default;
BlockFace& BlockFace::operator=(BlockFace&&) noexcept = default;

// ---- Values ----------------------------------------------------------------------------------

std::uint8_t BlockFace::getStrength() const
{
    // The add-on's value replaces the face's own and is not added to it; the three getters below
    // follow the same rule.
    return addOn != nullptr ? addOn->strength : strength;
}

float BlockFace::getMoveCostFactor() const
{
    const std::int8_t percent = addOn != nullptr ? addOn->moveCostPercent : moveCostPercent;
    // The percentage is a change from normal: 0 gives 1.0, 25 gives 1.25 and -50 gives 0.5.
    return 1.0f + static_cast<float>(percent) * percentScale;
}

float BlockFace::getSpeedFactor() const
{
    const std::int8_t percent = addOn != nullptr ? addOn->speedPercent : speedPercent;
    return 1.0f + static_cast<float>(percent) * percentScale;
}

bool BlockFace::isClimbable() const
{
    return (addOn != nullptr ? addOn->climbable : climbable) != 0;
}

// ---- Geometry --------------------------------------------------------------------------------

std::array<float, 3> BlockFace::getAnchorPoint() const
{
    if (block == nullptr) {
        return { 0.0f, 0.0f, 0.0f };
    }
    const Block& b = *block;
    switch (index) {
    case FaceIndex::top:
        // The top follows the block's own height, so a lower block has a lower anchor, while the
        // side faces measure from the full cell size. The inset keeps each point just inside the
        // block.
        return { b.centreX, b.cornerY + b.height - anchorInset, b.centreZ };
    case FaceIndex::bottom:
        return { b.centreX, b.cornerY + anchorInset, b.centreZ };
    case FaceIndex::minusX:
        return { b.cornerX + anchorInset, b.centreY, b.centreZ };
    case FaceIndex::plusX:
        return { b.cornerX + Block::cellSize - anchorInset, b.centreY, b.centreZ };
    case FaceIndex::minusZ:
        return { b.centreX, b.centreY, b.cornerZ + anchorInset };
    default:
        return { b.centreX, b.centreY, b.cornerZ + Block::cellSize - anchorInset };
    }
}

// ---- Add-on ----------------------------------------------------------------------------------

BlockFaceAddOn* BlockFace::attachAddOn(std::int32_t type, std::int32_t team, std::int32_t player)
{
    // A covered face has no add-on: another block stands against it.
    if (addOn != nullptr || covered != 0) {
        return nullptr;
    }
    std::unique_ptr<BlockFaceAddOn> made = createFaceAddOn(type, *this, team, player);
    if (made == nullptr || !made->canAttach(*this)) {
        return nullptr;
    }
    // The back pointer and ownership are set before start() runs, so the add-on can already reach
    // its face and be found through it.
    made->face = this;
    addOn = std::move(made);
    if (block != nullptr && block->terrain != nullptr) {
        Terrain* terrain = block->terrain;
        terrain->markChanged();
        if (addOn->updatedEachTurn != 0) {
            // The list holds a plain pointer, which detachAddOn has to take out again before the
            // add-on is destroyed.
            terrain->activeFaceAddOns.push_back(addOn.get());
        }
    }
    addOn->start();
    return addOn.get();
}

void BlockFace::detachAddOn()
{
    if (addOn == nullptr) {
        return;
    }
    if (block != nullptr && block->terrain != nullptr) {
        Terrain* terrain = block->terrain;
        // The model is removed while the add-on still knows its face, which is cleared further
        // down.
        if (addOn->hasModel != 0) {
            addOn->removeModel();
        }
        terrain->markChanged();
        if (addOn->updatedEachTurn != 0) {
            std::vector<BlockFaceAddOn*>& list = terrain->activeFaceAddOns;
            list.erase(std::remove(list.begin(), list.end(), addOn.get()), list.end());
        }
    }
    addOn->face = nullptr;
    // Destroyed now, or once the add-on's own running call returns when it detached itself.
    BlockFaceAddOn::dispose(std::move(addOn));
    addOn.reset();
}

std::int32_t BlockFace::getAddOnType() const
{
    return addOn != nullptr ? addOn->type : -1;
}

// ---- Covering and walk links -----------------------------------------------------------------

void BlockFace::setCovered(bool flag)
{
    const std::uint8_t value = flag ? 1 : 0;
    if (value == covered) {
        return;
    }
    // Set before the clean-up so that link and attachAddOn already refuse this face while it runs.
    // Uncovering restores nothing: links and add-on have to be made again.
    covered = value;
    if (flag) {
        unlinkAll();
        detachAddOn();
    }
}

void BlockFace::link(BlockFace* other, bool both)
{
    if (other == nullptr || other == this || covered != 0 || other->covered != 0) {
        return;
    }
    if (links == nullptr) {
        links = std::make_unique<std::array<BlockFace*, linkSlots>>();
        links->fill(nullptr);
    }
    // A face already in the table is not entered twice.
    if (std::find(links->begin(), links->end(), other) == links->end()) {
        auto freeSlot = std::find(links->begin(), links->end(), nullptr);
        if (freeSlot != links->end()) {
            *freeSlot = other;
        }
    }
    if (both) {
        // Passing false stops the two faces from calling each other without end.
        other->link(this, false);
    }
}

void BlockFace::unlink(BlockFace* other, bool both)
{
    if (other == nullptr) {
        return;
    }
    if (links != nullptr) {
        // The slot is emptied and the others do not move up, so slot numbers used with getLink
        // stay valid and unlinkAll can go on walking the array.
        std::replace(links->begin(), links->end(), other, static_cast<BlockFace*>(nullptr));
    }
    if (both) {
        other->unlink(this, false);
    }
}

void BlockFace::unlinkAll()
{
    if (links == nullptr) {
        return;
    }
    for (BlockFace* other : *links) {
        if (other != nullptr) {
            // Both directions are cut, so no other face keeps a pointer to this one through a
            // mutual link.
            unlink(other, true);
        }
    }
}

bool BlockFace::isLinkedTo(const BlockFace* other) const
{
    // Without the null test, a null argument would match any empty slot and count as linked.
    return other != nullptr && links != nullptr && std::find(links->begin(), links->end(), other) != links->end();
}

BlockFace* BlockFace::getLink(std::int32_t slot) const
{
    if (links == nullptr || slot < 0 || slot >= linkSlots) {
        return nullptr;
    }
    // Still null when the slot is empty, so callers have to test the result.
    return (*links)[static_cast<std::size_t>(slot)];
}

// ---- Characters ------------------------------------------------------------------------------

void BlockFace::onCharacterEnter(ITerrainCharacter* character)
{
    if (addOn != nullptr) {
        addOn->onCharacterEnter(character);
    }
}

void BlockFace::onCharacterLeave(ITerrainCharacter* character)
{
    if (addOn != nullptr) {
        addOn->onCharacterLeave(character);
    }
}

// ---- Material --------------------------------------------------------------------------------

std::string BlockFace::getImpactSoundName() const
{
    ImpactSound sound = defaultImpact;
    if (block != nullptr) {
        // The tile's sound wins over the block's kind: a visible turret with tile 6 sounds like
        // rock. The kind decides only when no face is visible or the tile has no sound of its own.
        if (block->facesVisible == 0 || !impactOfTile(tile, block->typeCode, sound)) {
            sound = isMetalKind(block->kind) ? metalImpact : defaultImpact;
        }
    }
    // Cosmetic: generator A only.
    const std::int32_t variant = randomInt(1, sound.variants);
    // The rock prefix with variant 3 gives "impact_rock3.wav".
    return std::string(sound.prefix) + std::to_string(variant) + ".wav";
}

std::uint32_t BlockFace::getMaterialColor() const
{
    const std::array<std::int32_t, 3> base = materialBase(tile);
    // Multiplying before dividing keeps the integer result exact to the unit: 249 with red 128
    // gives 31872 / 255 = 124, whereas dividing 128 by 255 first would give 0. A face colour of
    // 255 leaves the base unchanged.
    return makeColor(base[0] * red / 255, base[1] * green / 255, base[2] * blue / 255);
}
