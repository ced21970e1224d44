// Terrain: the battle world - a three-dimensional grid of 50-unit cells, each empty or holding
// one block - with the indexes other parts walk (active, falling, by team, by kind, chunks,
// characters, pick-ups, destructables per team), its placement and removal of blocks, the
// events it raises once live, and the playable area.
//
// Grid. Cells are addressed (x, y, z), y up, each from 0 to its size - 1 (at most 255: cells
// are stored as bytes in cell records and saved games). Storage is nested x outermost, z
// innermost, and every walk over the grid runs x, then y, then z. Chunks of 10 x 10 x 10
// cells are made in cx, cy, cz order and hold the blocks whose faces they draw.
//
// Build stages. A terrain is built once: stage 2 while the natural terrain is laid out, 1
// while trees, deposits or a saved game's entries are added, 0 when it is live. Until it is
// live, placement and removal skip the attachment and site checks, events, and the face,
// shade, light, liquid and support bookkeeping.
//
// Block states. A block is in exactly one of: a cell (and, unless it is a natural terrain
// block, in the indexes by team and by kind; when active, in the active list; in its chunk's
// list), falling (in the falling list, out of the grid), or removed (flagged and queued for
// deletion at the end of the turn). A shared interior block stands in many cells and is in
// no list.
//
// Dynamics. Faces, column shade, light, liquids, power and support are computed by the world
// dynamics; their steps here are declared calls that do nothing yet.
//
// Determinism. Every list is kept and walked in insertion order, maps in key order; no
// decision depends on an address. The playable-area tween advances once per executed turn
// (`advancePlayableArea`), never with drawn frames, because it decides which blocks are
// disabled. Threads: the game thread only.
#pragma once

#include "game/world/TerrainShape.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Block;
class BlockFace;
class BlockFaceAddOn;
class BlockStructure;
class IDestructable;
class ITerrainCharacter;
class ITerrainPickup;
class Light;

// Events raised on the terrain, with the integer keys "blockId", "x", "y", "z".
namespace TerrainEvent {
inline constexpr std::int32_t blockPlaced = 7283;
inline constexpr std::int32_t blockRemoved = 7284;
inline constexpr std::int32_t changed = 7285;
} // namespace TerrainEvent

// The search node of the process-wide pool shared by the light search and the support check.
struct TerrainSearchNode {
    static constexpr std::int32_t unreached = 99999999;
    std::int32_t distance = unreached;
    std::int32_t value = unreached;
    TerrainSearchNode* next = nullptr;
    TerrainSearchNode* previous = nullptr;
    TerrainSearchNode* chain = nullptr;
};
inline constexpr std::size_t terrainCellPoolSize = 5000;
// The pool: 5000 nodes, made on first use; searches take nodes in order from the first.
std::vector<TerrainSearchNode>& terrainCellPool();
// Every node back to its start values. For the world reset.
void resetTerrainCellPool();

// Per-cell light and search data.
struct TerrainCellRecord {
    std::uint8_t x = 0;
    std::uint8_t y = 0;
    std::uint8_t z = 0;
    float light = 0.0f;
    std::int32_t searchStamp = 0;
    TerrainSearchNode* searchNode = nullptr;
};

class Terrain : public TerrainShape {
public:
    static constexpr float cellSize = 50.0f;
    static constexpr float inverseCellSizeDefault = 0.02f;
    static constexpr std::int32_t chunkSize = 10;
    // Cells are stored as bytes: no axis may reach this.
    static constexpr std::int32_t maxGridSize = 255;
    static constexpr std::int32_t buildStageNatural = 2;
    static constexpr std::int32_t buildStageAdditions = 1;
    static constexpr std::int32_t buildStageLive = 0;
    static constexpr std::int32_t levelLightCount = 15;
    static constexpr float defaultViewDistance = 3600.0f;
    static constexpr float defaultGravityPerStep = -1.5f;
    static constexpr float dampingBase = 0.97f;
    // Seconds per cell of the largest change of an automatic playable-area tween.
    static constexpr float playableSecondsPerCell = 0.034f;
    static constexpr float automaticSeconds = -1.0f;
    static constexpr std::array<float, 3> mainLightDirection { 0.5f, 1.0f, -1.0f };

    // Sizes above 0 on every axis create the grid at once.
    Terrain(std::int32_t width, std::int32_t height, std::int32_t depth);
    ~Terrain() override;
    Terrain(const Terrain&) = delete;
    Terrain& operator=(const Terrain&) = delete;

