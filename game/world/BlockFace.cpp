#include "game/world/BlockFace.h"

#include "game/world/Block.h"

#include <algorithm>

BlockFace::BlockFace(Block* owner, std::int32_t faceIndex)
    : block(owner)
    , index(static_cast<std::uint8_t>(faceIndex))
    , moveCostPercent(faceIndex == FaceIndex::top ? 0 : sideMoveCostPercent)
{
    if (owner != nullptr) {
        red = owner->red;
        green = owner->green;
        blue = owner->blue;
    }
}

void BlockFace::setColour(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    red = r;
    green = g;
    blue = b;
}

// ---- walk links and path-search records ----------------------------------------------------------

std::vector<PathNode>& pathNodePool()
{
    static std::vector<PathNode> pool(pathNodePoolSize);
    return pool;
}

void BlockFace::link(BlockFace* other, bool both)
{
    if (other == nullptr || other == this || covered != 0 || other->covered != 0) {
        return;
    }
    if (!isLinkedTo(other)) {
        auto free = std::find(links.begin(), links.end(), nullptr);
        if (free != links.end()) {
            *free = other;
        }
    }
    if (both) {
        other->link(this, false);
    }
}

void BlockFace::unlink(BlockFace* other, bool both)
{
    if (other == nullptr) {
        return;
    }
    for (BlockFace*& slot : links) {
        if (slot == other) {
            slot = nullptr;
        }
    }
    if (both) {
        other->unlink(this, false);
    }
}

void BlockFace::unlinkAll()
{
    for (BlockFace* other : links) {
        if (other != nullptr) {
            unlink(other, true);
        }
    }
}

bool BlockFace::isLinkedTo(const BlockFace* other) const
{
    return other != nullptr && std::find(links.begin(), links.end(), other) != links.end();
}

std::array<float, 3> BlockFace::getAnchorPoint() const
{
    constexpr float inset = 0.0001f;
    if (block == nullptr) {
        return { 0.0f, 0.0f, 0.0f };
    }
    const Block& b = *block;
    switch (index) {
    case FaceIndex::top:
        return { b.centreX, b.cornerY + b.height - inset, b.centreZ };
    case FaceIndex::bottom:
        return { b.centreX, b.cornerY + inset, b.centreZ };
    case FaceIndex::minusX:
        return { b.cornerX + inset, b.centreY, b.centreZ };
    case FaceIndex::plusX:
        return { b.cornerX + Block::cellSize - inset, b.centreY, b.centreZ };
    case FaceIndex::minusZ:
        return { b.centreX, b.centreY, b.cornerZ + inset };
    default:
        return { b.centreX, b.centreY, b.cornerZ + Block::cellSize - inset };
    }
}
