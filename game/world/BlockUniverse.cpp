/*
 * Builds the planet row, the meteor and the sun once in the constructor, then reacts to two calls:
 * frameCamera when the screen size is known and choosePlanet when the selection changes. Both end
 * in aimCamera, which derives the whole view from the chosen index, so they may come in either
 * order. The boxes are handed to the layer as children, and the pointers kept in planetCubes and
 * markers serve for access alone.
 */
#include "game/world/BlockUniverse.h"

#include "engine/core/Log.h"
#include "engine/display/Box.h"
#include "engine/display/Camera.h"
#include "engine/display/Light.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr float cameraNear = 0.5f * BlockUniverse::worldUnitsPerBlock;
constexpr float cameraFar = 60.0f * BlockUniverse::worldUnitsPerBlock;
// The camera stands in front of the row, a little above it.
constexpr float cameraDistance = 11.0f * BlockUniverse::worldUnitsPerBlock;
constexpr float cameraHeight = 1.5f * BlockUniverse::worldUnitsPerBlock;
// Closer when a planet is chosen.
constexpr float chosenDistance = 4.0f * BlockUniverse::worldUnitsPerBlock;
// The meteor floats above and behind the row's first planets.
constexpr float meteorX = -2.5f * BlockUniverse::worldUnitsPerBlock;
constexpr float meteorY = 1.5f * BlockUniverse::worldUnitsPerBlock;
constexpr float meteorZ = 2.0f * BlockUniverse::worldUnitsPerBlock;

// Values outside the range go to the nearest edge, so 1.7 becomes 1. NaN would pass through
// std::clamp unchanged, so it and the infinities are replaced by the middle, 0.5.
float clampUnit(float value)
{
    return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.5f;
}

} // namespace

BlockUniverse::BlockUniverse()
{
    className = "BlockUniverse";
    addPlanets();
    addSun();
}

BlockUniverse::~BlockUniverse() = default;

std::array<float, 3> BlockUniverse::planetCentre(std::int32_t planet)
{
    // The step is 120 + 100 = 220 and the first centre is -220 * 4 / 2 = -440, so the five planets
    // stand at x = -440, -220, 0, 220 and 440, centred on the origin. Their z of 60 puts the
    // undersides at z = 0. The index is not checked here.
    const float step = planetSize + planetGap;
    const float first = -step * static_cast<float>(planetCount - 1) / 2.0f;
    return { first + step * static_cast<float>(planet), 0.0f, planetSize / 2.0f };
}

std::array<float, 3> BlockUniverse::markerPosition(std::int32_t planet, const Marker& marker)
{
    std::array<float, 3> at = planetCentre(planet);
    if (marker.face < 0 || marker.face >= faceCount)
        return at;
    const float half = planetSize / 2.0f;
    // Offsets from the face's middle, from -60 to 60. The signs in the cases below make u run
    // right and v run up as seen from outside each face. On planet 2, face 0 with u = 1 and v =
    // 0.5 gives (60, -60, 60), the middle of the front face's right edge.
    const float a = (clampUnit(marker.u) - 0.5f) * planetSize;
    const float b = (clampUnit(marker.v) - 0.5f) * planetSize;
    // x runs right, y away from the camera, z up.
    switch (marker.face) {
    case 0:
        return { at[0] + a, at[1] - half, at[2] + b };
    case 1:
        return { at[0] - a, at[1] + half, at[2] + b };
    case 2:
        return { at[0] - half, at[1] - a, at[2] + b };
    case 3:
        return { at[0] + half, at[1] + a, at[2] + b };
    case 4:
        return { at[0] + a, at[1] + b, at[2] + half };
    default:
        return { at[0] + a, at[1] - b, at[2] - half };
    }
}

