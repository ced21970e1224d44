// Controls: the screen effects, the pooled markers that follow units and world points, and the
// hooks through which the world's presentation reaches the HUD.
#include "engine/display/Camera.h"
#include "engine/ui/ToggleButton.h"
#include "game/data/GameWeapon.h"
#include "game/hud/Controls.h"
#include "game/hud/ControlsEffects.h"
#include "game/hud/WorldLabelHooks.h"
#include "game/world/Environment.h"
#include "game/world/EnvironmentHooks.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"
#include "game/world/WorldHooks.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t byteMask = 0xFF;
constexpr int redShift = 16;
constexpr int greenShift = 8;
constexpr std::uint8_t full = 255;

// Null when there is no environment or it is already destroyed; the callers then place no markers.
Camera* battleCamera()
{
    Environment* environment = Environment::current();
    if (environment == nullptr || environment->isDestroyed())
        return nullptr;
    return environment->getCamera();
}

struct Offset {
    float dx = 0.0f;
    float dy = 0.0f;
    float dz = 0.0f;
    float length = 0.0f;
};

// The length is kept with the components, as the cone test, the sight line and the fade all need
// it.
Offset offsetFrom(const Vector3& from, float x, float y, float z)
{
    Offset o { x - from.x, y - from.y, z - from.z, 0.0f };
    o.length = std::sqrt(o.dx * o.dx + o.dy * o.dy + o.dz * o.dz);
    return o;
}

// The cosine between the view direction and the direction to the point; a point at the
// camera's own position has no direction and counts as out of view.
bool isWithinCone(const Vector3& view, const Offset& o, float cone)
{
    // Written as a negated comparison so that a length that is not a number is turned away too.
    if (!(o.length > 0.0f))
        return false;
    // cosine >= cone, without dividing by the length.
    return view.x * o.dx + view.y * o.dy + view.z * o.dz >= cone * o.length;
}

// Hides the particle and flags it dead but leaves the pool alone, so the caller has to drop its
// pointer afterwards.
void kill(Particle* marker)
{
    marker->alpha = 0.0f;
    marker->dead = 1;
}

} // namespace

void Controls::onGamePaused(Event* event)
{
    (void)event;
    if (effects != nullptr)
        effects->frozen = true;
}

void Controls::onGameResumed(Event* event)
{
    (void)event;
    if (effects != nullptr)
        effects->frozen = false;
}

void Controls::playScreenEffect(std::int32_t kind, float intensity)
{
    if (effects != nullptr)
        effects->playEffect(kind, intensity);
}

// A level of zero or less plays nothing.
void Controls::raiseScreenFlash(float level)
{
    if (level > 0.0f)
        playScreenEffect(whiteFlashKind, level);
}

// Returns null without a camera or effects, or when the view check fails. The marker stays in the
// pool: after the next recycleMarkers the same particle may stand for another point, so callers
// should not keep it.
Particle* Controls::addMarker(std::int32_t colour, bool inViewCheck, float x, float y, float z, float fadeDistance)
{
    Camera* camera = battleCamera();
    if (camera == nullptr || effects == nullptr)
        return nullptr;
    const Offset offset = offsetFrom(camera->getPosition(), x, y, z);
    if (inViewCheck && !isWithinCone(camera->getViewDirection(), offset, markerInViewCosine))
        return nullptr;
    return placeMarker(*camera, colour, x, y, z, offset.length, fadeDistance);
}

// The caller must have checked effects, which is used here without a test. markerCount is both the
// number of markers placed this round and the index of the next one to reuse.
Particle* Controls::placeMarker(
    Camera& camera, std::int32_t colour, float x, float y, float z, float distance, float fadeDistance)
{
    Particle* marker = nullptr;
    // With five markers in the pool and three placed, the fourth request reuses index 3; a sixth
    // request finds the pool used up and emits a new particle.
    if (static_cast<std::size_t>(markerCount) < markers.size()) {
        marker = markers[static_cast<std::size_t>(markerCount)];
    } else {
        marker = effects->emitParticle(ControlsEffects::markerType);
        markers.push_back(marker);
    }
    marker->width = markerSize;
    marker->height = markerSize;
    marker->textureFrame = static_cast<std::uint16_t>(markerFrame);
    const std::array<float, 2> screen = camera.worldToScreen(x, y, z, true);
    marker->x = screen[0];
    marker->y = screen[1];
    // The colour is packed as 0xRRGGBB: 0xBBFFF7 gives red 187, green 255 and blue 247.
    marker->red = static_cast<std::uint8_t>((colour >> redShift) & byteMask);
    marker->green = static_cast<std::uint8_t>((colour >> greenShift) & byteMask);
    marker->blue = static_cast<std::uint8_t>(colour & byteMask);
    // A reused marker starts from the look of a new one.
    marker->scaleX = marker->scaleY = 1.0f;
    marker->alpha = 1.0f;
    // At distance 30 of 40, u is 0.25: the scale is 0.25 unless the minimum is larger, and the
    // alpha is the factor times 0.25, at most 1. A fade distance of zero or less keeps full size
    // and alpha and avoids the division.
    if (fadeDistance > 0.0f) {
        const float u = 1.0f - distance / fadeDistance;
        const float scale = std::max(u, markerMinimumScale);
        marker->scaleX = scale;
        marker->scaleY = scale;
        marker->alpha = std::min(markerAlphaFactor * u, 1.0f);
    }
    ++markerCount;
    return marker;
}

