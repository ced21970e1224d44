// The shadow map's cascade quadrants.
#include "engine/graphics/RenderPassShadowMap.h"

#include <gtest/gtest.h>

// The area holds two offsets, then two extents.
struct QuadrantCase {
    std::int32_t mapSize;
    int cascade;
    std::array<std::int32_t, 4> area;
};

TEST(RenderPassShadowMap, CascadesTakeQuadrantsOfHalfTheMapTruncated)
{
    // The cascades go round the map from the origin. A size of 2049 halves to 1024, so cascade 2
    // starts at 1024, 1024, and a size of 1 leaves empty areas.
    const QuadrantCase cases[] = {
        { 1536, 0, { 0, 0, 768, 768 } },
        { 1536, 1, { 0, 768, 768, 768 } },
        { 1536, 2, { 768, 768, 768, 768 } },
        { 1536, 3, { 768, 0, 768, 768 } },
        { 2049, 2, { 1024, 1024, 1024, 1024 } },
        { 2049, 3, { 1024, 0, 1024, 1024 } },
        { 1, 2, { 0, 0, 0, 0 } },
    };
    for (const QuadrantCase& c : cases)
        EXPECT_EQ(RenderPassShadowMap::quadrant(c.mapSize, c.cascade), c.area) << c.mapSize << " " << c.cascade;
}
