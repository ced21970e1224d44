#include "game/world/BlockUniverse.h"

BlockUniverse::BlockUniverse()
{
    className = "BlockUniverse";
}
