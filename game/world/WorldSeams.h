// WorldSeams: what the application asks of the world: the deletion of the blocks removed
// during a step, and the name of the power-up sound.
#pragma once

#include <functional>
#include <string>

// Deletes every block that a deferred removal queued since the last call and empties the
// queue. Until the terrain installs its deleter there are no blocks and nothing happens.
void deleteDeferredBlocks();
// Installs the deleter (an empty function puts the neutral one back). Game thread.
void setDeferredBlockDeleter(std::function<void()> deleter);

// The power-up sound's name, set when the resources are loaded (game thread).
std::string& powerUpSoundName();

// The neutral deleter and an empty sound name. For tests.
void resetWorldSeamsForTests();
