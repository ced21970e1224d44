// The terrain's marks of the player's orders: the block highlight over a block, a structure or
// cells, the callouts over points, faces and units, and the outline of a ground area. All of
// it is presentation: no random draw, no simulation state beyond the highlighted id and cell
// the controls read back.

#include "engine/core/AnimatorObject.h"
#include "engine/core/SoundCalls.h"
#include "engine/display/Box.h"
#include "game/world/Block.h"
#include "game/world/BlockHighlight.h"
#include "game/world/BlockStructure.h"
#include "game/world/CalloutHooks.h"
#include "game/world/Terrain.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

constexpr float shownHighlightAlpha = 0.75f;
constexpr int neverCulled = 1;

// Order types of the callouts.
constexpr std::int32_t moveOrder = 1;
constexpr std::int32_t attackMoveOrder = 2;
constexpr std::int32_t attackOrder = 3;
constexpr std::int32_t captureOrder = 4;
constexpr std::int32_t eatOrder = 5;

// The label points at string literals, which last as long as the program, so a look can be
// returned by value without anyone owning the text.
struct OrderLook {
    const char* label;
    std::array<std::int32_t, 3> colour;
};

constexpr std::array<std::int32_t, 3> otherColour { 31, 185, 229 };

// The default label and colour of an order type; point callouts know "Eat" too.
OrderLook orderLook(std::int32_t type, bool pointCallout)
{
    switch (type) {
    case moveOrder:
        return { "Move", { 133, 229, 31 } };
    case attackMoveOrder:
        return { "Attack\nMove", { 204, 51, 0 } };
    case attackOrder:
        return { "Attack", { 204, 51, 0 } };
    case captureOrder:
        return { "Capture", otherColour };
    case eatOrder:
        // An empty label is a usable answer. showUnitCallout shows nothing for it unless the
        // caller passes a label, while showCallout still draws the beam and the cube and leaves
        // out the text.
        return { pointCallout ? "Eat" : "", { 133, 229, 31 } };
    default:
        return { "", otherColour };
    }
}

// Callout timing (seconds), sizes and easings.
constexpr float fadeOutSeconds = 0.3f;
constexpr float beamWidth = 5.0f;
constexpr float beamHeight = 2000.0f;
constexpr float beamAlpha = 0.6f;
constexpr float beamThinScale = 0.2f;
constexpr float beamThinSeconds = 0.3f;
// The beam fades from 0 to 0.6 s and thins from 0.3 to 0.6 s, so it is at its thinnest, 5 * 0.2 =
// 1 unit wide, just as it becomes invisible.
constexpr float beamThinDelay = 0.3f;
constexpr float beamFadeSeconds = 0.6f;
constexpr float cubeSize = 12.0f;
constexpr float shrinkSeconds = 0.4f;
constexpr float shrinkDelay = 0.8f;
constexpr float vanishSeconds = 0.1f;
// 1.1 + 0.1 = 1.2 s is also when the shrink ends (0.8 + 0.4), so the mark goes as its scale
// reaches zero. If one pair changes the other must follow, or the mark is removed half shrunk or
// lingers at size zero.
constexpr float vanishDelay = 1.1f;
constexpr int quadraticIn = 1;
constexpr int linear = 0;
constexpr float faceOffset = 25.0f;

// Area outline bars.
constexpr float barThickness = 4.0f;
constexpr float edgeInset = 0.01f;
constexpr std::int32_t outlineWhite = 0xFFFFFF;

// Makes a primitive box of the size, unlit, without fog, never culled, in the colour.
std::unique_ptr<Box> makeBox(float w, float h, float d, const std::array<std::int32_t, 3>& colour, float alpha)
{
    auto box = std::make_unique<Box>(std::string(), Box::halvesLayout, false, w, h, d, 1.0f, 1.0f, 1.0f);
    box->setCullMode(neverCulled, 1);
    box->ignoreLighting = true;
    box->setIgnoreFog(true, false);
    box->setColorComponents(colour[0], colour[1], colour[2], alpha);
    return box;
}

} // namespace

// Gives null both when blockHighlight is null and when it is some other kind of object, so callers
// have to test the result.
BlockHighlight* Terrain::getHighlight() const
{
    return dynamic_cast<BlockHighlight*>(blockHighlight);
}

