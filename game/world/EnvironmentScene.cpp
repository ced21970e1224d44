// The battle scene's surroundings and its links to the game: the sky box, the sun and the sun
// cube, the shared effects, the game events it hears, the move stick's global properties and
// the reset of the battle's process-wide state. Only generator A turns the sky; nothing here
// draws from generator B.

#include "engine/core/AnimatorObject.h"
#include "engine/core/EventDispatcher.h"
#include "engine/core/Functor.h"
#include "engine/core/Log.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Box.h"
#include "engine/display/Camera.h"
#include "engine/display/Sprite.h"
#include "engine/effects/BloodEffects.h"
#include "engine/effects/EnvironmentEffects.h"
#include "engine/effects/PixelExplosionEffect.h"
#include "engine/effects/ShootingEffects.h"
#include "engine/effects/SingleParticleEffects.h"
#include "engine/effects/SunEffect.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderState.h"
#include "engine/platform/CorvaneApplication.h"
#include "game/world/AOEEffect.h"
#include "game/world/Environment.h"
#include "game/world/EnvironmentHooks.h"
#include "game/world/FlareLight.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/LookoutBlock.h"
#include "game/world/Terrain.h"
#include "game/world/TerrainPath.h"

#include <memory>
#include <string>

namespace {

constexpr int neverCulled = 1;
constexpr float fullTurn = 360.0f;
constexpr float quarterTurn = 90.0f;
constexpr std::int32_t moveFingerNone = -1;
constexpr int skyFaces = 6;

// One sky face: its image, its turn about y (sides) or x (top and bottom) and its offset
// from the box's centre in half sizes.
struct SkyFace {
    const char* image;
    float turnX;
    float turnY;
    float offsetX;
    float offsetY;
    float offsetZ;
};

constexpr const char* skySide = "sky_stars_tiled.pvr";
// The four sides share one image and step a quarter turn each. A face's offset moves it out along
// one axis by one half size: with a skySize of 1000, the first row lands at z -500 and the top at
// y 500.
constexpr SkyFace skyFaceTable[skyFaces] = {
    { skySide, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f },
    { skySide, 0.0f, quarterTurn, 1.0f, 0.0f, 0.0f },
    { skySide, 0.0f, 2.0f * quarterTurn, 0.0f, 0.0f, 1.0f },
    { skySide, 0.0f, 3.0f * quarterTurn, -1.0f, 0.0f, 0.0f },
    { "sky_stars_tiled_top.pvr", quarterTurn, 0.0f, 0.0f, 1.0f, 0.0f },
    { "sky_stars_tiled_bottom.pvr", 3.0f * quarterTurn, 0.0f, 0.0f, -1.0f, 0.0f },
};

// Never culled, ignoring light and fog.
void makeBackdrop(DisplayObject& object)
{
    object.setCullMode(neverCulled, 1);
    object.ignoreLighting = true;
    object.setIgnoreFog(true, false);
}

} // namespace

// ---- surroundings ---------------------------------------------------------------------------------

void Environment::buildSky()
{
    auto box = std::make_unique<DisplayObject>();
    makeBackdrop(*box);
    // Cosmetic: generator A.
    box->rotationY = randomFloat(0.0f, fullTurn);
    // Without a terrain the box stays at its default place. This start over the middle of the map
    // holds until followCamera() moves the box to the eye.
    if (terrain != nullptr) {
        box->x = terrain->sizeX * cellSize * 0.5f;
        box->z = terrain->sizeZ * cellSize * 0.5f;
    }
    // An unset campaignRace hook counts as "not the green race". The answer is taken once here, so
    // a later change of race does not recolour a sky already built.
    const bool greenSky = environmentHooks().campaignRace && environmentHooks().campaignRace() == greenSkyRace;
    const float half = skySize * 0.5f;
    for (const SkyFace& face : skyFaceTable) {
        auto sprite = std::make_unique<Sprite>(face.image, skySize, skySize);
        makeBackdrop(*sprite);
        // Centred on its full size (whether or not its image has loaded yet), so the six faces
        // close around the camera.
        sprite->setPivot(half, half, 0.0f);
        sprite->setRotation(face.turnX, face.turnY, 0.0f);
        sprite->setPosition(face.offsetX * half, face.offsetY * half, face.offsetZ * half);
        if (greenSky) {
            sprite->setColor(greenSkyColour, sprite->alpha);
        }
        // Drawn as a sky box: after the scene, only where nothing nearer was drawn.
        for (const auto& item : sprite->renderItems()) {
            // The flag goes on the render items and not on the sprite, so it reaches just the
            // items that exist at this moment.
            item->state.addClassFlags(ClassFlag::SKYBOX);
        }
        box->addChild(sprite.release());
    }
    // The plain pointer is taken before release(), which leaves the unique_ptr empty. The same
    // order is kept for every member set in the build methods below.
    sky = box.get();
    addChild(box.release());
    // The spin is given the address of the box's own rotationY. followCamera() sets only the
    // position, so the turn and the following do not disturb each other, and the random start
    // angle above is where the turn begins.
    AnimatorObject::spinRotationY(defaultAnimator(), sky, &sky->rotationY, 0, skySpinPerStep, 0.0f);
}

