// BlockFace: one side of a block - its colour, tile, strength, movement costs, shade and
// light, the quad that draws it in its block's terrain shape, its walk links to the faces a
// character can step to, its optional add-on, and its record in the path-search pool.
//
// Walk links live in four slots, filled in the order the links are made; the path search
// expands a face's neighbours in slot order, so the order links are made in is part of the
// simulation. Covered flags, strengths and links are simulated state; vertex colours, corner
// light and texture coordinates are presentation.
//
// Threads: the game thread only.
#pragma once

#include "engine/core/Triangle.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Block;
class BlockFace;
class BlockFaceAddOn;
class ITerrainCharacter;
class TerrainShape;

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

// ---- Path-search records ----
// One record of the path search's pool: the search keeps its costs and its open list here.
// costSoFar is the search's g, estimate its f (g plus the remaining estimate).
struct PathNode {
    static constexpr float unreached = 1e8f;
    float total = 0.0f;
    float costSoFar = unreached;
    float estimate = unreached;
    BlockFace* parent = nullptr;
    BlockFace* next = nullptr;
    BlockFace* previous = nullptr;
};
inline constexpr std::size_t pathNodePoolSize = 10000;
// The pool of 10000 records, made on first use. Every face starts on record 0; a search hands
// out the others in order.
std::vector<PathNode>& pathNodePool();
// Every record back to its start values. For the world reset.
void resetPathNodePool();

class BlockFace {
public:
    static constexpr std::uint8_t defaultStrength = 255;
    static constexpr std::int8_t sideMoveCostPercent = 50;
    static constexpr std::uint8_t fullCornerLight = 255;
    static constexpr std::int32_t linkSlots = 4;
    // Brightness of an unshaded and of a shaded face before its side's shade.
    static constexpr float fullBase = 1.0f;
    static constexpr float shadedBase = 0.8f;
    // How far anchor points sit inside the block.
    static constexpr float anchorInset = 0.0001f;
    // The block texture atlas: 8 x 8 tiles, each inset so neighbours do not bleed in.
    static constexpr std::int32_t atlasTilesPerRow = 8;
    static constexpr float atlasTileSize = 0.125f;
    static constexpr float atlasTileInset = 0.00075f;
    // Brightness each side loses: top, bottom, -x, +x, -z, +z.
    static constexpr std::array<float, FaceIndex::count> sideShade { 0.1f, 0.25f, 0.25f, 0.15f, 0.0f, 0.5f };

    // The block's colour at creation; faces are made by the block only.
    BlockFace(Block* owner, std::int32_t faceIndex);
    ~BlockFace();
    BlockFace(BlockFace&&) noexcept;
    BlockFace& operator=(BlockFace&&) noexcept;
    BlockFace(const BlockFace&) = delete;
    BlockFace& operator=(const BlockFace&) = delete;

    // ---- Values, from the add-on while there is one ----
    std::uint8_t getStrength() const;
    float getMoveCostFactor() const;
    float getSpeedFactor() const;
    bool isClimbable() const;
    // Whether characters may stand on the face: strength above 0 and not covered.
    bool isAttachable() const { return getStrength() > 0 && covered == 0; }

    // ---- Geometry ----
    // The point characters and icons attach to, just inside the block; (0, 0, 0) without one.
    std::array<float, 3> getAnchorPoint() const;
    // One of the face's two triangles (second: the other one) in world coordinates.
    Triangle getTriangle(bool second) const;

    // ---- Add-on ----
    // The add-on of the type, or none (the face has one already, no kind makes it, or it
    // refuses the face).
    BlockFaceAddOn* attachAddOn(std::int32_t type, std::int32_t team, std::int32_t player);
    void detachAddOn();
    BlockFaceAddOn* getAddOn() const { return addOn.get(); }
    // The add-on's type, -1 without one.
    std::int32_t getAddOnType() const;

    // ---- Covering and walk links ----
    // Becoming covered drops every link and the add-on.
    void setCovered(bool flag);
    bool isCovered() const { return covered != 0; }
    // Puts `other` into the first free slot (both: and this face into other's); refused when
    // either face is covered, when it is there already or all slots are taken.
    void link(BlockFace* other, bool both);
    void unlink(BlockFace* other, bool both);
    void unlinkAll();
    bool isLinkedTo(const BlockFace* other) const;
    // The face in a slot, or none (also for a slot outside 0-3).
    BlockFace* getLink(std::int32_t slot) const;

    // ---- Characters ----
    void onCharacterEnter(ITerrainCharacter* character);
    void onCharacterLeave(ITerrainCharacter* character);

    // ---- Material ----
    // The impact sound's file name, its variant drawn from the cosmetic generator.
    std::string getImpactSoundName() const;
    // The colour camouflaged units take on the face, 0xRRGGBB.
    std::uint32_t getMaterialColor() const;

    // ---- Drawing ----
    // Whether the face has a quad in its shape's buffers.
    bool isDrawn() const { return quadIndex >= 0; }
    void buildQuad();
    void clearQuad();
    void moveBy(float dx, float dy, float dz);
    void setColour(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    void setShaded(float level);
    void setLight(float level);
    // The brightness buildQuad gives the face: 0 for a disabled block.
    float brightness() const;

    // ---- fields, in the system's order ----
    Block* block = nullptr;
    std::unique_ptr<BlockFaceAddOn> addOn;
    std::int32_t searchStamp = -1;
    PathNode* pathNode = nullptr;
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
    // The walk links, made on the first link.
    std::unique_ptr<std::array<BlockFace*, linkSlots>> links;

private:
    // The shape that draws the block's faces, or none.
    TerrainShape* drawingShape() const;
    // The face colour at brightness d, each channel truncated.
    std::array<std::int32_t, 3> litColour(float d) const;
    // A corner's vertex colour: the lit colour times the corner's light.
    std::array<std::uint8_t, 3> cornerColour(const std::array<std::int32_t, 3>& lit, std::size_t corner) const;
    void writeColours();
    void writeLight();
};
