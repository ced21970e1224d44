// TerrainPath: the route of one computer-moved character over the exposed block faces - a
// best-first search over the walk graph with synchronised step costs, an expansion cap and a
// fallback to the nearest face reached - turned into points the character advances along,
// and the process-wide reservation grid through which paths claim the cells they end in, so
// that units sent to one place spread over the cells around it.
//
// Search. The open list keeps the lowest f first and, among equal f, the face inserted last;
// it is a binary heap keyed by f and a descending insertion count over the search records of
// the fixed pool, so no search allocates and no order depends on an address. Stamps (open and
// closed) come from the unique-id counter, two per search; every reset takes a fresh path id
// from it too. A search that would need more records than the pool holds ends as if its cap
// were reached.
//
// Determinism. Everything here runs inside the lockstep turn: neighbours are expanded in link
// slot order, one synchronised draw is made per neighbour costed while randomiseCosts is set
// and one when a swim dip pause starts. Targets, wanted faces and flags come from peers'
// orders: a target outside the grid fails the path. Game thread only.
#pragma once

#include "engine/core/Object.h"

#include <array>
#include <cstdint>
#include <vector>

class Block;
class BlockFace;
class ITerrainCharacter;
class Terrain;

class TerrainPath : public Object {
public:
    static constexpr std::int32_t defaultIterationCap = 6000;
    static constexpr float defaultSwimDepth = 17.5f;
    static constexpr float defaultClimbOffset = 24.0f;
    static constexpr std::size_t reservedPoints = 128;
    static constexpr std::size_t pointGrowth = 10;
    // Flag bit 0 of findPath: end next to the target block instead of on it.
    static constexpr std::int32_t endBesideTarget = 1;
    // Modes of addPoint beyond the movement modes.
    static constexpr std::int32_t pointModeKeepHeight = 3;
    static constexpr std::int32_t pointModeFollowNext = 4;

    struct Point {
        std::array<float, 3> cell { -1.0f, -1.0f, -1.0f };
        std::array<float, 3> position { 0.0f, 0.0f, 0.0f };
        std::int32_t blockId = -1;
        std::uint8_t faceIndex = 0;
        std::int32_t addOnType = -1;
        float cumulative = 0.0f;
        float length = 0.0f;
    };

    // What a path serves: the match's characters, or a preview (a unit shown in a menu, a panel or
    // the pause window's cards, made without a terrain), which plans nothing and is no part of
    // the match, so it stays out of the live paths the state hash reads.
    enum class Use : std::uint8_t { simulation, preview };

    // Builds the reservation grid for the terrain when none exists.
    explicit TerrainPath(Terrain* terrain = nullptr, Use use = Use::simulation);
    ~TerrainPath() override;

    // Searches a route from the owner's face to the target cell: fills the points, or sets
    // failed. Flags bit 0 ends the route next to the target block.
    virtual void findPath(
        ITerrainCharacter* owner, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t wantedFace,
        std::int32_t flags);
    // Turns the chain of parents ending at the goal face into points.
    virtual void buildFromGoal(BlockFace* goal);
    virtual void addFaceChain(BlockFace* goal);
    virtual void addPoint(BlockFace* face, std::int32_t mode, BlockFace* nextFace);
    // The point a character walks to on the face, and its cell.
    virtual std::array<float, 3> getFacePoint(const BlockFace* face) const;
    virtual std::array<float, 3> getFaceCell(const BlockFace* face) const;
    virtual bool containsCell(std::int32_t x, std::int32_t y, std::int32_t z) const;
    virtual bool isNearCell(std::int32_t x, std::int32_t y, std::int32_t z) const;
    virtual void reset();
    virtual void resetProgress();
    virtual void advance(float distance);
    // True when the path now ends at its next point.
    virtual bool endAtNextPoint(std::int32_t wantedFace);
    virtual std::array<float, 3> getCurrentPosition() const;
    virtual std::array<float, 3> getFirstPoint() const;
    virtual std::array<float, 3> getLastPoint() const;
    virtual Block* getTargetBlock() const;
    virtual float distanceToNextPoint() const;
    virtual float distanceFromPreviousPoint() const;
    virtual float distanceToEnd() const;
    virtual void releaseClaim();