// ---- highlight -------------------------------------------------------------------------------

void Terrain::highlightBlock(Block* block, std::int32_t channel, std::int32_t mode, bool inward)
{
    BlockHighlight* highlight = getHighlight();
    if (block == nullptr || highlight == nullptr) {
        clearHighlight();
        return;
    }
    highlight->setAlpha(shownHighlightAlpha);
    highlightedBlockId = block->id;
    highlightedCell = { static_cast<float>(block->gridX), static_cast<float>(block->gridY),
        static_cast<float>(block->gridZ) };
    highlight->setPosition(block->cornerX, block->cornerY, block->cornerZ);
    inward ? highlight->setInward() : highlight->setOutward();
    highlight->showCell(channel, mode, true);
}

void Terrain::highlightStructure(BlockStructure* structure, std::int32_t channel, std::int32_t mode, bool inward)
{
    BlockHighlight* highlight = getHighlight();
    if (structure == nullptr || highlight == nullptr) {
        clearHighlight();
        return;
    }
    const std::array<float, 3> anchor = structure->getGridAnchor();
    // The id to read back comes from the block in the anchor cell, so the anchor is cut to whole
    // cells for the lookup. With no block there is no id to give, and the highlight is cleared
    // instead of keeping the previous target.
    const Block* atAnchor = blockAt(truncateToInt(anchor[0]), truncateToInt(anchor[1]), truncateToInt(anchor[2]));
    if (atAnchor == nullptr) {
        clearHighlight();
        return;
    }
    highlight->setAlpha(shownHighlightAlpha);
    highlightedBlockId = atAnchor->id;
    highlightedCell = anchor;
    highlight->setPosition(anchor[0] * cellSize, anchor[1] * cellSize, anchor[2] * cellSize);
    inward ? highlight->setInward() : highlight->setOutward();
    highlight->showSizedLike(*structure, channel, mode, true);
}

void Terrain::highlightCell(std::int32_t channel, std::int32_t mode, bool inward, float cellsX, float cellsY,
    float cellsZ, std::int32_t x, std::int32_t y, std::int32_t z)
{
    BlockHighlight* highlight = getHighlight();
    if (highlight == nullptr) {
        return;
    }
    highlight->setAlpha(shownHighlightAlpha);
    // The cells may hold no block, so the id is -1 and readers have to go by highlightedCell. That
    // is x, y, z alone, even if the box spans several cells through cellsX, cellsY and cellsZ.
    highlightedBlockId = -1;
    highlightedCell = { static_cast<float>(x), static_cast<float>(y), static_cast<float>(z) };
    highlight->setPosition(static_cast<float>(x) * cellSize, static_cast<float>(y) * cellSize,
        static_cast<float>(z) * cellSize);
    inward ? highlight->setInward() : highlight->setOutward();
    highlight->showBox(channel, mode, true, cellsX, cellsY, cellsZ);
}

void Terrain::clearHighlight()
{
    BlockHighlight* highlight = getHighlight();
    // Alpha 0 stands for already cleared. The exact comparison works because this method writes
    // exactly 0 and the highlight methods write 0.75, and it lets repeated clears return without
    // touching the faces.
    if (highlight == nullptr || highlight->alpha == 0.0f) {
        return;
    }
    highlight->setAlpha(0.0f);
    highlightedBlockId = -1;
    highlightedCell = { -1.0f, -1.0f, -1.0f };
    highlight->hideFaces(BlockHighlight::allFaces);
}

// ---- callouts --------------------------------------------------------------------------------

namespace {

// Every child of the parent with the name fades out and is removed at the end of the fade; it
// loses the name at once, so a later mark of that name is not faded by the next one.
void fadeOutNamed(DisplayObject& parent, const std::string& name)
{
    if (name.empty()) {
        return;
    }
    // The search starts again after each hit and ends because the child just found has lost its
    // name. Without the renaming the same child would be found forever.
    while (DisplayObject* old = parent.getChildByName(name)) {
        old->setName(std::string());
        if (Animation* fade = AnimatorObject::animateAlpha(
                defaultAnimator(), old, linear, &old->alpha, 0, fadeOutSeconds, 0.0f, 0.0f)) {
            fade->removeTargetOnFinish = true;
        }
    }
}

} // namespace

