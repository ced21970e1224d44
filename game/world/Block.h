// Block: one cell of the block world - hit points, owner, colour, six faces, an optional model,
// structure and contents, the actions offered on it - and the process-wide list of removed
// blocks deleted at the end of the turn.
//
// Life cycle. The block factory makes a block (`createBlock`), the terrain places it in a cell,
// and from then on the world owns it: it ends only through `Block::remove`, which either
// deletes it at once or queues it on the deferred deletion list that `deleteDeferredBlocks`
// empties at the end of the lockstep turn. Until then a removed block stays whole and flagged,
// so every later step of the turn can see that it is gone. A block made without a terrain
// (the catalogue's throw-away instance) has id -1, keeps no model, and is deleted by its
// owner like any object.
//
// Determinism. Everything a peer compares (hit points, flags, cells, ids) changes only
// inside the lockstep turn; ids come from the serial counter. Colours, the hit flash and the
// destruction effect are presentation: they draw only from generator A and stay out of the
// state hash.
//
// Threads: the game thread only.
#pragma once

#include "engine/core/WeakReference.h"
#include "game/world/BlockDestructable.h"
#include "game/world/BlockFace.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BlockPower;
class BlockStructure;
class DisplayObject;
class Event;
class GameWeapon;
class ITerrainCharacter;
class Object;
class Terrain;
class TerrainModel;
class TerrainShape;

// Kind codes of the block classes.
namespace BlockKind {
inline constexpr std::uint8_t plain = 0;
inline constexpr std::uint8_t colouredBuilding = 1;
inline constexpr std::uint8_t terrain = 2;
inline constexpr std::uint8_t tree = 3;
inline constexpr std::uint8_t barracksPart = 4;
inline constexpr std::uint8_t building = 5;
inline constexpr std::uint8_t turret = 6;
inline constexpr std::uint8_t powerGrid = 7;
inline constexpr std::uint8_t power = 8;
inline constexpr std::uint8_t food = 9;
inline constexpr std::uint8_t light = 11;
inline constexpr std::uint8_t storage = 12;
inline constexpr std::uint8_t utility = 13;
inline constexpr std::uint8_t area = 14;
inline constexpr std::uint8_t bomb = 15;
inline constexpr std::uint8_t chargeUp = 16;
inline constexpr std::uint8_t spawnLocation = 17;
inline constexpr std::uint8_t unitSpawner = 18;
inline constexpr std::uint8_t item = 19;
} // namespace BlockKind

// Type codes the world names.
namespace BlockType {
inline constexpr std::int32_t first = 20;
inline constexpr std::int32_t last = 145;
inline constexpr std::int32_t barracksCore = 20;
inline constexpr std::int32_t water = 32;
inline constexpr std::int32_t ice = 36;
inline constexpr std::int32_t rareMineralDeposit = 52;
inline constexpr std::int32_t cappedBuilding = 72;
} // namespace BlockType

// Action types offered on blocks.
namespace BlockActionType {
inline constexpr std::int32_t paint = 18;
inline constexpr std::int32_t repair = 19;
} // namespace BlockActionType

// ---- Block actions and stored records ----
// Action types the base block carries out.
namespace BlockActionType {
inline constexpr std::int32_t get = 20;
inline constexpr std::int32_t upgradeBarracks = 25;
inline constexpr std::int32_t mark = 26;
// "Use": a flare's launch, a charge-up block's release (a turret's reload, 24, is its refill).
inline constexpr std::int32_t use = 41;
} // namespace BlockActionType

