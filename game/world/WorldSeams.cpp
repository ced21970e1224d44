/*
 * Holds one process-wide sound name, empty until assigned through the reference.
 */
#include "game/world/WorldSeams.h"

std::string& powerUpSoundName()
{
    static std::string name;
    return name;
}

void resetWorldSeamsForTests()
{
    powerUpSoundName().clear();
}
