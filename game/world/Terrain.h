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
// Dynamics. Support and falling (TerrainSupport.cpp), the per-turn update with liquids and
// knock-back flight (TerrainUpdate.cpp) and area force (TerrainForce.cpp) work; faces, column
// shade, light and power are declared calls that do nothing yet.
//
// Determinism. Every list is kept and walked in insertion order, maps in key order; no
// decision depends on an address. The playable-area tween advances once per executed turn
// (`advancePlayableArea`), never with drawn frames, because it decides which blocks are
// disabled. Threads: the game thread only.
#pragma once

#include "game/world/TerrainCharacterList.h"
#include "game/world/TerrainMap.h"
#include "game/world/TerrainShape.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

class Block;
class BlockFace;
class BlockHighlight;
class BlockFaceAddOn;
class BlockStructure;
class Camera;
class GameWeapon;
class TerrainIconSystem;
class TerrainLight;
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

// Cells, each once, read in coordinate order (x, then y, then z): adding is cheap, the order is
// made when the cells are read.
class TerrainCellSet {
public:
    using Cell = std::array<std::int32_t, 3>;
    void insert(const Cell& cell)
    {
        cells.push_back(cell);
        ordered = false;
    }
    void clear()
    {
        cells.clear();
        ordered = true;
    }
    bool empty() const { return cells.empty(); }
    std::size_t size() const
    {
        order();
        return cells.size();
    }
    std::vector<Cell>::const_iterator begin() const
    {
        order();
        return cells.cbegin();
    }
    std::vector<Cell>::const_iterator end() const
    {
        order();
        return cells.cend();
    }

private:
    void order() const
    {
        if (!ordered) {
            std::sort(cells.begin(), cells.end());
            cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
            ordered = true;
        }
    }
    mutable std::vector<Cell> cells;
    mutable bool ordered = true;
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
    // Recomputes the power network after the blocks were built or loaded.
    virtual void refreshPower();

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

    // ---- Queries, ray casts and picking ----
    // The first block met from the cell down to level 0 (none for a negative y), up to the
    // top layer, or along x or z to the grid's border.
    virtual Block* findBlockBelow(std::int32_t x, std::int32_t y, std::int32_t z) const;
    virtual Block* findBlockAbove(std::int32_t x, std::int32_t y, std::int32_t z) const;
    virtual Block* findBlockTowardMinusX(std::int32_t x, std::int32_t y, std::int32_t z) const;
    virtual Block* findBlockTowardPlusX(std::int32_t x, std::int32_t y, std::int32_t z) const;
    virtual Block* findBlockTowardMinusZ(std::int32_t x, std::int32_t y, std::int32_t z) const;
    virtual Block* findBlockTowardPlusZ(std::int32_t x, std::int32_t y, std::int32_t z) const;
    // The top of the unbroken stack through the cell; for an empty cell the block below.
    virtual Block* findSurfaceBlock(std::int32_t x, std::int32_t y, std::int32_t z) const;
    // The position forms: each coordinate x 0.02 truncated toward zero.
    virtual Block* findBlockBelowPosition(float px, float py, float pz) const;
    virtual Block* findBlockAbovePosition(float px, float py, float pz) const;
    virtual Block* findBlockTowardMinusXPosition(float px, float py, float pz) const;
    virtual Block* findBlockTowardPlusXPosition(float px, float py, float pz) const;
    virtual Block* findBlockTowardMinusZPosition(float px, float py, float pz) const;
    virtual Block* findBlockTowardPlusZPosition(float px, float py, float pz) const;
    virtual Block* findSurfaceBlockPosition(float px, float py, float pz) const;
    // The level of the first block of the column that is not a terrain block, or of the top
    // of the unbroken run of terrain blocks from level 0 (0 when level 0 is empty).
    virtual std::int32_t getGroundLevel(std::int32_t x, std::int32_t z) const;
    // Whether the cell lies inside the grid on x and z (y is not tested).
    virtual bool isInsideBounds(std::int32_t x, std::int32_t z) const;
    // Marches from `from` to `to` in steps and gives the first block face struck (the face
    // toward the cell the march came from) with its hit point, or none. A step of 0 or less
    // or a non-finite point gives none; only the part of the segment inside the grid is
    // walked.
    virtual BlockFace* castRay(std::array<float, 3>& hitOut, bool terrainOnly, bool includeLiquid,
        bool includeSeeThrough, bool testModels, const std::array<float, 3>& from, const std::array<float, 3>& to,
        float step) const;
    // castRay with step 10 struck a face; testModels non-zero tests models.
    virtual bool isSegmentBlocked(bool terrainOnly, bool includeLiquid, bool includeSeeThrough,
        const std::array<float, 3>& from, const std::array<float, 3>& to, float testModels) const;
    // No character stands in or on the cell's level, none that can move is attached to the
    // cell's block, and no falling block is in the cell.
    virtual bool isCellFree(std::int32_t x, std::int32_t y, std::int32_t z) const;
    virtual ITerrainCharacter* findCharacterAtCell(std::int32_t x, std::int32_t y, std::int32_t z) const;
    virtual ITerrainCharacter* findCharacterAtPosition(float px, float py, float pz) const;
    virtual ITerrainCharacter* findCharacterAtPositionCell(float px, float py, float pz) const;
    // The characters of the team; all of them for a negative team.
    virtual std::int32_t countCharacters(std::int32_t team) const;
    // Exclusive first deselects each; then characters of the team (any for a negative team)
    // are selected.
    virtual void selectCharacters(std::int32_t team, bool exclusive);
    // Deselects every character, whatever its team.
    virtual void deselectCharacters(std::int32_t team);
    // Puts the character on top of the stack of its column (x and z clamped into the grid).
    virtual void dropCharacterAt(ITerrainCharacter* character, std::int32_t x, std::int32_t y, std::int32_t z);
    // The nearest uncovered face under the screen point, for input only (none while the
    // terrain is invisible).
    virtual BlockFace* pickBlockFace(
        std::array<float, 3>& hitOut, bool terrainOnly, float screenX, float screenY, float maxDistance);
    // The nearest live character under the screen point; filter -1 keeps other teams than
    // `team`, 1 only `team`, anything else all.
    virtual ITerrainCharacter* pickCharacter(std::array<float, 3>& positionOut, std::int32_t filter,
        std::int32_t team, float screenX, float screenY, float maxDistance);

