// Stand-ins for the blocks, block faces and units that game actions name.
#pragma once

#include "game/multiplayer/IActionObject.h"

struct FakeBlock final : IActionObject {
    FakeBlock(int32_t blockId, BlockCell blockCell)
        : id(blockId)
        , cell(blockCell)
    {
    }
    int32_t actionObjectId() const override { return id; }
    BlockCell actionCell() const override { return cell; }
    int32_t id;
    BlockCell cell;
};

// The face has no id or cell of its own and leads to its block for both. The block pointer is not
// owned, so the block must outlive the face.
struct FakeFace final : IActionObject {
    FakeFace(const FakeBlock* owner, int32_t faceIndex)
        : block(owner)
        , index(faceIndex)
    {
    }
    const IActionObject* actionFaceBlock() const override { return block; }
    int32_t actionFaceIndex() const override { return index; }
    const FakeBlock* block;
    int32_t index;
};

// Overrides the id alone; what the interface gives for a cell or a face stays in force.
struct FakeUnit final : IActionObject {
    explicit FakeUnit(int32_t unitId)
        : id(unitId)
    {
    }
    int32_t actionObjectId() const override { return id; }
    int32_t id;
};
