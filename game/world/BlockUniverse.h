// BlockUniverse: the main menu's 3D layer, the universe the campaigns are chosen in - the five
// campaigns' planets as block cubes, a meteor, and the chosen campaign's mission markers.
#pragma once

#include "engine/display/Layer3D.h"

#include <array>
#include <cstdint>
#include <vector>

class Box;

// The planets stand in a row in campaign (race) order; each is a cube with its planet's
// colour, the region of the menu atlas named beside it being the planet's picture. The
// camera looks at the row from the front and turns to a chosen planet. A marker sits on a
// planet's face (0 front, 1 back, 2 left, 3 right, 4 top, 5 bottom) at (u, v) from 0 to 1
// across the face; a face above 5 puts it at the planet's centre.
class BlockUniverse : public Layer3D {
public:
    static constexpr std::int32_t planetCount = 5;
    static constexpr float worldUnitsPerBlock = 100.0f;
    static constexpr float planetSize = 1.2f * worldUnitsPerBlock;
    static constexpr float planetGap = 1.0f * worldUnitsPerBlock;
    static constexpr float meteorSize = 0.3f * worldUnitsPerBlock;
    static constexpr float markerSize = 0.12f * worldUnitsPerBlock;
    static constexpr std::int32_t markerColor = 0xFF3030;
    static constexpr std::int32_t meteorColor = 0x8A8A8A;
    static constexpr std::int32_t faceCount = 6;
    static constexpr const char* markerImage = "world_map_location_target";

    struct Planet {
        const char* region;
        std::int32_t color;
    };
    static constexpr std::array<Planet, planetCount> planets { {
        { "planet_human", 0x3C8C5A },
        { "planet_goblock", 0xC07A3A },
        { "planet_zomblock", 0x7A9A30 },
        { "planet_viravadi", 0x9A5CC8 },
        { "planet_blockoid", 0x4A78D0 },
    } };

    // A mission's place on its campaign's planet.
    struct Marker {
        std::int32_t face = 0;
        float u = 0.5f;
        float v = 0.5f;
    };

    BlockUniverse();
    ~BlockUniverse() override;

    // Places the camera for a screen of the layer's size; called when the screen is known.
    void frameCamera(float screenWidth, float screenHeight);
    // Turns the camera to the planet of the campaign (0-4) and shows its markers; another
    // number looks at the whole row and shows none.
    void choosePlanet(std::int32_t campaign, const std::vector<Marker>& markers);
    std::int32_t getChosenPlanet() const { return chosen; }

    // The centre of a planet (0-4) in the layer's space.
    static std::array<float, 3> planetCentre(std::int32_t planet);
    // Where a marker stands on a planet: on the face's surface, or at the centre.
    static std::array<float, 3> markerPosition(std::int32_t planet, const Marker& marker);
    const std::vector<Box*>& getMarkers() const { return markers; }
    const std::array<Box*, planetCount>& getPlanets() const { return planetCubes; }

private:
    void addPlanets();
    void addSun();
    void clearMarkers();
    void aimCamera();

    std::array<Box*, planetCount> planetCubes {};
    std::vector<Box*> markers;
    std::int32_t chosen = -1;
};