    // ---- Light and shade ----
    // Per frame, presentation: flags the chunks outside the camera's view as culled.
    virtual void cullChunks(Camera* camera);
    virtual void setAmbientColour(std::int32_t red, std::int32_t green, std::int32_t blue, float level);
    // The main light takes the ambient colour times the level (unchanged for the same level).
    virtual void setAmbientLevel(float level);
    // The sky shade of a column; with a block, first the block's own side faces.
    virtual void updateColumnShade(std::int32_t x, std::int32_t z, Block* block);
    // The larger of the cell's light and the ambient level; the ambient level outside.
    virtual float getCellLight(std::int32_t x, std::int32_t y, std::int32_t z) const;
    virtual float getPositionLight(float px, float py, float pz) const;
    // A new light, listed, placed and waiting for the next update to spread. The caller owns it.
    virtual TerrainLight* addLightAtPosition(float intensity, float radius, float px, float py, float pz);
    virtual TerrainLight* addLightAtCell(std::int32_t x, std::int32_t y, std::int32_t z, float intensity, float radius);
    // Withdraws the light's contributions at once and unlists it (the caller keeps the object).
    virtual void removeLight(TerrainLight* light);
    // Places the light; with force, withdraws and floods its light now.
    virtual void spreadLight(TerrainLight* light, std::int32_t x, std::int32_t y, std::int32_t z, bool force);
    virtual void spreadLightAtPosition(TerrainLight* light, bool force, float px, float py, float pz);
    // The faces looking into the cell take its light; its own block refreshes its model.
    virtual void applyCellLight(std::int32_t x, std::int32_t y, std::int32_t z);
    // Each face of the block takes the light of the cell it looks into.
    virtual void applyLightToBlock(Block* block);
    // Lights reaching the cell spread again at the next update.
    virtual void markLightsNear(std::int32_t x, std::int32_t y, std::int32_t z);
    // Every listed light forgets this terrain. The destructor calls it.
    void detachAllLights();
    // The per-turn light steps: every light marked for it spreads again (in list order), then
    // the faces of every dirty cell take their new light and the dirty set empties.
    virtual void spreadTerrainLights();
    virtual void applyDirtyCellLights();

    // The cells whose faces take new light at the next update, in cell order.
    TerrainCellSet dirtyLightCells;
    // The lights, in the order they were made.
    std::vector<TerrainLight*> terrainLights;

    // ---- Terrain icons ----
    // The icon system shows or hides icons of a type over a block; a shown icon is a particle
    // of the system, so none is returned.
    virtual DisplayObject* showIcon(Block* block, std::int32_t iconType);
    virtual void hideIcon(Block* block, std::int32_t iconType);
    TerrainIconSystem* getTerrainIcons() const;

    // ---- Support and falling ----
    // Starts every neighbouring group of the emptied cell that no chain of joined blocks ties
    // to the ground falling. A check that would need more nodes than the pool holds ends as
    // grounded: nothing falls.
    virtual void checkSupport(std::int32_t x, std::int32_t y, std::int32_t z);
    // Turns the cell's block into a falling block (with the rest of a structure that falls as one).
    virtual void startBlockFalling(std::int32_t x, std::int32_t y, std::int32_t z, float velocity);
    // Puts a falling block into the cell, with the falling blocks glued to it; true when it
    // stopped falling. A block whose cell is then refused (above the top layer) is removed.
    virtual bool landFallingBlock(Block* block, std::int32_t x, std::int32_t y, std::int32_t z);

