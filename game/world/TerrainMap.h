// TerrainMap: the generated plan of one battlefield - a grid of column heights made from a map
// type and a seed, and two lists of column spots, one for mineral cubes and one for trees.
//
// Everything a map produces follows from (type, seed, width, depth) and its own generator, a
// plain multiply-with-carry generator private to the map. The only draw of a shared generator
// is the seed itself when none is given (generator B). `generate` reseeds the own generator,
// so what the constructor drew does not change the heights. `getTreeKind` advances the own
// generator once per call with a block: the order of those calls decides the trees.
//
// Arithmetic. Heights are 32-bit floats; the noise lattice is computed in unsigned 32 bits
// (its wrap-around is part of the result); every float-to-int conversion saturates, so no
// height, seed or noise input is undefined behaviour.
//
// Threads: the game thread only.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/RandomGenerator.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Block;
class Terrain;

// Climate codes of the map types.
namespace MapClimate {
inline constexpr std::int32_t temperate = 21;
inline constexpr std::int32_t snowy = 22;
inline constexpr std::int32_t tropical = 23;
} // namespace MapClimate

class TerrainMap : public Object {
public:
    // The map types that have a meaning; anything above takes the default parameters.
    static constexpr std::int32_t lastMeaningfulType = 19;
    static constexpr std::int32_t airCode = -1;
    static constexpr std::int32_t noTree = -1;
    // The largest seed the game draws, and the largest the map keeps exactly as a float.
    static constexpr std::int32_t maxDrawnSeed = 100000;
    static constexpr std::int32_t maxExactSeed = 16777216;

    TerrainMap(std::int32_t type, std::int32_t seed);

    // Fills the heights and both spot lists; a second call (or sizes below 1) does nothing.
    virtual void generate(std::int32_t width, std::int32_t depth);
    // heights[x][z]; 0 outside the map.
    virtual float getHeight(std::int32_t x, std::int32_t z) const;
    // The block code that belongs at level y of column (x, z) of height h, or -1 (air).
    virtual std::int32_t getBlockType(std::int32_t x, std::int32_t y, std::int32_t z, float h) const;
    // The factory's block of getBlockType (team 0, player -1) tinted by the map type; none for air.
    virtual Block* createBlockAt(Terrain* terrain, std::int32_t x, std::int32_t y, std::int32_t z, float h) const;
    // The tree kind (0, 1, 2 or 6) that grows on the surface block of a column of height h,
    // or -1; one draw of the own generator whenever a block is given.
    virtual std::int32_t getTreeKind(const Block* block, float h);
    // The own generator's next float, in [0, 1).
    virtual float nextRandom();
    // (int(v x 85279 + 10000) mod 100) x 0.01, truncated toward zero, saturating.
    virtual float positionHash(float v) const;
    // Cosine-interpolated lattice noise, about [-1, 1].
    virtual float smoothNoise(float x, float y) const;
    // One talus pass over the heights.
    virtual void erode(float talus);

    std::int32_t getType() const { return type; }
    float getSeed() const { return seed; }
    std::int32_t getWidth() const { return width; }
    std::int32_t getDepth() const { return depth; }
    const RandomGenerator& getGenerator() const { return generator; }
    const std::vector<std::vector<float>>& getHeights() const { return heights; }

    // ---- fields, in the system's order ----
    std::vector<std::vector<float>> heights;
    std::int32_t climate = MapClimate::temperate;
    std::int32_t octaves = 4;
    float persistence = 0.1f;
    float noiseScale = 35.0f;
    float maxHeight = 10.0f;
    float minHeight = -2.0f;
    float highest = -1000.0f;
    float lowest = 1000.0f;
    std::int32_t surfaceDepth = 3;
    std::int32_t playerFactor = 1;
    std::string rareResourceKey;
    std::vector<std::array<float, 2>> resourceSpots;
    std::vector<std::array<float, 2>> treeSpots;

private:
    void applyTypeParameters();
    void shapeHeight(float& h) const;
    void postProcess();
    void carveCanals();
    void addSquareSpots();
    void addLongSpots();
    void addSpot(std::vector<std::array<float, 2>>& list, std::int32_t x, std::int32_t z);
    void noteExtremes(float h);
    void tint(Block& block, std::int32_t x, std::int32_t y, std::int32_t z, float h) const;

protected:
    RandomGenerator generator;

private:
    float seed = 0.0f;
    std::int32_t type = 0;
    std::int32_t width = 0;
    std::int32_t depth = 0;
};

// The map type's name: "Random Location" for a negative type, "Terrain" above 15.
std::string getTerrainTypeName(std::int32_t type);
// "rare_white", "rare_blue" or "rare_green" ("rare_green" outside 0..17).
std::string getTerrainTypeRarityFrame(std::int32_t type);
// The ambient sound of the type ("ambient_breeze1.caf" outside 0..17).
std::string getTerrainTypeAmbientSound(std::int32_t type);
