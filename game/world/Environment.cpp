#include "game/world/Environment.h"

#include "engine/core/FrameRate.h"
#include "engine/core/Functor.h"
#include "engine/core/SoundCalls.h"
#include "engine/display/Camera.h"
#include "game/data/GameBehavior.h"
#include "game/data/Profile.h"
#include "game/world/EnvironmentHooks.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"
#include "game/world/TerrainShadowSystem.h"
#include "game/world/WorldHooks.h"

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
    resetBattleState();
    resetMoveProperties();
    // The scene is the game's 3-D layer: the terrain's lights join it and picks see through
    // its camera.
    worldHooks().gameLayer3D = [this] { return static_cast<Layer3D*>(this); };
    if (environmentHooks().registerScene) {
        environmentHooks().registerScene(*this, true);
    }
    listen(true);
}

Environment::~Environment()
{
    // The looks above stop drawing with the shared effects before any of them goes.
    if (effectsLent && environmentHooks().sharedEffects) {
        environmentHooks().sharedEffects(*this, false);
    }
    effectsLent = false;
    // Nothing stays paused behind the battle, and the profile keeps what the battle changed.
    resumePausables();
    saveCurrentProfile();
    listen(false);
    if (terrain != nullptr) {
        terrain->removeEventListener(TerrainEvent::changed, Functor(this, &Environment::onTerrainChanged));
        // The reservation grid named this scene's terrain; the flare light, lookouts and areas
        // were this battle's. A scene that never held a battle leaves them to the world shown.
        resetBattleState();
    }
    resetMoveProperties();
    fadeOutSound(rainSound, rainFadeSeconds);
    cleanUpSoundGroups(allSoundGroups, false, true);
    queuedEvents.clear();
    if (environmentHooks().registerScene) {
        environmentHooks().registerScene(*this, false);
    }
    // A layer built after this one keeps its place as the game's 3-D layer.
    if (worldLayer3D() == this) {
        worldHooks().gameLayer3D = nullptr;
    }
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
    followCamera();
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
