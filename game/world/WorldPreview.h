// WorldPreview: a world layer that shows a small seeded terrain and takes scripted edits, so a
// headless run can exercise placement, damage and removal before the battle scene exists.
//
// The layer owns a 16 x 12 x 16 terrain built by `SeededTerrainBuilder` from the run's seed and a
// fixed camera looking at it. Edits are queued as they arrive and applied, in arrival order, at
// the start of the next executed lockstep turn (`executeTurn`, which the turn loop calls once
// per executed turn), so every peer and every repeat of a script applies them on the same turn.
// A refused edit is logged and changes nothing. Each block event of the terrain (placed 7283,
// removed 7284) is logged as one line with the event number, the block id and the cell.
//
// While it lives, the preview is the game's 3-D layer (the world hook) and the one `active`
// preview. Threads: the game thread only.
#pragma once

#include "engine/display/Layer3D.h"

#include <cstdint>
#include <memory>
#include <vector>

class Event;
class PreviewTarget;
class Terrain;
class TerrainLight;

class WorldPreview : public Layer3D {
public:
    static constexpr std::int32_t width = 16;
    static constexpr std::int32_t height = 12;
    static constexpr std::int32_t depth = 16;
    static constexpr std::int32_t maxFacing = 5;

    explicit WorldPreview(std::uint32_t seed);

    // ---- Generated battlefields ----
    static constexpr std::int32_t generatedWidth = 40;
    static constexpr std::int32_t generatedHeight = 30;
    static constexpr std::int32_t generatedDepth = 40;
    // A 40 x 30 x 40 battlefield generated from the map type and seed (-1 draws them as the
    // terrain's generation does) in place of the seeded builder's terrain.
    WorldPreview(std::int32_t mapType, std::int32_t mapSeed);
    ~WorldPreview() override;
    WorldPreview(const WorldPreview&) = delete;
    WorldPreview& operator=(const WorldPreview&) = delete;

    // The preview alive now, or null.
    static WorldPreview* active();

    Terrain* getTerrain() const { return terrain_.get(); }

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

    // One executed turn: the queued edits in order, the playable area's tween, then the
    // terrain's turn update (before the turn loop deletes the removed blocks).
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

    // Lists the terrain as this layer's child and hears its block events.
    void attachTerrain();
    void apply(const Edit& edit);
    void hearBlockEvent(Event* event);
    void aimCamera();

    std::unique_ptr<Terrain> terrain_;
    // The lights placed by the script; a terrain that goes first lets go of them.
    std::vector<std::unique_ptr<TerrainLight>> lights_;
    std::vector<Edit> edits_;
    // The stand-in units, in the order dropped; the terrain lists them while it lives.
    std::vector<std::unique_ptr<PreviewTarget>> targets_;
};
