// SeededTerrainBuilder: a small natural terrain from a seed - every column filled from level 0
// up to a height of 1 to 4 - laid out at build stage 2 and made live, then its faces, walk
// links and corner shading computed cell by cell. It serves the world
// preview and the tests, until terrain generation from maps exists.
//
// The heights come from a generator of its own (unsigned 32-bit arithmetic), so building
// draws neither generator A nor generator B; the colours of the blocks do draw generator A.
#pragma once

#include <cstdint>
#include <memory>

class Terrain;

class SeededTerrainBuilder {
public:
    static constexpr std::int32_t minColumnHeight = 1;
    static constexpr std::int32_t maxColumnHeight = 4;
    // Dirt below, grass on top.
    static constexpr std::int32_t fillType = 39;
    static constexpr std::int32_t topType = 37;

    explicit SeededTerrainBuilder(std::uint32_t seed);

    // The next value of the builder's own generator.
    std::uint32_t next();
    // The column height for the next column (1 to 4, capped by the grid's height).
    std::int32_t nextColumnHeight(std::int32_t gridHeight);
    // A live terrain of the size, each column filled from level 0; none for a size the
    // terrain refuses.
    std::unique_ptr<Terrain> build(std::int32_t width, std::int32_t height, std::int32_t depth);

private:
    std::uint32_t state;
};