// Marks the units inside the cone and nearer than the distance, which also serves as their fade
// distance. A negative team takes units of every team. It ends by trimming the pool to the markers
// placed this round, so those added earlier through addMarker are counted and kept.
void Controls::markUnits(
    std::int32_t team, bool lineOfSight, bool attackTint, bool weaponFrames, float cone, float distance)
{
    Environment* environment = Environment::current();
    Camera* camera = battleCamera();
    Terrain* terrain = environment != nullptr ? environment->terrain : nullptr;
    if (camera != nullptr && terrain != nullptr && effects != nullptr) {
        const Vector3 eye = camera->getPosition();
        const Vector3 view = camera->getViewDirection();
        for (ITerrainCharacter* character : terrain->characters) {
            if (team >= 0 && character->characterTeam() != team)
                continue;
            const std::array<float, 3> centre = character->getCenterPosition();
            const Offset offset = offsetFrom(eye, centre[0], centre[1], centre[2]);
            // These tests come before the costlier sight line, and they also turn away a zero
            // length, by which the sight line's share is divided.
            if (!(offset.length < distance) || !isWithinCone(view, offset, cone))
                continue;
            if (lineOfSight) {
                // Built and terrain blocks hide a unit; liquid, see-through blocks and models do
                // not. The line stops short of the unit's centre.
                const float share = (offset.length - lineOfSightMargin) / offset.length;
                const std::array<float, 3> from { eye.x, eye.y, eye.z };
                const std::array<float, 3> to { eye.x + offset.dx * share, eye.y + offset.dy * share,
                    eye.z + offset.dz * share };
                if (terrain->isSegmentBlocked(false, false, false, from, to, 0.0f))
                    continue;
            }
            Particle* marker
                = placeMarker(*camera, markerWhite, centre[0], centre[1], centre[2], offset.length, distance);
            // A unit without a weapon gets the ranged frame.
            if (weaponFrames) {
                const GameWeapon* weapon = character->characterWeapon();
                const bool melee = weapon != nullptr && weapon->isMelee();
                marker->textureFrame = static_cast<std::uint16_t>(melee ? meleeMarkerFrame : rangedMarkerFrame);
            }
            // Green keeps the value it was placed with; only red and blue change.
            if (attackTint && character->characterState() == attackingState) {
                marker->red = full;
                marker->blue = 0;
            }
        }
    }
    // Runs even without a camera or terrain, so stale markers go away then too. With eight in the
    // pool and five placed, indices 5 to 7 are killed and the pool shrinks to five.
    for (std::size_t i = static_cast<std::size_t>(std::max(markerCount, 0)); i < markers.size(); ++i)
        kill(markers[i]);
    // Must follow the loop above: cutting the pool first would lose the pointers to particles that
    // still show.
    markers.resize(std::min(markers.size(), static_cast<std::size_t>(std::max(markerCount, 0))));
}

// Starts a new round. The particles stay in the pool for reuse, unless nothing was placed since
// the last call. So if three markers are placed and then no more, the first call sets the count to
// zero and the second kills all three.
void Controls::recycleMarkers()
{
    if (markerCount < 1) {
        for (Particle* marker : markers)
            kill(marker);
        markers.clear();
        return;
    }
    markerCount = 0;
}

// The hooks set here capture nothing and look up the current Controls on each call, so they stay
// valid when the HUD is gone or replaced.
void installControlsDisplayHooks()
{
    EnvironmentHooks& scene = environmentHooks();
    scene.hourChanged = [] {
        if (Controls* controls = Controls::current(); controls != nullptr)
            controls->updateDayNightIcon();
    };
    scene.playScreenEffect = [](std::int32_t kind, float rate) {
        if (Controls* controls = Controls::current(); controls != nullptr)
            controls->playScreenEffect(kind, rate);
    };
    // The Attack Move toggle only holds its state: the scene reads it for the next move order
    // and deselects it after use.
    scene.isAttackMoveSelected = [] {
        // Without a HUD the answer is that the toggle is not selected.
        const Controls* controls = Controls::current();
        return controls != nullptr && controls->attackMoveToggle != nullptr && controls->attackMoveToggle->isSelected();
    };
    scene.deselectAttackMove = [] {
        if (Controls* controls = Controls::current(); controls != nullptr && controls->attackMoveToggle != nullptr)
            controls->attackMoveToggle->deselect();
    };
    worldHooks().raiseScreenFlash = [](float level) {
        if (Controls* controls = Controls::current(); controls != nullptr)
            controls->raiseScreenFlash(level);
    };
    installWorldLabelHooks();
    installControlsCameraHooks();
}
