// WorldSeams: what the application asks of the world beyond the terrain: the name of the
// power-up sound. (The deletion of the blocks removed during a step is `deleteDeferredBlocks`,
// Block.h.)
#pragma once

#include <string>

// The power-up sound's name, set when the resources are loaded (game thread).
std::string& powerUpSoundName();

// An empty sound name. For tests.
void resetWorldSeamsForTests();