// A block's stored record in a terrain snapshot: 40 bytes, little-endian.
inline constexpr std::size_t blockRecordSize = 40;
using BlockRecord = std::array<std::uint8_t, blockRecordSize>;
namespace BlockRecordOffset {
inline constexpr std::size_t typeCode = 0;
inline constexpr std::size_t team = 1;
inline constexpr std::size_t player = 2;
inline constexpr std::size_t race = 3;
inline constexpr std::size_t id = 4;
inline constexpr std::size_t gridX = 8;
inline constexpr std::size_t gridY = 9;
inline constexpr std::size_t gridZ = 10;
inline constexpr std::size_t colour = 11;
inline constexpr std::size_t flags = 14;
inline constexpr std::size_t hitPoints = 16;
inline constexpr std::size_t addOnTypes = 18;
inline constexpr std::size_t structureKind = 24;
inline constexpr std::size_t structureId = 28;
inline constexpr std::size_t kindData = 32;
// Bit 6 of the flags byte.
inline constexpr std::uint8_t fallingFlag = 0x40;
// The structure kind byte of a block without a structure.
inline constexpr std::uint8_t noStructure = 255;
} // namespace BlockRecordOffset
// The faces in the record's order (top, bottom, +x, -x, +z, -z): flag bit i and add-on byte
// 18 + i belong to face recordFaceOrder[i].
inline constexpr std::array<std::int32_t, 6> recordFaceOrder { 0, 1, 3, 2, 5, 4 };

// Overlay kinds of showOverlay and the icon types they show.
namespace BlockOverlay {
inline constexpr std::int32_t disabled = 0;
inline constexpr std::int32_t second = 1;
inline constexpr std::int32_t marked = 2;
inline constexpr std::int32_t disabledIcon = 1;
inline constexpr std::int32_t secondIcon = 2;
inline constexpr std::int32_t markedIcon = 3;
} // namespace BlockOverlay

// An action offered on a block, and the action record a block acts on: its type, name and
// subject, the acting player and the record's five float parameters (painting reads the first
// three). Records come from peers: every value may be anything.
struct BlockAction {
    // The subject kind of a block and the action's kind field for block actions.
    static constexpr std::int32_t blockSubjectKind = 12;
    static constexpr std::int32_t blockCategory = 2;
    static constexpr std::size_t parameterCount = 5;

    std::int32_t type = 0;
    std::string name;
    // The block the action acts on (its id).
    std::int32_t subjectId = -1;
    std::int32_t subjectKind = blockSubjectKind;
    std::int32_t category = blockCategory;
    std::array<float, parameterCount> parameters {};

    // ---- Turret orders ----
    // The player whose order the record carries (-1: none).
    std::int32_t actingPlayer = -1;
    // Two 16-bit values the targeting window reads: the low half its mode, the high half
    // the team it lets the player pick from. Both -1 (no target) until an action asks for one.
    std::int32_t spare = -1;
    std::int16_t targetMode() const { return static_cast<std::int16_t>(spare & 0xFFFF); }
    std::int16_t targetTeam() const { return static_cast<std::int16_t>((spare >> 16) & 0xFFFF); }
    void setTargetFields(std::int16_t mode, std::int16_t team)
    {
        spare = static_cast<std::int32_t>(
            (static_cast<std::uint32_t>(static_cast<std::uint16_t>(team)) << 16) | static_cast<std::uint16_t>(mode));
    }
};

// The eight bytes of kind data a stored block record keeps at offset 32.
using BlockKindData = std::array<std::uint8_t, 8>;

// The settings of one aura ring: the aura's recipe type, colour, scale, life time, emission
// interval and spread.
struct AuraRingSettings {
    std::int32_t type = 0;
    std::int32_t red = 255;
    std::int32_t green = 255;
    std::int32_t blue = 255;
    float scale = 1.0f;
    float lifeTime = 0.0f;
    float interval = 0.0f;
    float spread = 0.0f;

    // ---- Area rings ----
    // The ring's particle value (-1: the aura's own) and its second colour (unset: the aura's).
    float particleValue = -1.0f;
    bool hasSecondColour = false;
    std::array<std::int32_t, 3> secondColour { 0, 0, 0 };
};

class Block : public BlockDestructable {
public:
    static constexpr float cellSize = 50.0f;
    static constexpr float halfCell = 25.0f;
    static constexpr std::int32_t actionSlots = 4;
    static constexpr std::uint8_t defaultStateCode = 'P';
    static constexpr std::uint8_t defaultColour = 238;
    static constexpr std::uint8_t defaultWeight = 3;
    static constexpr std::int32_t noRace = 100;
    // liquidContact values.
    static constexpr std::uint8_t displacesLiquid = 1;
    static constexpr std::uint8_t restsOnLiquid = 2;

