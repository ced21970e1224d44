/*
 * Builds an item-kind block, giving type code 28 its 300 hit points.
 */
#include "game/world/ItemBlock.h"

ItemBlock::ItemBlock(Terrain* owner, std::int32_t typeCode_)
    : Block(owner, typeCode_)
{
    kind = BlockKind::item;
    if (typeCode == itemType) {
        hp = hitPoints;
        maxHp = hitPoints;
    }
}
