// WorldPreview: the battle scene of a scripted run. It shows either the small seeded terrain of
// the world's harness, bare (no sky, no sides), or a battlefield set up the way every battle's
// is, on a 40 x 30 x 40 grid from a map type and seed, or from a saved game's terrain snapshot;
// either way it takes scripted edits, so a headless run can exercise placement, damage and
// removal on the terrain shown.
//
// Edits are queued as they arrive and applied, in arrival order, at the start of the next
// executed lockstep turn (`applyQueuedEdits`, which the turn loop calls before the game world's
// turn), so every peer and every repeat of a script applies them on the same turn. A refused
// edit is logged and changes nothing. Each block event of the terrain (placed 7283, removed
// 7284) is logged as one line with the event number, the block id and the cell.
//
// While it lives, the preview is the battle scene (`Environment::current`) and the one `active`
// preview. Threads: the game thread only.
#pragma once

#include "game/world/Environment.h"

#include <cstdint>
#include <memory>
#include <vector>

class Event;
class PreviewTarget;
class Terrain;
class TerrainLight;

// The battlefield a preview sets up: a map type (-1 to 255) and seed (-1 draws them as the
// terrain's generation does), or a saved game's terrain snapshot and its stored hour.
struct PreviewBattle {
    std::int32_t mapType = 0;
    std::int32_t mapSeed = -1;
    bool fromSavedGame = false;
    std::vector<std::uint8_t> snapshot;
    std::int32_t savedHour = -1;
    // The local player's minerals the saved game stored (-1: none), which the battlefield set up
    // from it restores as loading the game does.
    std::int32_t savedMinerals = -1;
};

class WorldPreview : public Environment {
public:
    static constexpr std::int32_t width = 16;
    static constexpr std::int32_t height = 12;
    static constexpr std::int32_t depth = 16;
    static constexpr std::int32_t maxFacing = 5;

    // The harness terrain built from the seed, bare.
    explicit WorldPreview(std::uint32_t seed);

    // ---- Generated battlefields ----
    static constexpr std::int32_t generatedWidth = 40;
    static constexpr std::int32_t generatedHeight = 30;
    static constexpr std::int32_t generatedDepth = 40;
    static constexpr std::int32_t previewSizeClass = 0;
    // A battlefield set up when the game reaches its set-up phase, or by `setUpNow`.
    explicit WorldPreview(PreviewBattle battle);
    // A battlefield generated from the map type and seed, set up at once.
    WorldPreview(std::int32_t mapType, std::int32_t mapSeed);
    ~WorldPreview() override;
    WorldPreview(const WorldPreview&) = delete;
    WorldPreview& operator=(const WorldPreview&) = delete;

    // The preview alive now, or null.
    static WorldPreview* active();

    Terrain* getTerrain() const { return terrain; }
    // Whether the preview shows the harness terrain without a battlefield.
    bool isBare() const { return bare_; }

    // The set-up a battle's set-up phase runs: the scene's content, the battlefield and the
    // commanders on its terrain. Nothing for a bare preview or once set up.
    void setUpNow();
    // The harness terrain is bare: no set-up ever builds over it.
    void setUpBattlefield() override;
    // The battlefield's settings: the preview's map on the 40 x 30 x 40 grid, or its snapshot.
    MatchSettings battleSettings() const override;

    // Queued edits, applied by the next executed turn.
    void queuePlace(std::int32_t typeCode, std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t team,
        std::int32_t player, std::int32_t facing);
    void queueRemove(std::int32_t x, std::int32_t y, std::int32_t z);
    void queueDamage(std::int32_t x, std::int32_t y, std::int32_t z, float amount);
    // A light of the intensity and radius (world units) at the cell; the preview keeps it.
    void queueLight(std::int32_t x, std::int32_t y, std::int32_t z, float intensity, float radius);
    const std::vector<std::unique_ptr<TerrainLight>>& getLights() const { return lights_; }
    // A face add-on of the type for the team and player on a face (0-5) of the cell's block.
    void queueAddOn(std::int32_t x, std::int32_t y, std::int32_t z, std::int32_t face, std::int32_t type,
        std::int32_t team, std::int32_t player);
    std::size_t queuedEditCount() const { return edits_.size(); }

    // ---- Targets for the turrets ----
    // A stand-in unit of the team dropped onto the column; the preview keeps it.
    void queueTarget(std::int32_t x, std::int32_t z, std::int32_t team);
    const std::vector<std::unique_ptr<PreviewTarget>>& getTargets() const { return targets_; }

    // The start of an executed turn: the queued edits in order, then the playable area's tween.
    void applyQueuedEdits();
    // The terrain's turn update, for a turn in which the game world does not run it.
    void updateTerrain();
    // One executed turn on its own: the edits, then the terrain's update.
    void executeTurn();

private:
    enum class EditKind { place, remove, damage, light, addOn, target };
    struct Edit {
        EditKind kind = EditKind::place;
        std::int32_t typeCode = 0;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t z = 0;
        std::int32_t team = 0;
        std::int32_t player = -1;
        std::int32_t facing = 0;
        float amount = 0.0f;
        float radius = 0.0f;
    };

    // Becomes the active preview.
    void claimActive();
    // Hears the terrain's block events.
    void attachTerrain();
    void apply(const Edit& edit);
    void hearBlockEvent(Event* event);
    void aimCamera();

    bool bare_ = true;
    PreviewBattle battle_;
    // The lights placed by the script; a terrain that goes first lets go of them.
    std::vector<std::unique_ptr<TerrainLight>> lights_;
    std::vector<Edit> edits_;
    // The stand-in units, in the order dropped; the terrain lists them while it lives.
    std::vector<std::unique_ptr<PreviewTarget>> targets_;
};