    // Stores the type code, sets the defaults, takes the next serial number when a terrain is
    // given (else id -1) and makes the six faces. Only the block classes call it.
    Block(Terrain* owner, std::int32_t typeCode);
    ~Block() override;

    // ---- Hit points ----
    // Shared blocks and, while the terrain's neutralBlocksDamageable flag is clear, neutral
    // blocks take nothing. Writes the ">> " damage line before anything visual.
    bool takeDamage(float damage, std::int32_t damageType, float piercing) override;
    void heal(float amount) override;
    void destroy() override;
    // A weapon hit from a source cell (grid units; a negative x names no source).
    virtual bool takeHit(GameWeapon* weapon, float damage, float sourceX, float sourceY, float sourceZ);
    // The face a hit from the source cell strikes (x first, then z, then y; ties go to x,
    // then z); -1 without a source (negative x).
    std::int32_t faceHitFrom(float sourceX, float sourceY, float sourceZ) const;
    virtual void clearHitFlash();
    virtual void showDestroyEffect();

    // ---- Terrain membership ----
    // Called once by the factory after the owner is set.
    virtual void init();
    // Takes the block out of the world; deletes it now, or (deferred) at the end of the turn.
    // The block must not be used after `remove(false)`.
    virtual void remove(bool deferred);
    virtual bool isRemoved() const { return removed != 0; }
    virtual void removeFromTerrain();
    virtual void adaptToSite(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*z*/) { }
    virtual bool canPlaceAt(std::int32_t /*x*/, std::int32_t /*y*/, std::int32_t /*z*/) { return true; }
    virtual void onAddedToTerrain();
    virtual void onRemovedFromTerrain();
    virtual void onPlaced();
    virtual void setStructure(BlockStructure* newStructure);

    // ---- Shape and faces ----
    virtual TerrainShape* getShape() const { return shape; }
    virtual void setShape(TerrainShape* newShape);
    // Clears the quads (with clear), then takes every face out of the walk graph.
    virtual void detachFaces(bool clear);
    // Each face builds its quad, 0 to 5; nothing for a block drawn as a model or shared.
    virtual void buildFaces();
    virtual void clearFaces();
    // Builds or clears one face's quad; nothing for a block drawn as a model or shared.
    virtual void updateFace(std::int32_t index, bool build);
    virtual void clearFace(std::int32_t index);
    // Face 0-5, null for any other index.
    virtual BlockFace* getFace(std::int32_t index);
    virtual void setLiquidLevel(float level);
    // ---- What saved games ask of a block ----
    virtual bool hasFaceAddOns() const
    {
        for (const BlockFace& face : faces) {
            if (face.getAddOn() != nullptr) {
                return true;
            }
        }
        return false;
    }

    // ---- Position ----
    // Grid x, y, z as floats.
    virtual std::array<float, 3> getPosition() const;
    // Ignored while falling.
    virtual void setGridPosition(std::int32_t x, std::int32_t y, std::int32_t z);
    virtual void moveBy(float dx, float dy, float dz);
    virtual Block* getNeighbourUp() const;
    virtual Block* getNeighbourDown() const;
    virtual Block* getNeighbourXPlus() const;
    virtual Block* getNeighbourXMinus() const;
    virtual Block* getNeighbourZPlus() const;
    virtual Block* getNeighbourZMinus() const;