DisplayObject* Terrain::showCallout(std::int32_t type, const std::string& name, const std::string& label,
    const std::string& sound, float x, float y, float z)
{
    // This has to come before the new container gets the name, or the new mark would be found and
    // faded with the old ones.
    fadeOutNamed(*this, name);
    const OrderLook look = orderLook(type, true);
    const std::string text = label.empty() ? std::string(look.label) : label;
    playSound(sound);

    auto container = std::make_unique<DisplayObject>();
    container->setName(name);
    container->setCullModeRecursive(neverCulled, 1);
    container->setPosition(x, y, z);
    DisplayObject* mark = addChild(container.release());

    std::unique_ptr<Box> beamMade = makeBox(beamWidth, beamHeight, beamWidth, look.colour, beamAlpha);
    // The pivot is the middle of the beam's foot, so the beam rises from the point and thins
    // evenly about its own axis. With a corner pivot it would slide aside as scaleX and scaleZ
    // drop to 0.2.
    beamMade->setPivot(beamWidth / 2.0f, 0.0f, beamWidth / 2.0f);
    DisplayObject* beam = mark->addChild(beamMade.release());
    AnimatorObject::animateScaleX(
        defaultAnimator(), beam, quadraticIn, &beam->scaleX, 0, beamThinSeconds, beamThinScale, beamThinDelay);
    AnimatorObject::animateScaleZ(
        defaultAnimator(), beam, quadraticIn, &beam->scaleZ, 0, beamThinSeconds, beamThinScale, beamThinDelay);
    if (Animation* fade
        = AnimatorObject::animateAlpha(defaultAnimator(), beam, linear, &beam->alpha, 0, beamFadeSeconds, 0.0f, 0.0f)) {
        fade->removeTargetOnFinish = true;
    }

    std::unique_ptr<Box> cubeMade = makeBox(cubeSize, cubeSize, cubeSize, look.colour, 1.0f);
    cubeMade->setPivot(cubeSize / 2.0f, cubeSize / 2.0f, cubeSize / 2.0f);
    mark->addChild(cubeMade.release());

    if (!text.empty() && calloutHooks().showPointLabel) {
        calloutHooks().showPointLabel(name, text, x, y, z);
    }

    AnimatorObject::animateScaleX(defaultAnimator(), mark, quadraticIn, &mark->scaleX, 0, shrinkSeconds, 0.0f, shrinkDelay);
    AnimatorObject::animateScaleY(defaultAnimator(), mark, quadraticIn, &mark->scaleY, 0, shrinkSeconds, 0.0f, shrinkDelay);
    AnimatorObject::animateScaleZ(defaultAnimator(), mark, quadraticIn, &mark->scaleZ, 0, shrinkSeconds, 0.0f, shrinkDelay);
    // Removing the mark takes the cube with it, so the cube needs no animation of its own. The
    // returned pointer should not be relied on past this moment, about 1.2 s after the call.
    if (Animation* vanish = AnimatorObject::animateAlpha(
            defaultAnimator(), mark, linear, &mark->alpha, 0, vanishSeconds, 0.0f, vanishDelay)) {
        vanish->removeTargetOnFinish = true;
    }
    return mark;
}

DisplayObject* Terrain::showFaceCallout(std::int32_t type, std::int32_t x, std::int32_t y, std::int32_t z,
    std::int32_t face, const std::string& name, const std::string& label, const std::string& sound)
{
    // Starts from the centre of the cell and moves 25 units along the axis of the face; top, for
    // example, adds 25 to y. A face outside the six leaves the mark at the centre.
    std::array<float, 3> point = cellCentre(x, y, z);
    switch (face) {
    case FaceIndex::top:
        point[1] += faceOffset;
        break;
    case FaceIndex::bottom:
        point[1] -= faceOffset;
        break;
    case FaceIndex::minusX:
        point[0] -= faceOffset;
        break;
    case FaceIndex::plusX:
        point[0] += faceOffset;
        break;
    case FaceIndex::minusZ:
        point[2] -= faceOffset;
        break;
    case FaceIndex::plusZ:
        point[2] += faceOffset;
        break;
    default:
        break;
    }
    return showCallout(type, name, label, sound, point[0], point[1], point[2]);
}