    // ---- Grid and build ----
    // Only the first call with sizes of 1 to 255 on every axis has an effect; a size above
    // 255 is refused with a logged error.
    virtual void createGrid(std::int32_t width, std::int32_t height, std::int32_t depth);
    bool hasGrid() const { return !cells.empty(); }
    virtual bool isBuilt() const { return buildStage == buildStageLive; }
    std::int32_t getBuildStage() const { return buildStage; }
    // Moves the build on (2 -> 1 -> 0); a live terrain is never built again.
    void setBuildStage(std::int32_t stage);
    // Recomputes the power network (with power).
    virtual void refreshPower() { }

    // ---- Playable area ----
    // Clamps the area into the grid and tweens to it over the seconds (-1: 0.034 s per cell
    // of the largest change; 0: at once).
    virtual void setPlayableArea(
        std::int32_t minX, std::int32_t maxX, std::int32_t minZ, std::int32_t maxZ, float seconds);
    // When live: every block in a cell is disabled outside the area, enabled inside.
    virtual void applyPlayableArea();
    virtual bool isInPlayableArea(std::int32_t x, std::int32_t z) const;
    // One executed turn of the playable-area tween; its last turn applies the area.
    void advancePlayableArea();
    bool isPlayableAreaTweening() const { return tweenTurns > 0; }
    std::array<float, 4> getPlayableArea() const { return { playableMinX, playableMaxX, playableMinZ, playableMaxZ }; }

    // ---- Placement and removal ----
    virtual Block* replaceBlock(Block* block, std::int32_t typeCode);
    virtual Block* replaceCellWithType(std::int32_t typeCode, std::int32_t x, std::int32_t y, std::int32_t z);
    virtual Block* replaceCellWithBlock(Block* block, std::int32_t x, std::int32_t y, std::int32_t z);
    // Makes a block with the factory and places it; a refused one is removed (deferred).
    virtual Block* createBlockAt(
        std::int32_t typeCode, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t team, std::int32_t player);
    // Places a block the caller hands over: on success the world owns it (it ends only
    // through Block::remove); on refusal (none) the caller still does.
    virtual Block* placeBlock(Block* block, std::int32_t x, std::int32_t y, std::int32_t z);
    // Writes the cell only; ignored outside the grid.
    virtual void setCell(Block* block, std::int32_t x, std::int32_t y, std::int32_t z);
    virtual BlockStructure* placeStructure(BlockStructure* structure, std::int32_t x, std::int32_t y, std::int32_t z);
    virtual bool canPlaceStructure(BlockStructure* structure, std::int32_t x, std::int32_t y, std::int32_t z);
    virtual void removeBlock(Block* block);
    virtual void removeBlockAt(std::int32_t x, std::int32_t y, std::int32_t z);

    // ---- Support and moves ----
    // Puts the block into the cell (false outside the grid or when the cell holds a block).
    virtual bool moveBlockToCell(Block* block, std::int32_t x, std::int32_t y, std::int32_t z);
    // Whether a block at the cell would be held by a neighbour.
    virtual bool isBlockAttached(Block* block, std::int32_t x, std::int32_t y, std::int32_t z);

    // ---- Lookups ----
    virtual void markChanged() { changed = true; }
    virtual TerrainShape* chunkAt(std::int32_t cx, std::int32_t cy, std::int32_t cz) const;
    virtual TerrainShape* chunkAtCell(std::int32_t x, std::int32_t y, std::int32_t z) const;
    virtual Block* blockAt(std::int32_t x, std::int32_t y, std::int32_t z) const;
    virtual Block* blockAtPosition(float px, float py, float pz) const;
    virtual Block* blockAtPositionDefault(float px, float py, float pz) const { return blockAtPosition(px, py, pz); }
    virtual bool isCellInside(std::int32_t x, std::int32_t y, std::int32_t z) const;
    virtual bool isPositionInside(float px, float py, float pz) const;
    // Each coordinate x 0.02 truncated and clamped into the grid.
    virtual std::array<float, 3> positionToCell(float px, float py, float pz) const;
    virtual std::array<float, 3> cellToPosition(std::int32_t x, std::int32_t y, std::int32_t z) const;
    virtual std::array<float, 3> cellCentre(std::int32_t x, std::int32_t y, std::int32_t z) const;
    virtual ITerrainCharacter* findCharacterById(std::int32_t unitId) const;
    // A world coordinate as a cell coordinate: truncated toward zero, saturating at the int32
    // range; NaN gives -1 (outside).
    static std::int32_t worldToCell(float position);
    // Truncated toward zero, saturating at the int32 range; NaN gives -1.
    static std::int32_t truncateToInt(float value);

