// BlockFace: one side of a block - its colour, tile, strength, movement costs, shade and
// light. Drawing it as a quad, its walk links and its add-on come with the terrain shape,
// the walk graph and the face add-ons.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class Block;
class BlockFace;

// ---- Walk links and path-search records (filled by the block faces work) ----
// One record of the path search: cost so far, estimate (f), the face it was reached from,
// and the search's own bookkeeping (its place in the open list and its insertion count).
struct PathNode {
    static constexpr float unreached = 1e8f;
    float total = 0.0f;
    float g = unreached;
    float f = unreached;
    BlockFace* parent = nullptr;
    std::int32_t openSlot = -1;
    std::uint32_t inserted = 0;
};
inline constexpr std::size_t pathNodePoolSize = 10000;
// The process-wide pool of search records, made on first use.
std::vector<PathNode>& pathNodePool();

// Face indexes.
namespace FaceIndex {
inline constexpr std::int32_t top = 0;
inline constexpr std::int32_t bottom = 1;
inline constexpr std::int32_t minusX = 2;
inline constexpr std::int32_t plusX = 3;
inline constexpr std::int32_t minusZ = 4;
inline constexpr std::int32_t plusZ = 5;
inline constexpr std::int32_t count = 6;
} // namespace FaceIndex

class BlockFace {
public:
    static constexpr std::uint8_t defaultStrength = 255;
    static constexpr std::int8_t sideMoveCostPercent = 50;
    static constexpr std::uint8_t fullCornerLight = 255;

    // The block's colour at creation; faces are made by the block only.
    BlockFace(Block* owner, std::int32_t faceIndex);

    // The strength neighbours compare with their weight.
    std::uint8_t getStrength() const { return strength; }
    float getMoveCostFactor() const { return 1.0f + static_cast<float>(moveCostPercent) / 100.0f; }
    float getSpeedFactor() const { return 1.0f + static_cast<float>(speedPercent) / 100.0f; }
    bool isClimbable() const { return climbable != 0; }
    void setColour(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    void setShaded(float level) { shaded = level > 0.0f ? 1 : 0; }
    void setLight(float level) { light = level; }
    // Whether the face has a quad in its shape's buffers.
    bool isDrawn() const { return quadIndex >= 0; }

    Block* block = nullptr;
    std::int32_t searchStamp = -1;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t index = 0;
    std::uint8_t tile = 0;
    std::uint8_t strength = defaultStrength;
    std::uint8_t covered = 0;
    std::uint8_t climbable = 0;
    std::int8_t moveCostPercent = 0;
    std::int8_t speedPercent = 0;
    std::uint8_t shaded = 0;
    std::array<std::uint8_t, 4> cornerLight { fullCornerLight, fullCornerLight, fullCornerLight, fullCornerLight };
    std::int32_t quadIndex = -1;
    float light = 0.0f;

    // ---- Walk links and path-search records (filled by the block faces work) ----
    static constexpr std::int32_t linkSlots = 4;
    // Puts the other face into the first free slot (both ways with `both`); nothing when
    // either face is covered, it is already linked or every slot is taken.
    void link(BlockFace* other, bool both);
    void unlink(BlockFace* other, bool both);
    void unlinkAll();
    bool isLinkedTo(const BlockFace* other) const;
    BlockFace* getLink(std::int32_t slot) const { return links[static_cast<std::size_t>(slot)]; }
    // The face centre moved 0.0001 into the block; zero without a block.
    std::array<float, 3> getAnchorPoint() const;

    std::array<BlockFace*, linkSlots> links {};
    PathNode* pathNode = nullptr;
};
