// TargetLightBlock: the searchlights (140 aimed by its player at a place, 141 following units
// by itself). A light deals no damage: it turns towards a unit or a point and moves a light of
// the terrain onto it, lighting the cell in front of the first block that stands in the way.
// It sees camouflaged units, so the turrets it shines for may pick them.
//
// Determinism. The aim, the sight checks and the lit cell are simulation (they decide the
// terrain's light); the beam's alpha and the refusal alerts are presentation. A light draws
// from generator B only through the turret construction's idle timers and its mode changes.
//
// Threads: the game thread only.
#pragma once

#include "game/world/TurretBlock.h"

#include <array>
#include <cstdint>
#include <memory>

class TerrainLight;
class Tube;

class TargetLightBlock : public TurretBlock {
public:
    static constexpr std::int32_t placeLightType = 140;
    static constexpr std::int32_t followLightType = 141;
    static constexpr float lightHitPoints = 30.0f;
    static constexpr float lightStep = 4.0f;
    static constexpr float lightElevationLimit = 40.0f;
    static constexpr float baseLightScale = 0.9f;
    static constexpr float baseRaise = 1.0f;
    static constexpr std::int32_t targetKindPoint = 1;
    // Aim and goal within this many degrees count as aligned.
    static constexpr float alignTolerance = 5.0f;
    static constexpr float beamAlphaOn = 0.2f;
    static constexpr float followFalloff = 0.3f;
    static constexpr std::int32_t beamSegments = 6;
    static constexpr float beamLength = 80.0f;
    static constexpr float beamOffset = -40.0f;
    // Record offsets of the lit cell of a place light.
    static constexpr std::size_t cellOffset = 34;
    static constexpr const char* tooFar = "This light can't shine that far.";
    static constexpr const char* badAngle = "This light can't be angled to shine there.";
    static constexpr const char* needsPower = "This light will shine here once it is powered.";

    TargetLightBlock(Terrain* owner, std::int32_t typeCode);
    ~TargetLightBlock() override;

    void init() override;
    void remove(bool deferred) override;
    bool readSaveRecord(const std::uint8_t* record, std::size_t size) override;
    void writeSaveRecord(std::array<std::uint8_t, recordSize>& record) const override;
    void findTarget() override;
    void startAttack() override;
    bool performActionOnFace(const BlockAction& action, BlockFace* face) override;
    void update() override;

    TerrainLight* getTerrainLight() const { return terrainLight.get(); }
    Tube* getBeam() const;

    // ---- fields, in the system's order ----
    std::int32_t sightCheckCounter = 0;
    std::int32_t sightCheckInterval = 0;
    std::array<float, 3> lightTarget { -1.0f, -1.0f, -1.0f };
    std::array<float, 3> litPoint { -1.0f, -1.0f, -1.0f };

private:
    // The centre of the cell in front of the face.
    std::array<float, 3> pointInFrontOf(const BlockFace& face) const;
    void showAlertToActor(const BlockAction& action, const char* text) const;
    void turnTowardsAim();

    WeakPointer<Tube> beam;
    std::unique_ptr<TerrainLight> terrainLight;
};
