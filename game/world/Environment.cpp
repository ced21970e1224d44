#include "game/world/Environment.h"

#include "engine/core/FrameRate.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"
#include "game/world/TerrainShadowSystem.h"

namespace {

Environment*& live()
{
    static Environment* environment = nullptr;
    return environment;
}

} // namespace

Environment::Environment()
{
    className = "Environment";
    live() = this;
}

Environment::~Environment()
{
    // The reservation grid named this scene's terrain.
    if (terrain != nullptr) {
        buildPathReservationGrid(nullptr);
    }
    queuedEvents.clear();
    if (live() == this) {
        live() = nullptr;
    }
}

Environment* Environment::current()
{
    return live();
}

void Environment::adoptTerrain(Terrain* newTerrain)
{
    if (newTerrain == nullptr || newTerrain == terrain) {
        return;
    }
    addChild(newTerrain);
    terrain = newTerrain;
}

void Environment::update()
{
    Layer3D::update();
    handleQueuedInput();
    updateCameraStep(frameTime());
    if (terrain != nullptr) {
        if (auto* shadows = dynamic_cast<TerrainShadowSystem*>(terrain->getShadowSystem())) {
            shadows->followCharacters(*terrain);
        }
    }
    checkGameOver();
}