    // ---- Steps of the world dynamics (declared; they do nothing yet) ----
    virtual void updateColumnShade(std::int32_t /*x*/, std::int32_t /*z*/, Block* /*block*/) { }
    virtual void markLightsNear(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*z*/) { }
    virtual void flowLiquid(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*z*/) { }
    virtual float getPositionLight(float /*px*/, float /*py*/, float /*pz*/) const { return ambientLevel; }
    virtual void showImpactPuff(float /*px*/, float /*py*/, float /*pz*/, float /*scale*/) { }
    // The icon system shows or hides an icon over a block; the shown icon, or none.
    virtual DisplayObject* showIcon(Block* /*block*/, std::int32_t /*iconType*/) { return nullptr; }
    virtual void hideIcon(Block* /*block*/, std::int32_t /*iconType*/) { }

    // ---- Face visibility, walk links and corner shading ----
    // Which faces of the cell's block and of its six neighbours are drawn and covered, their
    // walk links, then the corner shading of the cells around (all 27 once built). A shared
    // interior block is replaced by a block of its own before any of its faces shows.
    virtual void updateFacesAround(std::int32_t x, std::int32_t y, std::int32_t z);
    // The corner light of the six faces of the cell's block from the cells beside each
    // corner, then the block's colours again; nothing for an empty cell or a shared block.
    virtual void updateCornerShading(std::int32_t x, std::int32_t y, std::int32_t z);
    // Builds a chunk's mesh anew: every quad dropped, then the faces that were drawn built
    // again, block by block in the chunk's order (links and flags stay as they are).
    void rebuildChunkMesh(TerrainShape* chunk);

    // ---- Characters, pick-ups and destructables ----
    void addCharacter(ITerrainCharacter* character);
    void removeCharacter(ITerrainCharacter* character);
    void addPickup(ITerrainPickup* pickup);
    void removePickup(ITerrainPickup* pickup);
    void addDestructable(std::int32_t forTeam, IDestructable* object);
    void removeDestructable(std::int32_t forTeam, IDestructable* object);
    // The team's destructables in the order added (empty for a team without any).
    const std::vector<IDestructable*>& destructablesOfTeam(std::int32_t forTeam) const;
    // The height of the grid in world units.
    float getTopHeight() const { return sizeY * cellSize; }

    // ---- Shared interior blocks ----
    // The one block of the type that stands in enclosed cells, made on first use; none
    // where the factory makes no block.
    Block* sharedInteriorBlock(std::int32_t typeCode);

    // The rare-mineral kind of the terrain's map; empty while the terrain has no map.
    std::string mapRareMineralKind() const { return {}; }
    bool hasMap() const { return false; }

    // ---- Grid access ----
    std::size_t cellIndex(std::int32_t x, std::int32_t y, std::int32_t z) const;
    std::size_t chunkIndex(std::int32_t cx, std::int32_t cy, std::int32_t cz) const;
    TerrainCellRecord* cellRecordAt(std::int32_t x, std::int32_t y, std::int32_t z);
    // The blocks a chunk draws, in the order they joined it (empty outside).
    const std::vector<Block*>& chunkBlocksOf(const TerrainShape* chunk) const;
    std::int32_t gridWidth() const { return static_cast<std::int32_t>(sizeX); }
    std::int32_t gridHeight() const { return static_cast<std::int32_t>(sizeY); }
    std::int32_t gridDepth() const { return static_cast<std::int32_t>(sizeZ); }
    // The main light and the fifteen level lights (level i at index i - 1).
    Light* getMainLight() const { return mainLight; }
    const std::vector<Light*>& getLevelLights() const { return levelLights; }
    DisplayObject* getShadowSystem() const { return shadowSystem; }
    DisplayObject* getIconSystem() const { return iconSystem; }
    DisplayObject* getBlockHighlight() const { return blockHighlight; }