    // ---- Per-turn update ----
    // One executed lockstep turn: active blocks, falling blocks, knocked-back characters,
    // support checks, liquids, lights and the changed event, in a fixed order.
    virtual void update();
    // One step of liquid movement around a cell.
    virtual void flowLiquid(std::int32_t x, std::int32_t y, std::int32_t z);
    // Removes the neighbouring liquid of the type (any liquid when negative) and queues its
    // cells to drain further next turn.
    virtual void drainLiquid(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t typeCode);
    virtual void pause();
    virtual void resume();
    // Liquid flow and drain entries handled per turn.
    static constexpr std::size_t liquidCellsPerTurn = 20;
    // The search node pool a support check draws from ran out (for tests).
    bool supportPoolExhausted = false;

    // ---- Area force ----
    // Damages the blocks and hits and knocks back the characters inside the sphere, and shakes
    // the camera near it; the attacker's team is never touched.
    virtual void applyForceToArea(std::int32_t team, bool hitsTerrainBlocks, bool lightKnockBack, GameWeapon* weapon,
        float x, float y, float z, float radius, float force, float damage);
    // Hits and knocks back the characters inside the vertical cylinder of the radius.
    virtual void applyForceToCharacters(
        std::int32_t team, GameWeapon* weapon, float x, float y, float z, float radius, float force, float damage);
    // Cosmetic effects on the surface under a point (generator A only).
    virtual void showGroundBurst(std::int32_t variant, bool showDebris, float x, float y, float z, float scale);
    virtual void showImpactPuff(float px, float py, float pz, float scale);
    virtual void showImpactDust(float px, float py, float pz, float scale);

    // ---- Steps of other world groups that the update and support call ----
    // Updates the active face add-ons once this turn, walking with restarts (TerrainFaceAddOns.cpp);
    // true when a restart happened.
    virtual bool updateActiveFaceAddOns(std::int32_t turn);

    // ---- Block highlight, callouts and area outline (TerrainHighlight.cpp) ----
    // Presentation only: nothing here draws a random number or changes the simulation.
    // The highlight over one block (one cell); a null block clears it. The channel is the
    // highlight's face (-1 every face), the mode its colour kind.
    virtual void highlightBlock(Block* block, std::int32_t channel, std::int32_t mode, bool inward);
    // The highlight over a structure from its anchor cell with its size; a null structure, or
    // none at its anchor cell, clears it.
    virtual void highlightStructure(BlockStructure* structure, std::int32_t channel, std::int32_t mode, bool inward);
    // The highlight box of the size (cells) at a cell.
    virtual void highlightCell(std::int32_t channel, std::int32_t mode, bool inward, float cellsX, float cellsY,
        float cellsZ, std::int32_t x, std::int32_t y, std::int32_t z);
    // Hides the highlight and forgets its block and cell (nothing when already hidden).
    virtual void clearHighlight();
    // An order's mark at a point: a fading beam and a cube in the order's colour, an optional
    // label through the HUD, and the sound; earlier marks of the same name fade out first.
    // Returns the mark's container.
    virtual DisplayObject* showCallout(std::int32_t type, const std::string& name, const std::string& label,
        const std::string& sound, float x, float y, float z);
    // showCallout at the centre of a block face (25 from the cell's centre toward the face).
    virtual DisplayObject* showFaceCallout(std::int32_t type, std::int32_t x, std::int32_t y, std::int32_t z,
        std::int32_t face, const std::string& name, const std::string& label, const std::string& sound);
    // An order's label over a unit; none when the label is empty or there is no label layer.
    virtual DisplayObject* showUnitCallout(std::int32_t type, ITerrainCharacter* unit, const std::string& name,
        const std::string& label, const std::string& sound);
    // Outlines a rectangle of the ground (x and z from, x and z to, world units), snapped out to
    // whole cells and following the surface; the outline's container.
    virtual DisplayObject* showAreaOutline(float fromX, float fromZ, float toX, float toZ);
    BlockHighlight* getHighlight() const;
    // The surface height an area outline takes at a point of an edge, with the column just
    // outside the edge at (outsideX, outsideZ).
    float outlineHeightAt(float px, float pz, float outsideX, float outsideZ) const;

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


