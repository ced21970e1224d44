// IActionObject: what a game action reads of the game objects it names as subject or target.
#pragma once

#include <cstdint>

// A block's cell in the terrain grid.
struct BlockCell {
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

// Implemented by blocks, block faces and units; a record names them by these identifiers,
// which every device resolves to the same object. A unit answers its id; a block its id and
// cell; a face its block and its index (0-5).
class IActionObject {
public:
    // The id of a block or a unit.
    virtual int32_t actionObjectId() const { return -1; }
    // The cell of a block.
    virtual BlockCell actionCell() const { return {}; }
    // The block a face belongs to; null for anything but a face.
    virtual const IActionObject* actionFaceBlock() const { return nullptr; }
    // The index of a face on its block (0-5 for a valid face).
    virtual int32_t actionFaceIndex() const { return -1; }

protected:
    // Nothing is deleted through this interface.
    ~IActionObject() = default;
};