DisplayObject* Terrain::showUnitCallout(std::int32_t type, ITerrainCharacter* unit, const std::string& name,
    const std::string& label, const std::string& sound)
{
    // The old mark fades and the sound plays before the tests below, so a call with a null unit or
    // no text still does that much and then returns null. Type 5 with an empty label ends this
    // way, because orderLook is asked here for a callout that is not a point callout.
    fadeOutNamed(*this, name);
    const std::string text = label.empty() ? std::string(orderLook(type, false).label) : label;
    playSound(sound);
    if (text.empty() || unit == nullptr || !calloutHooks().showUnitLabel) {
        return nullptr;
    }
    return calloutHooks().showUnitLabel(type, unit, name, text);
}

// ---- area outline ----------------------------------------------------------------------------

float Terrain::outlineHeightAt(float px, float pz, float outsideX, float outsideZ) const
{
    const float noLimit = std::numeric_limits<float>::max();
    auto topAt = [this, noLimit](float qx, float qz, bool limitOutside) -> float {
        if (!isPositionInside(qx, 0.0f, qz)) {
            // Beyond the grid nothing limits the edge.
            return limitOutside ? noLimit : 0.0f;
        }
        const Block* block = findSurfaceBlockPosition(qx, 0.0f, qz);
        // Blocks shown by a model are stepped through, but a barracks part counts.
        while (block != nullptr && block->facesVisible == 0
            && !(block->structure != nullptr && block->structure->kind == StructureKind::barracks)) {
            block = block->gridY > 0 ? findBlockBelow(block->gridX, block->gridY - 1, block->gridZ) : nullptr;
        }
        return block != nullptr ? block->cornerY + block->height : 0.0f;
    };
    // Takes the lower of the two tops: 100 beside 50 gives 50, and 100 at the border of the grid
    // gives 100, since noLimit loses the comparison. Passing the same point twice gives that
    // column's own top, or 0 beyond the grid, which showAreaOutline relies on.
    return std::min(topAt(px, pz, false), topAt(outsideX, outsideZ, true));
}

