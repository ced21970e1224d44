// BlockStructure: a group of blocks acting as one object (barracks, trees, restored
// structures), with hit points of its own through the health mixin. It owns the membership of
// its blocks, the owner and team it gives them and a kind code, and decides what becomes of the
// group when a member is destroyed or leaves: the whole structure dies, the group falls apart
// into free blocks, or it splits into its face-connected parts.
//
// Lifetime. A structure is made with `new` (or `createBlockStructure`) and ends with a deferred
// destroy: when it dies, releases its blocks, is thrown away with them, or loses its last
// member. Members are held weakly: a destroyed member stays listed (until it is deleted) and a
// deleted one reads null and is skipped.
//
// Determinism. Members are walked in the order they joined; the split marks come from the
// process-wide unique-id counter and are only compared for equality. Game thread only.
#pragma once

#include "engine/core/EventDispatcher.h"
#include "engine/core/WeakReference.h"
#include "game/data/Destructable.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Block;
class Terrain;

// Structure kind codes.
namespace StructureKind {
inline constexpr std::int32_t plain = 0;
inline constexpr std::int32_t barracks = 1;
inline constexpr std::int32_t tree = 2;
inline constexpr std::int32_t restored = 3;
} // namespace StructureKind

class BlockStructure : public Destructable<EventDispatcher> {
public:
    // The structure's object tag.
    static constexpr std::int32_t structureTag = 4;
    // A released or split block never gets less than this share of the structure's hp.
    static constexpr float minimumShare = 1.0f;

    // An empty structure of (x, y, z) cells; the id comes from the serial counter when a
    // terrain is given, else it is -1.
    BlockStructure(Terrain* owner, std::int32_t sizeX, std::int32_t sizeY, std::int32_t sizeZ);
    ~BlockStructure() override;

    // Lets every block go free with an equal share of the hp (with shared hit points), empties
    // the list and destroys the structure (deferred).
    virtual void releaseBlocks();
    // Takes every block out of the terrain and queues it for deletion, then destroys the
    // structure (deferred). For a structure the terrain refused to place.
    virtual void destroyWithBlocks();
    // The structure and every member take the team and player.
    virtual void setOwner(std::int32_t newTeam, std::int32_t newPlayer);
    virtual void setTeam(std::int32_t newTeam);
    // addBlock, then gives a block without a cell the cell (x, y, z) relative to the anchor.
    virtual Block* addBlockAt(Block* block, std::int32_t cx, std::int32_t cy, std::int32_t cz);
    // Joins a block that belongs to no structure; with shared hit points its hp and maxHp are
    // added to the structure's. Returns the block.
    virtual Block* addBlock(Block* block);
    // A member leaving: with shared hit points the whole group is released; otherwise the block
    // goes, the last one leaving destroys the structure, and with fallsAsOne the rest is split
    // into its connected parts.
    virtual void removeBlock(Block* block);
    // The entries of the list (destroyed members not yet deleted included).
    virtual std::int32_t getBlockCount() const { return static_cast<std::int32_t>(members.size()); }
    virtual std::array<float, 3> getGridAnchor() const { return gridAnchor; }
    // The anchor cell's corner in world units.
    virtual std::array<float, 3> getAnchorPosition() const;
    // Moves every member by the cell offset, first to last.
    virtual void moveBlocksBy(std::int32_t dx, std::int32_t dy, std::int32_t dz);
    // Breaks the structure into its face-connected parts: each part found but the last moves
    // to a new structure of the same kind; the last stays here.
    virtual void splitDisconnected();
    // Dies once: every member is let go, then destroyed; the structure is destroyed (deferred).
    void die() override;

    bool isAlive() const { return dead == 0; }
    // The members still in existence, in the order they joined.
    std::vector<Block*> getBlocks() const;

    // Weak: a deleted member reads null.
    std::vector<WeakPointer<Block>> members;
    Terrain* terrain = nullptr;
    std::int32_t structureId = -1;
    std::int32_t kind = StructureKind::plain;
    std::int32_t team = 0;
    std::int32_t player = -1;
    std::array<float, 3> gridAnchor { 0.0f, 0.0f, 0.0f };
    std::array<float, 3> size { 0.0f, 0.0f, 0.0f };
    std::uint8_t falling = 0;
    std::uint8_t fallsAsOne = 1;
    std::uint8_t sharedHitPoints = 1;

private:
    // Takes the block out of the list (the entry and any null entries of deleted blocks stay
    // where they are otherwise).
    void eraseMember(const Block* block);
};

// An empty structure of the kind: kinds 0 and 3 a plain structure of that kind; none for the
// barracks (kind 1) and for any other code; kind 2 an empty tree of variant -1.
std::unique_ptr<BlockStructure> createBlockStructure(Terrain* terrain, std::int32_t kind);
