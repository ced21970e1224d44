// OrbitalLaserTurretBlock: the orbital laser (129), one of a battery. Every orbital laser
// built in a terrain joins one process-wide group in the order built; the first laser that
// tries to attack while there is no leader leads. When the leader attacks, every laser of the
// group that is ready (alive, weapon usable, powered, open sky above it) fires a beam at one
// shared strike point, one after another, every laser of the group starts the same cool-down,
// and one second later the point takes area damage growing with the number of lasers that
// fired. The laser's target search measures from its owner's barracks door.
//
// Determinism. The strike's draws (the point's x, then z, then the leader's damage roll) come
// from generator B inside the delayed call of the default delay manager, which the lockstep
// step ticks every executed turn. The group lists lasers in construction order, never by
// address. The shared state is reset with the world and with the game state.
//
// Threads: the game thread only.
#pragma once

#include "game/world/TurretBlock.h"

#include <array>
#include <cstdint>
#include <vector>

class OrbitalLaserTurretBlock : public TurretBlock {
public:
    static constexpr std::int32_t laserType = 129;
    static constexpr float laserHitPoints = 200.0f;
    static constexpr float upright = 1.0f;
    // The beams of one strike follow each other at most this many seconds apart.
    static constexpr float beamStepLimit = 0.1f;
    // The strike lands this many seconds after the beams start.
    static constexpr float strikeDelay = 1.0f;
    static constexpr float strikeScatter = 50.0f;
    static constexpr float radiusLimit = 300.0f;
    static constexpr float radiusExtra = 50.0f;
    static constexpr float damageLimit = 200.0f;
    static constexpr float laserElevationLimit = 45.0f;

    OrbitalLaserTurretBlock(Terrain* owner, std::int32_t typeCode);
    ~OrbitalLaserTurretBlock() override;

    // Leaves the group; a leader leaving leaves the group without one.
    virtual void unregister();
    // The beam at the shared strike point.
    virtual void fireAtStrikePoint();

    void remove(bool deferred) override;
    void destroy() override;
    void setOrientation(std::int32_t facing) override;
    void setForcedTarget(ITerrainCharacter* unit) override;
    void startAttack() override;

    bool isRegistered() const { return registered; }
    bool isReadyThisStrike() const { return readyThisStrike; }

protected:
    // The elevation test measures from the laser itself, whatever the search's reference.
    float searchElevationTo(const std::array<float, 3>& at, float referenceDistance) const override;

private:
    bool ready() const;

    bool registered = false;
    bool readyThisStrike = false;
};

// The shared state of the orbital lasers.
struct OrbitalLaserGroup {
    std::vector<OrbitalLaserTurretBlock*> lasers;
    OrbitalLaserTurretBlock* leader = nullptr;
    std::array<float, 3> strikePoint { 0.0f, 0.0f, 0.0f };
    std::int32_t readyCount = 0;
};

const OrbitalLaserGroup& orbitalLaserGroup();
// Empties the group, forgets the leader and the strike, and cancels a pending strike. For the
// world and game-state resets.
void resetOrbitalLaserGroup();
