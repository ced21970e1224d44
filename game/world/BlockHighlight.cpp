/*
 * Draws a box of six coloured squares and switches them on and off through their alpha. showCell
 * and showSizedLike both go through showBox, which stores the size in cells, calls layout to place
 * the squares, then showFaces to colour and reveal them. The squares exist from construction
 * onwards and are reused, so hiding one keeps its place and colour. showFaces alone does not lay
 * out the box, so it shows the squares wherever the last layout left them.
 */
#include "game/world/BlockHighlight.h"

#include "engine/display/Camera.h"
#include "engine/display/Fill.h"
#include "engine/display/Layer3D.h"
#include "game/world/BlockStructure.h"
#include "game/world/WorldHooks.h"

#include <cmath>
#include <memory>

namespace {

constexpr int neverCulled = 1;

// The camera's heading snapped to the nearest quarter turn; 0 without a camera.
float snappedCameraHeading()
{
    Layer3D* layer = worldLayer3D();
    Camera* camera = layer != nullptr ? layer->getCamera() : nullptr;
    if (camera == nullptr || !std::isfinite(camera->getYaw())) {
        return 0.0f;
    }
    // Halves round away from zero: a yaw of 44 gives 0, 45 gives 90 and -45 gives -90.
    return std::round(camera->getYaw() / BlockHighlight::quarterTurn) * BlockHighlight::quarterTurn;
}

} // namespace

BlockHighlight::BlockHighlight()
{
    className = "BlockHighlight";
    for (std::int32_t face = 0; face < faceCount; ++face) {
        auto square = std::make_unique<Fill>(white, squareSize, squareSize, 1.0f, 0.0f, 0.0f);
        square->setCullMode(neverCulled, 1);
        // The squares start hidden and have not been laid out yet; the first showBox does that.
        square->setAlpha(0.0f);
        square->ignoreLighting = true;
        // The map keeps a plain pointer while the unique_ptr gives the square up to addChild. A
        // square must therefore outlive its map entry.
        squares[face] = square.get();
        addChild(square.release());
    }
}

BlockHighlight::~BlockHighlight() = default;

Fill* BlockHighlight::getSquare(std::int32_t face) const
{
    // find is used because operator[] would insert a null square, which the loops over squares
    // would then dereference.
    const auto found = squares.find(face);
    return found != squares.end() ? found->second : nullptr;
}

bool BlockHighlight::namesSquares(std::int32_t face) const
{
    return face == allFaces || (face >= 0 && squares.count(face) != 0);
}

void BlockHighlight::showFaces(std::int32_t face, std::int32_t colour, bool hideOthers)
{
    // Tested before anything is hidden, so a bad index such as -2 or 6 leaves the current display
    // as it was.
    if (!namesSquares(face)) {
        return;
    }
    if (hideOthers) {
        hideFaces(allFaces);
    }
    colourKind = colour;
    for (const auto& [index, square] : squares) {
        if (face == allFaces || index == face) {
            applyColour(*square, colour);
            square->setAlpha(1.0f);
        }
    }
}

void BlockHighlight::showCell(std::int32_t face, std::int32_t colour, bool hideOthers)
{
    showBox(face, colour, hideOthers, 1.0f, 1.0f, 1.0f);
}

void BlockHighlight::showSizedLike(
    const BlockStructure& structure, std::int32_t face, std::int32_t colour, bool hideOthers)
{
    showBox(face, colour, hideOthers, structure.size[0], structure.size[1], structure.size[2]);
}

void BlockHighlight::showBox(
    std::int32_t face, std::int32_t colour, bool hideOthers, float cellsX, float cellsY, float cellsZ)
{
    // Checked here as well as in showFaces, so that a bad face changes neither the stored size nor
    // the layout.
    if (!namesSquares(face)) {
        return;
    }
    sizeX = cellsX;
    sizeY = cellsY;
    sizeZ = cellsZ;
    layout();
    showFaces(face, colour, hideOthers);
}

void BlockHighlight::hideFaces(std::int32_t face)
{
    // An index without a square matches nothing, so no check is needed.
    for (const auto& [index, square] : squares) {
        if (face == allFaces || index == face) {
            square->setAlpha(0.0f);
        }
    }
}

void BlockHighlight::applyColour(Fill& square, std::int32_t colour)
{
    const bool isRed = colour >= firstRedKind && colour <= lastRedKind;
    square.setColor(isRed ? red : white, -1.0f);
}

void BlockHighlight::setInward()
{
    // The layout is redone only when the side changes. Visible squares move at once and hidden
    // ones stay hidden.
    if (inward == 0) {
        inward = 1;
        layout();
    }
}

void BlockHighlight::setOutward()
{
    if (inward != 0) {
        inward = 0;
        layout();
    }
}

void BlockHighlight::layout()
{
    // The box spans 0 to w, h and d from its lowest corner. For 2 by 1 by 1 cells w is 100, and h
    // and d are 50. Outward with margin 1, the top lies at y 51 and measures 100 by 50; inward it
    // lies at y 49 and measures 96 by 46.
    const float w = sizeX * cellSize;
    const float h = sizeY * cellSize;
    const float d = sizeZ * cellSize;
    const float s = inward != 0 ? -margin : margin;
    const float c = inward != 0 ? -inwardShrinkMargins * margin : 0.0f;
    struct Placement {
        float x, y, z;
        float rx, ry, rz;
        float width, height;
    };
    // The heading is read once per layout, so the top square does not follow a turning camera
    // until the next one.
    const float heading = snappedCameraHeading();
    // The row order is the face numbering, 0 for top to 5 for +z, and the keys of squares index it
    // directly. Keys must stay below faceCount.
    const Placement placements[faceCount] = {
        { w / 2.0f, h + s, d / 2.0f, -quarterTurn, 0.0f, -heading, w + c, d + c }, // top
        { w / 2.0f, -s, d / 2.0f, quarterTurn, 0.0f, 0.0f, w + c, d + c }, // bottom
        { -s, h / 2.0f, d / 2.0f, 0.0f, -quarterTurn, 0.0f, d + c, h + c }, // -x
        { w + s, h / 2.0f, d / 2.0f, 0.0f, quarterTurn, 0.0f, d + c, h + c }, // +x
        { w / 2.0f, h / 2.0f, -s, 2.0f * quarterTurn, 0.0f, 0.0f, w + c, h + c }, // -z
        { w / 2.0f, h / 2.0f, d + s, 0.0f, 0.0f, 0.0f, w + c, h + c }, // +z
    };
    for (const auto& [index, square] : squares) {
        const Placement& p = placements[index];
        square->setPosition(p.x, p.y, p.z);
        square->setRotation(p.rx, p.ry, p.rz);
        square->setWidth(p.width);
        square->setHeight(p.height);
        square->alignPivot(AlignCode::centre, AlignCode::centre, -1);
    }
}