    // ---- Appearance ----
    // Takes the model over; without a terrain it is destroyed at once.
    virtual void setModel(std::unique_ptr<TerrainModel> newModel);
    virtual void refreshModel();
    virtual void setColour(std::uint8_t r, std::uint8_t g, std::uint8_t b);
    virtual void refreshColour();
    virtual void applyColourToFace(std::int32_t face, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    virtual void setDisabled(bool flag);
    virtual void showOverlay(std::int32_t overlayKind);
    virtual void hideOverlay(std::int32_t overlayKind);
    virtual void showDisabledOverlay() { showOverlay(BlockOverlay::disabled); }
    virtual void hideDisabledOverlay() { hideOverlay(BlockOverlay::disabled); }
    // Hooks of the acting blocks (empty here).
    virtual void setOrientation(std::int32_t /*facing*/) { }
    virtual void pause() { }
    virtual void resume() { }
    virtual void update() { }
    virtual std::string getStatusText() const { return {}; }
    // Stores the code; true when it differed.
    virtual bool setStateCode(std::uint8_t code);

    // ---- Contents ----
    // Replaces the held object (the old one is destroyed deferred).
    virtual void setContents(Object* object);
    // Returns the held object and forgets it (the caller owns it).
    virtual Object* takeContents();
    // The held object, which stays the block's; none when it holds nothing.
    Object* getContents() const { return contents; }

    // ---- Actions ----
    // None when four actions are offered or one of the type is.
    virtual BlockAction* addAction(std::int32_t type, const std::string& name);
    virtual void removeAction(std::int32_t type);
    virtual BlockAction* findAction(std::int32_t type) const;
    virtual bool ownsAction(const BlockAction* action) const;
    virtual bool hasActionOfType(const BlockAction& action) const;

    // ---- Acting blocks and power ----
    // Acts on an action record; false when the block has no use for it.
    virtual bool performAction(const BlockAction& action);
    // Acts on an action record aimed at a character; false when the block has no use for it.
    virtual bool performActionOnUnit(const BlockAction& /*action*/, ITerrainCharacter* /*unit*/) { return false; }

    // ---- Block actions and stored records ----
    // Acts on an action record aimed at a block or a face; false in the base.
    virtual bool performActionOnBlock(const BlockAction& /*action*/, Block* /*block*/) { return false; }
    virtual bool performActionOnFace(const BlockAction& /*action*/, BlockFace* /*face*/) { return false; }
    // Fills the stored record from the block (kind data zero; kinds add theirs).
    virtual void writeSaveRecord(BlockRecord& record) const;
    // Reads the id, colour, hit points and face add-ons of a stored record; a record of the
    // wrong size is refused (false, logged). Type, team, player, cell, falling flag and
    // structure are the terrain's to read.
    virtual bool readSaveRecord(const std::uint8_t* record, std::size_t size);
    // The ring display around the block (acting blocks only).
    virtual void createAura() { }
    // Adds a named ring to the aura; false when the block has no aura.
    virtual bool addAuraRing(const std::string& /*name*/, const AuraRingSettings& /*ring*/) { return false; }
    virtual void removeAuraRing(const std::string& /*name*/) { }

    // ---- Range display (turrets, area and reaction blocks) ----
    // The display of the block's reach that the object menu shows while the block is selected,
    // or none. The caller takes it: it adds it to the display tree or destroys it.
    virtual DisplayObject* createRangeDisplay() { return nullptr; }

    // The block's power record: what it needs, gives or boosts; none for most blocks.
    BlockPower* getPower() const { return power.get(); }
    // Whether the power record needs, supplies or boosts anything (its changes recompute the
    // network).
    bool hasPowerEffect() const;

    // Not liquid.
    bool isSolid() const { return liquid == 0; }
    bool isActive() const { return active != 0; }
    bool isShared() const { return shared != 0; }
    bool isFalling() const { return falling != 0; }
    bool isLiquid() const { return liquid != 0; }
    std::int32_t getId() const { return id; }
    TerrainModel* getModel() const { return model.get(); }
    DisplayObject* getHitFlash() const;
    const std::array<std::unique_ptr<BlockAction>, actionSlots>& getActions() const { return actions; }
    const std::array<BlockFace, FaceIndex::count>& getFaces() const { return faces; }
    std::array<BlockFace, FaceIndex::count>& getFaces() { return faces; }

    // Every face takes the tile; the side faces only (2-5) with sidesOnly.
    void setFaceTiles(std::uint8_t top, std::uint8_t bottom, std::uint8_t sides);
    // The strength of faces 1-5 (all but the top) or of the four sides.
    void setSideStrengths(std::uint8_t strength);

    // ---- fields, in the system's order ----
    std::uint8_t stateCode = defaultStateCode;
    std::uint8_t removed = 0;
    Terrain* terrain = nullptr;
    TerrainShape* shape = nullptr;
    std::int32_t id = -1;
    std::int32_t lastUpdatedTurn = 0;
    std::uint8_t typeCode = 0;
    std::uint8_t kind = BlockKind::plain;
    // A signed byte, as the player is: a computer side's team -1 reads -1 here, so its own
    // units, turrets and paths take its blocks for friends. Saved records keep the same byte.
    std::int8_t team = 0;
    std::int8_t player = -1;
    std::uint8_t race = noRace;
    std::uint8_t marked = 0;
    std::uint8_t active = 0;
    std::uint8_t falling = 0;
    std::uint8_t shared = 0;
    std::uint8_t facesVisible = 1;
    std::uint8_t lightPasses = 0;
    std::uint8_t seeThrough = 0;
    std::uint8_t disabled = 0;
    std::uint8_t liquid = 0;
    std::uint8_t liquidContact = 0;
    std::uint8_t replaceOnPlace = 0;
    std::uint8_t red = defaultColour;
    std::uint8_t green = defaultColour;
    std::uint8_t blue = defaultColour;
    std::uint8_t weight = defaultWeight;
    // Placement flags of the block types; 0 for every type code so far.
    std::uint8_t tough = 0;
    std::uint8_t priority = 0;
    std::uint8_t impassable = 0;
    std::uint8_t inPlace = 0;
    std::uint8_t waterPlacement = 0;
    std::uint8_t defaultFace = FaceIndex::top;
    std::int16_t gridX = -1;
    std::int16_t gridY = -1;
    std::int16_t gridZ = -1;
    float cornerX = 0.0f;
    float cornerY = 0.0f;
    float cornerZ = 0.0f;
    float centreX = halfCell;
    float centreY = halfCell;
    float centreZ = halfCell;
    float fallVelocity = 0.0f;
    float height = cellSize;
    BlockStructure* structure = nullptr;

    // ---- Structures ----
    // The mark a structure's split gives its blocks (compared only for equality).
    std::int32_t splitMark = 0;

    // ---- Utility block kind data ----
    // The kind's own data of the stored block record (offset 32 on); nothing for most kinds.
    virtual void writeKindData(BlockKindData& /*data*/) const { }
    // Takes the kind's own data back from a stored record (checked: out-of-range values are
    // clamped); nothing for most kinds.
    virtual void readKindData(const BlockKindData& /*data*/) { }

protected:
    // Lets go of the model: its parent schedules its deletion, else it is destroyed deferred.
    void releaseModel();
    void onHitFlashFaded(Event* event);

    std::array<std::unique_ptr<BlockAction>, actionSlots> actions;
    std::array<BlockFace, FaceIndex::count> faces;
    // A display child of the terrain, which owns it; weak, since the terrain may go first.
    WeakPointer<TerrainModel> model;
    // Owned objects of the kinds (destroyed deferred with the block).
    Object* kindObject = nullptr;
    Object* contents = nullptr;
    // A child of the terrain; weak, since the terrain may go first.
    WeakPointer<DisplayObject> hitFlash;
    // Owned; the block clears the record's link before it goes.
    std::unique_ptr<BlockPower> power;
};

// ---- process-wide ----
// Deletes every block on the deferred deletion list, in list order, and empties it. The
// lockstep turn loop calls it at the end of each turn.
void deleteDeferredBlocks();
// The blocks waiting for deletion, in the order they were removed.
const std::vector<Block*>& deferredBlocks();
// While set, destroyed blocks show no destruction effect.
bool suppressDestroyEffects();
void setSuppressDestroyEffects(bool on);
