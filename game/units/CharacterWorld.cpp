/*
 * Holds the shared hook table, built empty on first use.
 */
#include "game/units/CharacterWorld.h"

CharacterWorld& characterWorld()
{
    static CharacterWorld world;
    return world;
}

void resetCharacterWorldForTests()
{
    characterWorld() = CharacterWorld {};
}