void Environment::buildSun()
{
    auto made = std::make_unique<SunEffect>(sunScale, sunIntensity);
    made->setColor(sunColour, sunAlpha);
    // The same value that updateSun() sets while the sun is unobstructed, so the first frame
    // starts from the visible state.
    made->targetAlpha = sunGlare;
    made->setPosition(sunOffset[0], sunOffset[1], sunOffset[2]);
    sun = made.get();
    addChild(made.release());
    sun->play();

    // An empty parent carries two nested boxes, so one spin turns both and one position moves
    // both. It stands at the sun's own offset, which keeps the cube around the sun.
    auto cube = std::make_unique<DisplayObject>();
    cube->setRotation(sunCubeTilt, 0.0f, sunCubeTilt);
    cube->setPosition(sunOffset[0], sunOffset[1], sunOffset[2]);
    const float sizes[] = { sunCubeOuter, sunCubeInner };
    for (float size : sizes) {
        auto box = std::make_unique<Box>(sunCubeTexture, Box::halvesLayout, false, size, size, size, 1.0f, 1.0f, 1.0f);
        makeBackdrop(*box);
        // The exact float comparison holds because size is copied from the same constant. The
        // outer box gets sunCubeOuterAlpha and the inner one is opaque, so the inner box can show
        // through the outer.
        box->setColor(sunColour, size == sunCubeOuter ? sunCubeOuterAlpha : 1.0f);
        cube->addChild(box.release());
    }
    sunCube = cube.get();
    addChild(cube.release());
    AnimatorObject::spinRotationY(defaultAnimator(), sunCube, &sunCube->rotationY, 0, sunCubeSpinPerStep, 0.0f);
}

// Makes one object of each effect for the whole scene and keeps a plain pointer to it for later
// use. Weather and pixel explosions are started here; the blood, shooting and single-particle
// effects are not.
void Environment::buildSharedEffects()
{
    auto madeBlood = std::make_unique<BloodEffects>();
    madeBlood->setImage(bloodImage, bloodFrameSize, bloodFrameSize);
    blood = madeBlood.get();
    addChild(madeBlood.release());

    auto madeShooting = std::make_unique<ShootingEffects>(1.0f);
    shooting = madeShooting.get();
    addChild(madeShooting.release());

    auto madeSingles = std::make_unique<SingleParticleEffects>();
    singleParticles = madeSingles.get();
    addChild(madeSingles.release());

    auto madeWeather = std::make_unique<EnvironmentEffects>(getCamera(), 1.0f, weatherIntensity);
    weather = madeWeather.get();
    addChild(madeWeather.release());
    weather->play();

    auto madePixels = std::make_unique<PixelExplosionEffect>(1.0f);
    madePixels->setAlpha(pixelExplosionAlpha);
    // Shared for the scene's life: it stays when its opening pixels are gone, unlike a
    // one-off pixel explosion, which removes itself then.
    madePixels->removeWhenFinished = false;
    pixelExplosions = madePixels.get();
    addChild(madePixels.release());
    pixelExplosions->play();
}

// Carries the sky, the sun and its cube along with the eye at fixed offsets, so the player can
// never come nearer to them or leave the sky box. Without a camera they stay where they were last
// put.
void Environment::followCamera()
{
    const Camera* camera = getCamera();
    if (camera == nullptr) {
        return;
    }
    const Vector3 eye = camera->getPosition();
    if (sky != nullptr) {
        sky->setPosition(eye.x, eye.y, eye.z);
    }
    // The cast gives both entries one pointer type, which the braced list needs. Null entries are
    // skipped, so either object may be absent.
    for (DisplayObject* object : { static_cast<DisplayObject*>(sun), sunCube }) {
        if (object != nullptr) {
            object->setPosition(eye.x + sunOffset[0], eye.y + sunOffset[1], eye.z + sunOffset[2]);
        }
    }
}

// Hides the sun when terrain lies between it and the eye, and steers its glare to match.
void Environment::updateSun()
{
    if (sun == nullptr) {
        return;
    }
    const Camera* camera = getCamera();
    // The view test comes first, so the walk through the terrain is made only for a sun that can
    // be seen. Out of view, the hidden flag keeps its last answer until the sun is seen again.
    if (sun->isInView() && camera != nullptr && terrain != nullptr) {
        const Vector3 eye = camera->getPosition();
        const std::array<float, 3> from { eye.x, eye.y, eye.z };
        // The end point is worked out from the eye, not read from the sun, so the result does not
        // depend on whether followCamera() has already run this frame.
        const std::array<float, 3> to { eye.x + sunOffset[0], eye.y + sunOffset[1], eye.z + sunOffset[2] };
        sun->setHidden(terrain->isSegmentBlocked(false, true, true, from, to, 0.0f));
    }
    // Set on every call with a sun, even when the test above was passed over. Only the target
    // changes here, not the alpha itself.
    sun->targetAlpha = sun->isHidden() ? 0.0f : sunGlare;
}