    const std::vector<Point>& getPoints() const { return points; }
    std::int32_t getPointCount() const { return static_cast<std::int32_t>(points.size()); }
    std::int32_t getPathId() const { return pathId; }
    std::int32_t getCurrentIndex() const { return currentIndex; }
    float getFraction() const { return fraction; }
    float getTravelled() const { return travelled; }
    float getTotalLength() const { return totalLength; }
    std::array<float, 3> getClaimedCell() const { return claimedCell; }
    bool isFailed() const { return failed != 0; }
    bool isFinished() const { return finished != 0; }
    bool isPartial() const { return partial != 0; }
    // The search's expansions of the last findPath (for tests and benchmarks).
    std::int32_t getLastExpansions() const { return lastExpansions; }

    // ---- fields, in the system's order ----
    BlockFace* openHead = nullptr;
    BlockFace* previousFaceAdded = nullptr;
    BlockFace* goalFace = nullptr;
    float fraction = 0.0f;
    std::int32_t swimDipCount = 0;
    std::int32_t swimDipPause = 0;
    std::array<float, 3> claimedCell { -1.0f, -1.0f, -1.0f };
    std::int32_t movementMode = 0;
    std::uint8_t claimsCells = 1;
    std::uint8_t approachNotFromAbove = 0;
    std::uint8_t partialAllowed = 1;
    std::int32_t swimDipInterval = 0;
    float swimDepth = defaultSwimDepth;
    float climbOffset = defaultClimbOffset;
    std::int32_t iterationCap = defaultIterationCap;
    std::array<float, 2> lastCosts { -1.0f, -1.0f };
    std::int32_t pathId = 0;
    std::int32_t currentIndex = 0;
    float travelled = 0.0f;
    float totalLength = 0.0f;
    std::uint8_t failed = 0;
    std::uint8_t finished = 0;
    std::uint8_t partial = 0;
    std::uint8_t smooth = 0;
    std::uint8_t randomiseCosts = 1;
    std::array<float, 3> startPosition { -1.0f, -1.0f, -1.0f };
    std::array<float, 3> targetCentre { -1.0f, -1.0f, -1.0f };
    std::array<float, 3> endPoint { -1.0f, -1.0f, -1.0f };
    std::array<float, 3> targetCell { -1.0f, -1.0f, -1.0f };
    std::array<float, 3> endCell { -1.0f, -1.0f, -1.0f };

protected:
    // Appends a point, growing the list by ten when it is full.
    Point& appendPoint();
    // Segment lengths and cumulative distances from the world positions.
    void computeLengths();
    // The search from step 5 on; the goal face, or none when the path failed.
    BlockFace* search(ITerrainCharacter* owner, BlockFace* start, Block* targetBlock, std::int32_t wantedFace,
        std::int32_t flags);

    std::vector<Point> points;
    std::int32_t openStamp = 0;
    std::int32_t closedStamp = 0;
    std::int32_t claimGeneration = -1;
    std::int32_t lastExpansions = 0;
    friend bool claimPathCell(std::int32_t x, std::int32_t y, std::int32_t z, TerrainPath* path);
    friend void releasePathCell(std::int32_t x, std::int32_t y, std::int32_t z, TerrainPath* path);
};

// ---- the reservation grid ----
// Drops the old grid and, for a terrain, builds an all-clear one of its size bound to it.
void buildPathReservationGrid(Terrain* terrain);
// The terrain the grid is bound to, or none.
Terrain* pathReservationTerrain();
// True when the cell's bit was clear (or already is the path's own claim): sets it, records
// it as the path's claim and releases the path's previous claim. Refused outside the grid or
// without one.
bool claimPathCell(std::int32_t x, std::int32_t y, std::int32_t z, TerrainPath* path);
// Clears the bit (inside the grid); forgets the claim when it was the path's.
void releasePathCell(std::int32_t x, std::int32_t y, std::int32_t z, TerrainPath* path);
// True when the grid exists, the cell is inside, its bit is set and it is not the path's own.
bool isPathCellBlocked(std::int32_t x, std::int32_t y, std::int32_t z, const TerrainPath* path);
// The grid's bits in x, y, z order (empty without a grid).
const std::vector<std::uint8_t>& pathReservationBits();
// The live paths of the simulation (no preview's) in the order they were made.
const std::vector<TerrainPath*>& livePaths();
// No grid. For the world reset.
void resetPathReservationGrid();
