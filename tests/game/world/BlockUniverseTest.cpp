// The campaign universe: five planets in a row, a marker's place on each face of its planet
// (the centre for a face above 5), and the markers of the chosen planet only.
#include "game/world/BlockUniverse.h"

#include "engine/display/Box.h"
#include "engine/display/DisplayObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Distance from a planet's centre to each of its faces. The cube's x is its low edge, so x plus
// this gives the centre.
constexpr float half = BlockUniverse::planetSize / 2.0f;

TEST(BlockUniverseTest, ThePlanetsStandInARowInCampaignOrder)
{
    BlockUniverse universe;
    for (std::int32_t i = 0; i < BlockUniverse::planetCount; ++i) {
        Box* cube = universe.getPlanets()[static_cast<std::size_t>(i)];
        ASSERT_NE(cube, nullptr);
        EXPECT_EQ(cube->getName(), BlockUniverse::planets[static_cast<std::size_t>(i)].region);
        const std::array<float, 3> centre = BlockUniverse::planetCentre(i);
        EXPECT_FLOAT_EQ(cube->x + half, centre[0]) << i;
        // The first planet has no neighbour before it. For the others, centres more than one
        // planetSize apart leave a gap between the cubes.
        if (i > 0) {
            EXPECT_GT(centre[0], BlockUniverse::planetCentre(i - 1)[0] + BlockUniverse::planetSize) << "no overlap";
        }
    }
    EXPECT_FLOAT_EQ(BlockUniverse::planetCentre(2)[0], 0.0f) << "the middle planet in the middle";
}

TEST(BlockUniverseTest, AMarkerSitsOnItsFaceOrAtTheCentre)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::array<float, 3> c = BlockUniverse::planetCentre(1);
    // A face coordinate of 0.75 lies 0.25 of planetSize past the middle, which is this quarter;
    // 0.25 lies as far the other way.
    const float quarter = BlockUniverse::planetSize / 4.0f;
    struct Case {
        BlockUniverse::Marker marker;
        std::array<float, 3> at;
    };
    // Face 1 mirrors x, so 0.75 moves its marker to minus quarter where face 0 has plus quarter. A
    // face number outside 0 to 5, negative ones included, gives the centre whatever the
    // coordinates. Coordinates are held to the range 0 to 1, so 7 lands on the plus edge and -3 on
    // the minus edge, while NaN counts as 0.5.
    const Case cases[] = {
        { { 0, 0.5f, 0.5f }, { c[0], c[1] - half, c[2] } },
        { { 0, 0.75f, 0.25f }, { c[0] + quarter, c[1] - half, c[2] - quarter } },
        { { 1, 0.75f, 0.5f }, { c[0] - quarter, c[1] + half, c[2] } },
        { { 2, 0.5f, 0.5f }, { c[0] - half, c[1], c[2] } },
        { { 3, 0.5f, 0.5f }, { c[0] + half, c[1], c[2] } },
        { { 4, 0.5f, 0.5f }, { c[0], c[1], c[2] + half } },
        { { 5, 0.5f, 0.5f }, { c[0], c[1], c[2] - half } },
        { { 6, 0.1f, 0.9f }, c },
        { { 99, 0.1f, 0.9f }, c },
        { { -1, 0.1f, 0.9f }, c },
        { { 0, 7.0f, -3.0f }, { c[0] + half, c[1] - half, c[2] - half } },
        { { 0, nan, nan }, { c[0], c[1] - half, c[2] } },
    };
    for (const Case& k : cases) {
        // Planet 1 stands off the origin in x, so a result that left out the planet's own centre
        // would fail.
        const std::array<float, 3> at = BlockUniverse::markerPosition(1, k.marker);
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR(at[static_cast<std::size_t>(axis)], k.at[static_cast<std::size_t>(axis)], 0.01f)
                << "face " << k.marker.face << " axis " << axis;
    }
}

TEST(BlockUniverseTest, ChoosingAPlanetShowsItsMarkersAndOnlyThose)
{
    BlockUniverse universe;
    // Face 9 does not exist, yet its marker still counts among the three.
    universe.choosePlanet(3, { { 0, 0.5f, 0.5f }, { 4, 0.2f, 0.8f }, { 9, 0.0f, 0.0f } });
    EXPECT_EQ(universe.getChosenPlanet(), 3);
    ASSERT_EQ(universe.getMarkers().size(), 3u);
    for (Box* marker : universe.getMarkers())
        EXPECT_EQ(marker->getName(), BlockUniverse::markerImage);
    universe.choosePlanet(0, { { 2, 0.5f, 0.5f } });
    EXPECT_EQ(universe.getMarkers().size(), 1u) << "the other planet's markers are gone";
    // Valid indices end at 4. Index 5 resets the choice to -1 and drops the marker passed with it.
    universe.choosePlanet(5, { { 0, 0.5f, 0.5f } });
    EXPECT_EQ(universe.getChosenPlanet(), -1) << "no such planet: the whole row";
    EXPECT_TRUE(universe.getMarkers().empty());
    Object::runPendingDeletions();
}

} // namespace
