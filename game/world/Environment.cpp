#include "game/world/Environment.h"

#include "engine/core/FrameRate.h"
#include "engine/core/SoundCalls.h"
#include "engine/display/Camera.h"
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
    fadeOutSound(rainSound, rainFadeSeconds);
    cleanUpSoundGroups(allSoundGroups, false, true);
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
    // The listener hears from the camera.
    if (Camera* camera = getCamera()) {
        const Vector3 eye = camera->getPosition();
        setListenerPosition(eye.x, eye.y, eye.z);
        const Vector3 forward = camera->getViewDirection();
        const Vector3 up = camera->getUpVector();
        setListenerOrientation(forward.x, forward.y, forward.z, up.x, up.y, up.z);
    }
    checkGameOver();
}