DisplayObject* Terrain::showAreaOutline(float fromX, float fromZ, float toX, float toZ)
{
    // A NaN would pass through floor and clamp unchanged and end up in the conversion to cell
    // numbers, so corners that are not finite are refused first.
    if (!std::isfinite(fromX) || !std::isfinite(fromZ) || !std::isfinite(toX) || !std::isfinite(toZ)) {
        return nullptr;
    }
    const float extentX = sizeX * cellSize - edgeInset;
    const float extentZ = sizeZ * cellSize - edgeInset;
    // std::clamp needs a lower bound that is not above the upper one, so a terrain without extent
    // has to leave before the lines below.
    if (extentX <= 0.0f || extentZ <= 0.0f) {
        return nullptr;
    }
    // Grows the area to whole cells, whichever corner comes first. With a cellSize of 10, x from
    // 27 to 12 gives x0 = floor(1.2) * 10 = 10 and x1 = ceil(2.7) * 10 - 0.01 = 29.99. The inset
    // keeps the far edge in cell 2, as 30 would already belong to cell 3.
    const float x0 = std::clamp(std::floor(std::min(fromX, toX) / cellSize) * cellSize, 0.0f, extentX);
    const float x1 = std::clamp(std::ceil(std::max(fromX, toX) / cellSize) * cellSize - edgeInset, 0.0f, extentX);
    const float z0 = std::clamp(std::floor(std::min(fromZ, toZ) / cellSize) * cellSize, 0.0f, extentZ);
    const float z1 = std::clamp(std::ceil(std::max(fromZ, toZ) / cellSize) * cellSize - edgeInset, 0.0f, extentZ);

    auto container = std::make_unique<DisplayObject>();
    container->setCullModeRecursive(neverCulled, 1);
    DisplayObject* outline = container.get();
    const std::array<std::int32_t, 3> white { (outlineWhite >> 16) & 0xFF, (outlineWhite >> 8) & 0xFF,
        outlineWhite & 0xFF };
    const float half = barThickness / 2.0f;
    auto bar = [&](float bx, float by, float bz, float w, float h, float d) {
        std::unique_ptr<Box> made = makeBox(std::max(w, Box::minimumSize), std::max(h, Box::minimumSize),
            std::max(d, Box::minimumSize), white, 1.0f);
        made->setPosition(bx, by, bz);
        outline->addChild(made.release());
    };
    auto vertical = [&](float vx, float vz, float h0, float h1) {
        bar(vx - half, std::min(h0, h1), vz - half, barThickness, std::fabs(h1 - h0), barThickness);
    };
    // Walks one edge cell by cell: along x at z (alongX) or along z at x; the outside column
    // lies `outward` cells away across the edge. Gives the heights at the two ends.
    auto walk = [&](bool alongX, float fixed, float outward, float from, float to) -> std::array<float, 2> {
        const std::int32_t first = worldToCell(from);
        const std::int32_t last = worldToCell(to);
        // runStart is where the current level run began and previous is its height. A bar is made
        // when the height changes or the edge ends, so neighbouring cells of equal height share
        // one box.
        float runStart = from;
        float previous = 0.0f;
        float firstHeight = 0.0f;
        for (std::int32_t cell = first; cell <= last; ++cell) {
            const float middle = (static_cast<float>(cell) + 0.5f) * cellSize;
            const float px = alongX ? middle : fixed;
            const float pz = alongX ? fixed : middle;
            const float ox = alongX ? px : px + outward * cellSize;
            const float oz = alongX ? pz + outward * cellSize : pz;
            const float own = outlineHeightAt(px, pz, px, pz);
            // own and outside are the tops of the two columns taken alone. Beyond the grid outside
            // is 0, while height ignores that side and equals own, so the levelling test below
            // cannot match along the border of the grid.
            const float outside = outlineHeightAt(ox, oz, ox, oz);
            float height = outlineHeightAt(px, pz, ox, oz);
            // Say own stays 100 while outside drops from 100 to 50. The height would fall to 50,
            // but previous equals own, so it is kept at 100 and the line runs straight on. If own
            // drops to 50 as well, outside < own fails and the step is drawn.
            if (cell != first && height != previous && height == outside && outside < own
                && (previous == own || previous == outside)) {
                // A change that comes only from the column outside keeps the run level.
                height = previous;
            }
            if (cell == first) {
                firstHeight = height;
            } else if (height != previous) {
                // The height changes at the start of this cell, so the finished bar ends there, an
                // upright joins the two levels and the next run begins at the same place.
                const float boundary = static_cast<float>(cell) * cellSize;
                if (alongX) {
                    bar(runStart, previous - half, fixed - half, boundary - runStart, barThickness, barThickness);
                    vertical(boundary, fixed, previous, height);
                } else {
                    bar(fixed - half, previous - half, runStart, barThickness, barThickness, boundary - runStart);
                    vertical(fixed, boundary, previous, height);
                }
                runStart = boundary;
            }
            previous = height;
        }
        // The last run has no change of height to close it, so it is drawn here up to the end of
        // the edge.
        if (alongX) {
            bar(runStart, previous - half, fixed - half, to - runStart, barThickness, barThickness);
        } else {
            bar(fixed - half, previous - half, runStart, barThickness, barThickness, to - runStart);
        }
        return { firstHeight, previous };
    };
    // The sign of outward points away from the area: -1 for the edges at the low side, 1 for those
    // at the high side. Each walk gives the heights at its start and its end, which the corner
    // table pairs up where two edges meet.
    const std::array<float, 2> nearZ = walk(true, z0, -1.0f, x0, x1);
    const std::array<float, 2> farZ = walk(true, z1, 1.0f, x0, x1);
    const std::array<float, 2> nearX = walk(false, x0, -1.0f, z0, z1);
    const std::array<float, 2> farX = walk(false, x1, 1.0f, z0, z1);
    // The corners join edges of different heights.
    const std::array<std::array<float, 4>, 4> corners { {
        { x0, z0, nearZ[0], nearX[0] },
        { x1, z0, nearZ[1], farX[0] },
        { x0, z1, farZ[0], nearX[1] },
        { x1, z1, farZ[1], farX[1] },
    } };
    for (const auto& corner : corners) {
        if (corner[2] != corner[3]) {
            vertical(corner[0], corner[1], corner[2], corner[3]);
        }
    }
    // Unlike a callout, the outline gets no name and no fade here, so the caller needs the
    // returned pointer to take it away again.
    return addChild(container.release());
}
