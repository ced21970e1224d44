/*
 * Lends one battle scene's particles, pixel bursts, camera and screen flashes to code that does
 * not know the scene. A single static slot owns the current BattlePresentation; the sharedEffects
 * hook fills it when a scene lends and empties it when that scene takes its effects back. The
 * particle hooks look in the slot at each call and hold no effect pointers, so they follow a
 * change of scene by themselves. The slot, the combat presentation and the particle hooks are set
 * and cleared together and must stay in step.
 */
#include "game/hud/BattlePresentation.h"

#include "engine/display/Camera.h"
#include "engine/display/Layer2D.h"
#include "engine/effects/PixelExplosionEffect.h"
#include "engine/effects/SingleParticleEffects.h"
#include "engine/platform/CorvaneApplication.h"
#include "game/hud/Controls.h"
#include "game/world/Environment.h"
#include "game/world/EnvironmentHooks.h"
#include "game/world/FaceAddOnHooks.h"
#include "game/world/TurretHooks.h"
#include "game/world/WorldHooks.h"

#include <memory>

namespace {

// A screen flash fades out at once: no hold, no fade-in.
constexpr float flashHoldSeconds = 0.0f;
constexpr float flashFadeInSeconds = 0.0f;
// A particle colour of -1 keeps the kind's own colour.
constexpr std::int32_t kindColour = -1;

// The slot is empty until a scene lends. It owns the object, so a raw pointer taken from it is
// good only until the next lending or taking back.
std::unique_ptr<BattlePresentation>& lent()
{
    static std::unique_ptr<BattlePresentation> presentation;
    return presentation;
}

// Null covers both cases, no lending scene and a scene without this effect, so the hooks need a
// single test before they drop the request.
SingleParticleEffects* sharedParticles()
{
    const BattlePresentation* look = lent().get();
    return look != nullptr ? look->particles : nullptr;
}

PixelExplosionEffect* sharedPixels()
{
    const BattlePresentation* look = lent().get();
    return look != nullptr ? look->pixels : nullptr;
}

void fillParticleHooks()
{
    WorldHooks& world = worldHooks();
    world.spawnParticle
        = [](std::int32_t kind, std::int32_t r, std::int32_t g, std::int32_t b, float size, float x, float y, float z) {
              if (SingleParticleEffects* particles = sharedParticles())
                  particles->spawnParticle(kind, r, g, b, size, x, y, z, 0.0f, 0.0f, 0.0f);
          };
    world.spawnMovingParticle = [](std::int32_t kind, std::int32_t r, std::int32_t g, std::int32_t b, float size,
                                    float x, float y, float z, float vx, float vy, float vz) {
        if (SingleParticleEffects* particles = sharedParticles())
            particles->spawnParticle(kind, r, g, b, size, x, y, z, vx, vy, vz);
    };
    // Velocity bounds of zero: the burst's own spread of speeds by its size.
    world.spawnBurst = [](std::int32_t kind, std::int32_t count, std::int32_t r, std::int32_t g, std::int32_t b,
                           float size, float x, float y, float z, float spread) {
        if (SingleParticleEffects* particles = sharedParticles())
            particles->spawnBurst(
                kind, count, r, g, b, size, { x, y, z }, { 0.0f, 0.0f, 0.0f }, { 0.0f, 0.0f, 0.0f }, spread, 1.0f);
    };
    FaceAddOnHooks& addOns = faceAddOnHooks();
    addOns.burstPixels = [](std::int32_t count, std::int32_t r, std::int32_t g, std::int32_t b, float x, float y,
                             float z, float speedFactor, float spread, float pixelSize) {
        if (PixelExplosionEffect* pixels = sharedPixels())
            pixels->burstAt(count, r, g, b, x, y, z, speedFactor, spread, pixelSize);
    };
    addOns.spawnFadedParticle = [](std::int32_t kind, std::int32_t r, std::int32_t g, std::int32_t b, float size,
                                    float x, float y, float z, float alpha) {
        SingleParticleEffects* particles = sharedParticles();
        if (particles == nullptr)
            return;
        // The spawn call takes no alpha, so it is set afterwards on the returned particle, which
        // may be null.
        if (Particle* particle = particles->spawnParticle(kind, r, g, b, size, x, y, z, 0.0f, 0.0f, 0.0f))
            particles->setParticleAlpha(particle, alpha);
    };
    // The fire's colour is 0xRRGGBB, or -1 for the kind's own.
    turretHooks().spawnFireParticle
        = [](std::int32_t kind, std::int32_t colour, float size, float x, float y, float z) {
              SingleParticleEffects* particles = sharedParticles();
              if (particles == nullptr)
                  return;
              // Any negative colour selects the kind's own, not just -1. Otherwise the bytes are
              // split: 0xFF8020 gives red 255, green 128 and blue 32.
              const bool own = colour < 0;
              const std::int32_t r = own ? kindColour : (colour >> 16) & 0xFF;
              const std::int32_t g = own ? kindColour : (colour >> 8) & 0xFF;
              const std::int32_t b = own ? kindColour : colour & 0xFF;
              particles->spawnParticle(kind, r, g, b, size, x, y, z, 0.0f, 0.0f, 0.0f);
          };
}

// Must cover each hook that fillParticleHooks sets. Afterwards the hooks are empty, so their
// callers have to test them before calling.
void emptyParticleHooks()
{
    WorldHooks& world = worldHooks();
    world.spawnParticle = nullptr;
    world.spawnMovingParticle = nullptr;
    world.spawnBurst = nullptr;
    faceAddOnHooks().burstPixels = nullptr;
    faceAddOnHooks().spawnFadedParticle = nullptr;
    turretHooks().spawnFireParticle = nullptr;
}

void lendEffects(Environment& scene)
{
    // A scene built while another still lends its effects takes over.
    lent() = std::make_unique<BattlePresentation>(scene);
    // The assignment above has already destroyed any earlier presentation, to which the combat
    // code may still point, so the new pointer must be set before anything else uses it.
    setCombatPresentation(lent().get());
    fillParticleHooks();
}

void takeEffectsBack(const Environment& scene)
{
    BattlePresentation* look = lent().get();
    // Only the scene that lends now can take back. If scene A lends and then scene B, a late call
    // for A finds B in the slot and returns, leaving B's effects in use.
    if (look == nullptr || &look->scene != &scene)
        return;
    // Cleared only while it still points to this object, so a presentation set by other code
    // stays. This must come before reset(), which destroys the object.
    if (combatPresentation() == look)
        setCombatPresentation(nullptr);
    emptyParticleHooks();
    lent().reset();
}

} // namespace

