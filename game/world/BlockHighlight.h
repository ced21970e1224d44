// BlockHighlight: the selection box the terrain shows around a block, a structure or a group of
// cells - six flat squares on the sides of a box of whole cells, drawn just outside the box
// (outward) or just inside it (inward), white or red. The terrain places it at the box's
// lowest corner. Presentation only: it reads no simulation state but the box's size.
//
// Threads: the game thread only.
#pragma once

#include "engine/display/DisplayObject.h"

#include <cstdint>
#include <map>

class BlockStructure;
class Fill;

class BlockHighlight : public DisplayObject {
public:
    static constexpr std::int32_t allFaces = -1;
    static constexpr std::int32_t faceCount = 6;
    static constexpr std::int32_t white = 0xFFFFFF;
    static constexpr std::int32_t red = 0xFF0000;
    // Colour kinds shown red.
    static constexpr std::int32_t firstRedKind = 1;
    static constexpr std::int32_t lastRedKind = 2;
    static constexpr float defaultMargin = 1.0f;
    static constexpr float squareSize = 50.0f;
    static constexpr float cellSize = 50.0f;
    // An inward square is this many margins smaller than its side.
    static constexpr float inwardShrinkMargins = 4.0f;
    static constexpr float quarterTurn = 90.0f;

    BlockHighlight();
    ~BlockHighlight() override;

    // Hides every square first when hideOthers; then the face's square (-1: every square)
    // takes the colour and shows. A face below -1 or without a square shows nothing.
    virtual void showFaces(std::int32_t face, std::int32_t colour, bool hideOthers);
    // The box becomes one cell, is laid out, then showFaces.
    virtual void showCell(std::int32_t face, std::int32_t colour, bool hideOthers);
    // As showCell with the structure's size in cells.
    virtual void showSizedLike(const BlockStructure& structure, std::int32_t face, std::int32_t colour, bool hideOthers);
    // As showCell with the given size in cells.
    virtual void showBox(
        std::int32_t face, std::int32_t colour, bool hideOthers, float cellsX, float cellsY, float cellsZ);
    // Hides the face's square, or every square for -1.
    virtual void hideFaces(std::int32_t face);
    // Red for colour kinds 1 and 2, white for any other; the alpha stays.
    virtual void applyColour(Fill& square, std::int32_t colour);
    virtual void setInward();
    virtual void setOutward();
    // Places, turns and sizes the six squares around the box.
    virtual void layout();

    Fill* getSquare(std::int32_t face) const;
    bool isInward() const { return inward != 0; }

    // ---- fields, in the system's order ----
    std::int32_t colourKind = -1;
    std::uint8_t inward = 0;
    float margin = defaultMargin;
    float sizeX = 1.0f;
    float sizeY = 1.0f;
    float sizeZ = 1.0f;
    std::map<std::int32_t, Fill*> squares;

private:
    // Whether a face index names a square or every square (-1).
    bool namesSquares(std::int32_t face) const;
};