    // ---- What saved games read of the battlefield's map ----
    // The type code the terrain's map generates in the cell (0: none, also without a map).
    virtual std::int32_t naturalTypeCodeAt(std::int32_t x, std::int32_t y, std::int32_t z) const;
    // The map's type and seed (-1 and 0 without a map).
    virtual std::int32_t mapTypeOfTerrain() const;
    virtual std::int32_t mapSeedOfTerrain() const;

    // ---- Grid access ----
    // Every block in a cell, in grid order (x, then y, then z), the cell's shared interior
    // blocks included; the order the state hash and the saved games rely on.
    template <typename Visit> void forEachBlockInGridOrder(Visit&& visit) const
    {
        const std::int32_t w = gridWidth();
        const std::int32_t h = gridHeight();
        const std::int32_t d = gridDepth();
        for (std::int32_t x = 0; x < w; ++x) {
            for (std::int32_t y = 0; y < h; ++y) {
                for (std::int32_t z = 0; z < d; ++z) {
                    if (const Block* block = blockAt(x, y, z); block != nullptr) {
                        visit(*block);
                    }
                }
            }
        }
    }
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
    TerrainCharacterList characters;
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

    // ---- Battlefield generation and snapshot loading (TerrainGeneration.cpp, TerrainSnapshot.cpp) ----
    // Builds the battlefield once from a map type (negative: one of 6, 4 and 15 drawn from
    // generator B) and seed (negative: drawn from B first): the natural columns, shared
    // interior blocks, trees and mineral cubes, then faces, shade and power. Nothing once live
    // or without a grid.
    virtual void generate(std::int32_t mapType, std::int32_t seed);
    // Builds the battlefield once from a saved game's data holding a terrain snapshot: the
    // generated columns of its map type and seed, then its entries in order. The whole
    // snapshot is checked first; a damaged one (short, sizes outside 1..255, a seed outside
    // 0..16777216, a negative entry count or entries that do not fit) is refused with a logged
    // error and the recovery's battlefield, and false is returned so nothing is saved in its
    // place. Damage inside one entry skips that entry (logged).
    virtual bool buildFromSavedGame(std::span<const std::uint8_t> data);
    // After a build that went wrong: the alert, then a whole battlefield of a drawn map type
    // and seed on the grid the match set-up would make (when there is none yet).
    virtual void recoverFromBuildError();
    // The map the battlefield was generated from; none before.
    TerrainMap* getMap() const { return map.get(); }
    bool hasMap() const { return map != nullptr; }
    // The rare-mineral kind of the terrain's map; empty while the terrain has no map.
    std::string mapRareMineralKind() const { return map != nullptr ? map->rareResourceKey : std::string(); }
    // Set while a snapshot is being loaded: generation stops after the natural columns.
    bool loadingSnapshot = false;
    std::unique_ptr<TerrainMap> map;

protected:
    // Whether the index rule lists the block: every block but a natural terrain block
    // (kind 2 other than the deposit).
    static bool isIndexed(const Block& block);
    void addToIndexes(Block* block);
    void removeFromIndexes(Block* block);
    void removeFromChunkList(Block* block);
    void raiseBlockEvent(std::int32_t type, std::int32_t blockId, std::int32_t x, std::int32_t y, std::int32_t z);
    void createLights();

    // ---- Per-turn update steps ----
    void updateFallingBlocks();
    // Takes a falling block out of the world and, whatever that did, out of the falling list.
    void dropFallingBlock(Block* block);
    void collideFallingBlock(Block* block);
    // The block and, when its structure falls as one, every member take the velocity.
    void setFallVelocity(Block* block, float velocity);
    void crushCharacters(Block* block);
    void showSplash(const Block& falling, const Block& liquid);
    void updateCharacters();
    void flyKnockedBack(ITerrainCharacter* character);
    // Still listed and not destroyed.
    bool isStillPresent(ITerrainCharacter* character) const;
    // The position holds a block that is not liquid.
    bool probeSolid(float px, float py, float pz) const;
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

    // ---- Battlefield generation and snapshot loading: the steps ----
    // The block to the -x side of a block just laid out becomes the shared interior block of
    // its type when every other neighbour is a full drawn block.
    void shareEnclosedNeighbour(Block* block, std::int32_t x, std::int32_t y, std::int32_t z);
    void growTrees();
    void placeMineralCubes();
    // A liquid or ice cell beside a mineral cube: the first solid block of a slightly higher
    // column takes its place; the block now in the cell.
    Block* solidReplacement(std::int32_t x, std::int32_t y, std::int32_t z);
    // Faces and column shade of every column.
    void buildFacesAndShade();
    // One stored block record of a snapshot: the block in its cell, its record, its structure
    // (by stored id) and its falling flag; a damaged entry is skipped (logged).
    void loadBlockRecord(const std::uint8_t* record, std::map<std::int32_t, BlockStructure*>& structures,
        std::set<std::int32_t>& restoredIds);
};