// The effect pointers are copied once, so the scene must have created its effects before it lends
// them; one replaced later is not seen until the scene lends again. The scene is held by reference
// and has to outlive this object.
BattlePresentation::BattlePresentation(Environment& battleScene)
    : scene(battleScene)
{
    terrain = scene.terrain;
    particles = scene.singleParticles;
    shooting = scene.shooting;
    pixels = scene.pixelExplosions;
    blood = scene.blood;
}

std::optional<CombatPresentation::Point> BattlePresentation::cameraEye() const
{
    // The camera is asked for on each call, unlike the copied effects, so a changed camera is
    // picked up. Without one the caller gets an empty result instead of a false position.
    const Camera* camera = scene.getCamera();
    if (camera == nullptr)
        return std::nullopt;
    const Vector3 eye = camera->getPosition();
    return Point { eye.x, eye.y, eye.z };
}

void BattlePresentation::flashControls(std::int32_t rgb, float alpha, float fadeSeconds)
{
    // Without current controls the flash is dropped.
    if (Controls* controls = Controls::current(); controls != nullptr)
        controls->flashScreen(rgb, alpha, fadeSeconds, flashHoldSeconds, flashFadeInSeconds);
}

void BattlePresentation::flashGameLayer(std::int32_t rgb, float alpha, float fadeSeconds)
{
    // The cast gives null both when there is no screen layer and when it is not a Layer2D, so one
    // test covers both.
    if (auto* layer = dynamic_cast<Layer2D*>(CorvaneApplication::screenLayer()); layer != nullptr)
        layer->flashScreen(rgb, alpha, fadeSeconds, flashHoldSeconds, flashFadeInSeconds);
}

void BattlePresentation::shakeCamera(int count, float intensity, float seconds)
{
    if (Camera* camera = scene.getCamera(); camera != nullptr)
        camera->shake(count, intensity, seconds);
}

void installBattlePresentationHooks()
{
    // Only this hook is set at installation; the particle hooks follow when a scene first lends
    // its effects.
    environmentHooks().sharedEffects = [](Environment& scene, bool lending) {
        if (lending)
            lendEffects(scene);
        else
            takeEffectsBack(scene);
    };
}

BattlePresentation* battlePresentation()
{
    // Null while no scene lends; ask again for each use instead of keeping the pointer.
    return lent().get();
}
