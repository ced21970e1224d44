#include "engine/core/Log.h"
#include "game/world/Terrain.h"

bool Terrain::buildFromSavedGame(std::span<const std::uint8_t> /*data*/)
{
    logMessage("Terrain::buildFromSavedGame - snapshots are not read yet");
    return false;
}
