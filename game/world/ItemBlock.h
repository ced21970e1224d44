// ItemBlock: the item block (type code 28), a plain block of its own kind.
#pragma once

#include "game/world/Block.h"

class ItemBlock : public Block {
public:
    static constexpr std::int32_t itemType = 28;
    static constexpr float hitPoints = 300.0f;

    ItemBlock(Terrain* owner, std::int32_t typeCode);
};
