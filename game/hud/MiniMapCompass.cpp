/*
 * Redraws the mini-map on each update() from the current environment's terrain, units, barracks
 * and camera. The terrain fixes the map's size first, since the half turn's pivot and the camera
 * marker's limits are worked out from it. Units and then barracks each claim one particle through
 * nextDot, which reuses the existing list before adding to it; what remains unclaimed is made
 * transparent. mapPoint converts world to map for dots and marker alike.
 */
#include "game/hud/MiniMapCompass.h"

#include "engine/display/Camera.h"
#include "engine/display/Fill.h"
#include "engine/display/Sprite.h"
#include "engine/effects/Particle.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameState.h"
#include "game/units/PlayerCommander.h"
#include "game/world/Barracks.h"
#include "game/world/Environment.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"

#include <algorithm>
#include <memory>

namespace {

constexpr float backgroundSide = 10.0f;
constexpr float backgroundAlpha = 0.3f;
constexpr float viewMarkerAlpha = 0.4f;
// The marker's pivot sits this far above its bottom centre.
constexpr float viewMarkerPivotRaise = 3.0f;
// The camera's yaw 90 points the marker up the map.
constexpr float viewMarkerYawOffset = 90.0f;
constexpr float halfTurn = 180.0f;
constexpr float sheetSide = 64.0f;
constexpr std::int32_t sheetFrames = 16;
constexpr std::int32_t sheetRows = 4;
constexpr std::int32_t sheetColumns = 4;

struct DotColour {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};
constexpr DotColour ownUnit { 0, 255, 0 };
constexpr DotColour otherUnit { 255, 0, 0 };
constexpr DotColour ownBarracks { 255, 255, 255 };
constexpr DotColour otherBarracks { 255, 199, 192 };

// Writes frame, size and colour every time, since a reused particle may have been a unit or a
// barracks before; alpha goes back to 1 in case it was a hidden spare.
void paint(Particle& dot, std::int32_t frame, float size, DotColour colour, const std::array<float, 2>& at)
{
    dot.x = at[0];
    dot.y = at[1];
    dot.textureFrame = static_cast<std::uint16_t>(frame);
    dot.width = size;
    dot.height = size;
    dot.red = colour.red;
    dot.green = colour.green;
    dot.blue = colour.blue;
    dot.alpha = 1.0f;
}

} // namespace

MiniMapCompass::MiniMapCompass()
{
    className = "MiniMapCompass";
    auto background = std::make_unique<Fill>(0x000000, 0.0f, 0.0f, backgroundAlpha, backgroundSide, backgroundSide);
    mapBackground = background.get();
    addChild(background.release());

    auto marker = std::make_unique<Sprite>(viewMarkerImage, 0.0f, 0.0f);
    marker->alignPivot(AlignCode::centre, AlignCode::top, AlignCode::centre);
    // Reads the pivot that alignPivot has just set, so the two calls cannot change places.
    marker->setPivot(marker->pivot.x, marker->pivot.y + viewMarkerPivotRaise, marker->pivot.z);
    marker->setAlpha(viewMarkerAlpha);
    viewMarker = marker.get();
    addChild(marker.release());

    setImage(iconSheet, sheetSide, sheetSide);
    setFrameGrid(sheetFrames, sheetRows, sheetColumns);
    width = backgroundSide;
    height = backgroundSide;
}

MiniMapCompass::~MiniMapCompass() = default;

// World z runs across the map and world x along it: at the default scale, world x 500 and z 250
// give (250 / 50 * 2, 500 / 50 * 2) = (10, 20). The result is not clamped.
std::array<float, 2> MiniMapCompass::mapPoint(float worldX, float worldZ) const
{
    return { worldZ / worldUnitsPerCell * mapScale, worldX / worldUnitsPerCell * mapScale };
}

// A null cursor means the list is used up, and it stays null: with 3 particles and 5 dots, three
// are reused and two are made. The end is found by comparing with tail, not by a null next.
Particle* MiniMapCompass::nextDot(Particle*& cursor)
{
    if (cursor == nullptr)
        return newParticle();
    Particle* dot = cursor;
    cursor = dot == tail ? nullptr : dot->next;
    return dot;
}

void MiniMapCompass::update()
{
    Environment* environment = Environment::current();
    if (environment == nullptr || environment->isDestroyed())
        return;
    Fill* background = mapBackground.get();
    if (Terrain* terrain = environment->terrain; terrain != nullptr) {
        const float mapWidth = terrain->sizeZ * mapScale;
        const float mapHeight = terrain->sizeX * mapScale;
        if (background != nullptr) {
            background->setWidth(mapWidth);
            background->setHeight(mapHeight);
        }
        width = mapWidth;
        height = mapHeight;

        // The door's cell is compared with half the terrain: at sizeX 60, cell 45 turns the map
        // and cell 30 does not. Without a local commander or barracks it stays unturned.
        bool turned = false;
        if (PlayerCommander* local = getLocalCommander(); local != nullptr && local->barracks != nullptr)
            turned = terrain->sizeX / 2.0f < local->barracks->getDoorCell()[0];
        setRotation(rotationX, rotationY, turned ? halfTurn : 0.0f);
        // Turning about the far corner leaves the map on the same screen area; about (0, 0) it
        // would swing out to the opposite side.
        setPivot(turned ? width : 0.0f, turned ? height : 0.0f, pivot.z);

        const std::int32_t localTeam = gameState().localTeam;
        Particle* cursor = firstParticle();
        for (ITerrainCharacter* character : terrain->characters) {
            if (character == nullptr)
                continue;
            const std::array<float, 3> at = character->getCharacterPosition();
            const bool hero = character->isHero();
            paint(*nextDot(cursor), hero ? heroFrame : unitFrame, hero ? heroDotSize : unitDotSize,
                character->characterTeam() == localTeam ? ownUnit : otherUnit, mapPoint(at[0], at[2]));
        }
        for (PlayerCommander* commander : commanders()) {
            if (commander == nullptr || !commander->isActive() || commander->barracks == nullptr)
                continue;
            const std::array<float, 3> centre = commander->barracks->getDoorPosition();
            paint(*nextDot(cursor), barracksFrame, barracksIconSize,
                commander->team == localTeam ? ownBarracks : otherBarracks, mapPoint(centre[0], centre[2]));
        }
        // Particles have no hidden flag: the surplus is made transparent and kept for later.
        for (Particle* spare = cursor; spare != nullptr; spare = spare == tail ? nullptr : spare->next)
            spare->alpha = 0.0f;
    }

    Sprite* marker = viewMarker.get();
    Camera* camera = environment->getCamera();
    if (marker == nullptr || camera == nullptr)
        return;
    const Vector3 eye = camera->getPosition();
    const std::array<float, 2> at = mapPoint(eye.x, eye.z);
    marker->setRotation(marker->rotationX, marker->rotationY, camera->getYaw() - viewMarkerYawOffset);
    // A camera beyond the terrain keeps its marker at the map's edge. The max keeps the upper
    // limit from dropping below 0, where std::clamp would be undefined.
    marker->setPosition(std::clamp(at[0], 0.0f, std::max(0.0f, width)), std::clamp(at[1], 0.0f, std::max(0.0f, height)),
        marker->z);
}