    // ---- fields, in the system's order ----
    float inverseCellSize = inverseCellSizeDefault;
    std::int32_t initialBuildStage = buildStageNatural;
    bool changed = false;
    bool paused = false;
    std::int32_t highlightedBlockId = -1;
    std::array<float, 3> highlightedCell { -1.0f, -1.0f, -1.0f };
    std::map<std::int32_t, Block*> sharedInteriorBlocks;
    std::vector<std::array<float, 3>> supportCheckQueue;
    std::vector<std::array<float, 3>> liquidFlowQueue;
    std::vector<std::array<float, 4>> drainQueue;
    std::vector<TerrainShape*> chunkList;
    std::vector<TerrainShape*> chunks;
    std::vector<std::vector<Block*>> chunkBlocks;
    std::vector<Block*> activeBlocks;
    std::vector<Block*> fallingBlocks;
    std::vector<Block*> cells;
    std::map<std::int32_t, std::vector<Block*>> blocksByTeam;
    std::map<std::int32_t, std::vector<Block*>> blocksByKind;
    std::vector<ITerrainCharacter*> characters;
    std::vector<TerrainCellRecord> cellRecords;
    std::vector<ITerrainPickup*> pickups;
    std::map<std::int32_t, std::vector<IDestructable*>> destructablesByTeam;
    // The grid size in cells (the display width, height and depth are 50 times these).
    float sizeX = 0.0f;
    float sizeY = 0.0f;
    float sizeZ = 0.0f;
    float playableMinX = 0.0f;
    float playableMaxX = 0.0f;
    float playableMinZ = 0.0f;
    float playableMaxZ = 0.0f;
    float chunkCountX = 0.0f;
    float chunkCountY = 0.0f;
    float chunkCountZ = 0.0f;
    float viewDistance = defaultViewDistance;
    bool showOuterWalls = false;
    bool showBottomFaces = false;
    bool neutralBlocksDamageable = true;
    bool neverFall = false;
    float gravityPerStep = defaultGravityPerStep;
    float dampingPerStep = dampingBase;
    float ambientLevel = 1.0f;
    std::int32_t ambientRed = 255;
    std::int32_t ambientGreen = 255;
    std::int32_t ambientBlue = 255;

    // ---- Block faces ----
    // The face add-ons the terrain updates every turn, in the order they were attached.
    std::vector<BlockFaceAddOn*> activeFaceAddOns;

protected:
    // Whether the index rule lists the block: every block but a natural terrain block
    // (kind 2 other than the deposit).
    static bool isIndexed(const Block& block);
    void addToIndexes(Block* block);
    void removeFromIndexes(Block* block);
    void removeFromChunkList(Block* block);
    void raiseBlockEvent(std::int32_t type, std::int32_t blockId, std::int32_t x, std::int32_t y, std::int32_t z);
    void createLights();

    // ---- Face visibility helpers ----
    Block* blockToward(
        std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t dx, std::int32_t dy, std::int32_t dz) const;
    // The block of its own that replaces a shared interior block in the cell; any other block
    // as it is.
    Block* exposeSharedBlock(Block* block, std::int32_t x, std::int32_t y, std::int32_t z);
    // Whether the side face of a block in column (x, z) looks out of the grid.
    bool isOnOuterBorder(std::int32_t face, std::int32_t x, std::int32_t z) const;
    bool isOwnFaceHidden(const Block& block, std::int32_t face, std::int32_t x, std::int32_t y, std::int32_t z) const;
    // Links one face of the block in (x, y, z) across each of its edges.
    void linkFaceEdges(
        Block* block, std::int32_t face, std::int32_t x, std::int32_t y, std::int32_t z, bool exposedBottom);
    // Links (empty cell) or unlinks (cell holding a block) the faces of the diagonal blocks
    // that meet next to the cell.
    void updateDiagonalLinks(std::int32_t x, std::int32_t y, std::int32_t z, bool cellHoldsBlock);
    // The faces a chunk rebuild builds again, kept to spare an allocation per rebuild.
    std::vector<BlockFace*> rebuildFaces;

    std::int32_t buildStage = buildStageNatural;
    Light* mainLight = nullptr;
    std::vector<Light*> levelLights;
    // The lights when there is no 3-D layer to own them.
    std::vector<std::unique_ptr<Light>> ownLights;
    DisplayObject* shadowSystem = nullptr;
    DisplayObject* iconSystem = nullptr;
    DisplayObject* blockHighlight = nullptr;
    // The playable-area tween: from, to, and its length and progress in turns.
    std::array<float, 4> tweenFrom {};
    std::array<float, 4> tweenTo {};
    std::int32_t tweenTurns = 0;
    std::int32_t tweenTurn = 0;
};