// ---- the game's events ---------------------------------------------------------------------------

void Environment::listen(bool on)
{
    // Leaving uses the remembered dispatcher instead of asking the hook again, because the hook
    // may by then be unset or answer with another one.
    EventDispatcher* events
        = on ? (environmentHooks().gameEvents ? environmentHooks().gameEvents() : nullptr) : listenedEvents;
    // Covers three cases: no dispatcher to join, a second listen(true), which would register each
    // handler twice, and listen(false) without an earlier successful join.
    if (events == nullptr || (on && listenedEvents != nullptr)) {
        return;
    }
    // The functors are built anew on each call from the same object and methods, so the add and
    // remove lists below must name the same four pairs.
    const Functor paused(this, &Environment::onGamePaused);
    const Functor resumed(this, &Environment::onGameResumed);
    const Functor phase(this, &Environment::onGamePhaseChanged);
    const Functor subState(this, &Environment::onPlaySubStateChanged);
    if (on) {
        events->addEventListener(gamePausedEvent, paused);
        events->addEventListener(gameResumedEvent, resumed);
        events->addEventListener(gamePhaseEvent, phase);
        events->addEventListener(playSubStateEvent, subState);
        listenedEvents = events;
    } else {
        events->removeEventListener(gamePausedEvent, paused);
        events->removeEventListener(gameResumedEvent, resumed);
        events->removeEventListener(gamePhaseEvent, phase);
        events->removeEventListener(playSubStateEvent, subState);
        listenedEvents = nullptr;
    }
}

bool Environment::hasSelectedCharacter() const
{
    if (terrain == nullptr) {
        return false;
    }
    for (const ITerrainCharacter* character : terrain->characters) {
        // Entries of the character list may be null, and the walk ends at the first selected one.
        if (character != nullptr && character->isSelected()) {
            return true;
        }
    }
    return false;
}

// The event only signals that something changed; the phase itself is read from sceneGamePhase().
// Phases other than set-up and playing do nothing here.
void Environment::onGamePhaseChanged(Event* /*event*/)
{
    const EnvironmentHooks& hooks = environmentHooks();
    const std::int32_t phase = sceneGamePhase();
    if (phase == ScenePhase::playing) {
        appendLog("Environment::onGamePhaseChanged - play starts on %s",
            battlefieldReady ? "the battlefield" : "no battlefield");
        if (hooks.showHelpButton) {
            hooks.showHelpButton();
        }
        return;
    }
    if (phase != ScenePhase::setUp) {
        return;
    }
    // The order matters: content, then the battlefield, then commanders placed on the terrain, and
    // the scenario last, so that it starts with all of these in place. The terrain is tested after
    // both build calls, so the test sees whatever they leave.
    buildContent();
    setUpBattlefield();
    if (terrain != nullptr && hooks.startCommandersOnTerrain) {
        hooks.startCommandersOnTerrain(*terrain);
    }
    // A scenario starts only if both hooks are filled and hasScenario() answers true.
    if (hooks.hasScenario && hooks.hasScenario() && hooks.startScenario) {
        hooks.startScenario();
    }
}

// As with the phase, the sub-state is read afresh and the event is ignored. Values other than
// start and intro change nothing.
void Environment::onPlaySubStateChanged(Event* /*event*/)
{
    const std::int32_t subState = scenePlaySubState();
    if (subState == ScenePhase::subStateStart) {
        if (environmentHooks().startActiveCommanders) {
            environmentHooks().startActiveCommanders();
        }
    } else if (subState == ScenePhase::subStateIntro) {
        // Up at once; the frame's height step brings the camera back to its flying height.
        if (Camera* camera = getCamera()) {
            const Vector3 at = camera->getPosition();
            camera->setPosition(at.x, at.y + introRise, at.z);
        }
    }
}

void Environment::onTerrainChanged(Event* /*event*/)
{
    onTerrainChangedHook();
}

void Environment::onGamePaused(Event* /*event*/)
{
    if (terrain != nullptr) {
        terrain->pause();
    }
}

void Environment::onGameResumed(Event* /*event*/)
{
    if (terrain != nullptr) {
        terrain->resume();
    }
}

// ---- process-wide state ------------------------------------------------------------------------------

void Environment::resetMoveProperties()
{
    EventDispatcher& global = CorvaneApplication::globalDispatcher();
    global.addIntProperty("moveFinger", moveFingerNone);
    global.addIntProperty("moved", 0);
    global.addFloatProperty("moveX", 0.0f);
    global.addFloatProperty("moveY", 0.0f);
}

void Environment::resetBattleState()
{
    // The flare light is a static value outside any scene; without this, seconds left from one
    // battle would still light the next.
    resetFlareLight();
    resetLookouts();
    clearAreaRegistry();
    buildPathReservationGrid(nullptr);
}