void BlockUniverse::addPlanets()
{
    for (std::int32_t i = 0; i < planetCount; ++i) {
        const std::array<float, 3> centre = planetCentre(i);
        auto cube = std::make_unique<Box>("", Box::halvesLayout, false, planetSize, planetSize, planetSize, 1, 1, 1);
        // Box corners run from the origin: the cube is moved so its centre is the planet's.
        cube->setPosition(centre[0] - planetSize / 2.0f, centre[1] - planetSize / 2.0f, centre[2] - planetSize / 2.0f);
        cube->setColor(planets[static_cast<std::size_t>(i)].color, 1.0f);
        cube->setName(planets[static_cast<std::size_t>(i)].region);
        // The pointer is noted before release empties the unique_ptr.
        planetCubes[static_cast<std::size_t>(i)] = cube.get();
        addChild(cube.release());
    }
    auto meteor = std::make_unique<Box>("", Box::halvesLayout, false, meteorSize, meteorSize, meteorSize, 1, 1, 1);
    meteor->setPosition(meteorX, meteorY, meteorZ);
    meteor->setColor(meteorColor, 1.0f);
    meteor->setName("meteor_gray");
    addChild(meteor.release());
}

void BlockUniverse::addSun()
{
    auto sun = std::make_unique<Light>(LightKind::directional);
    sun->setColor(255, 244, 224);
    sun->dirX = -0.5f;
    sun->dirY = 0.6f;
    sun->dirZ = -0.6f;
    sun->on = true;
    addLight(sun.release());
}

void BlockUniverse::frameCamera(float screenWidth, float screenHeight)
{
    setSize(screenWidth, screenHeight);
    aimCamera();
}

void BlockUniverse::aimCamera()
{
    Camera* camera = getCamera();
    if (camera == nullptr)
        return;
    camera->setNearDistance(cameraNear);
    camera->setFarDistance(cameraFar);
    // The range is tested here as well, so that the -1 for no choice falls back to the whole row.
    const bool focused = chosen >= 0 && chosen < planetCount;
    const std::array<float, 3> target = focused ? planetCentre(chosen) : std::array<float, 3> { 0.0f, 0.0f, planetSize / 2.0f };
    const float distance = focused ? chosenDistance : cameraDistance;
    camera->setPosition(target[0], target[1] - distance, target[2] + cameraHeight);
    // The direction is the target minus the position, so the view passes exactly through the
    // target. For planet 4 the camera stands at (440, -400, 210) and looks along (0, 400, -150) at
    // (440, 0, 60).
    camera->setDirection(0.0f, distance, -cameraHeight);
}

void BlockUniverse::clearMarkers()
{
    for (Box* marker : markers)
        destroyChild(marker);
    // The entries point to destroyed boxes after the loop and must not outlive this call.
    markers.clear();
}

void BlockUniverse::choosePlanet(std::int32_t campaign, const std::vector<Marker>& places)
{
    // The old markers go before the range check, so an invalid campaign also leaves none behind.
    clearMarkers();
    if (campaign < 0 || campaign >= planetCount) {
        // The number -1 is the regular way to clear the choice; other numbers out of range do the
        // same but are logged.
        if (campaign != -1)
            appendLog("BlockUniverse::choosePlanet - no planet %d", campaign);
        chosen = -1;
        aimCamera();
        return;
    }
    chosen = campaign;
    for (const Marker& place : places) {
        const std::array<float, 3> at = markerPosition(campaign, place);
        auto marker = std::make_unique<Box>("", Box::halvesLayout, false, markerSize, markerSize, markerSize, 1, 1, 1);
        // A box is placed by its corner, so half the size is taken off to centre it on the point.
        // On a face, 6 of its 12 units therefore stick out.
        marker->setPosition(at[0] - markerSize / 2.0f, at[1] - markerSize / 2.0f, at[2] - markerSize / 2.0f);
        marker->setColor(markerColor, 1.0f);
        marker->setName(markerImage);
        markers.push_back(marker.get());
        addChild(marker.release());
    }
    aimCamera();
}
