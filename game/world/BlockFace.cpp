#include "game/world/BlockFace.h"

#include "game/world/Block.h"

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
