// TurretHooks: what the turrets call in the layers above the world - the projectiles and the
// turret-firing effects of the combat rules, the HUD's alert, the player's barracks door, the
// sounds and the fire particles - and the node positions of the turret heads' models.
//
// Each call goes through one hook; an unfilled hook answers neutrally (no projectile, no
// effect, no alert, no barracks, no node). The simulation reads the projectile, barracks and
// node hooks; the effect, alert, sound and particle hooks are presentation and must never
// feed anything back.
//
// Threads: the game thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class Block;
class GameWeapon;
class Terrain;

// A projectile a turret launches; the combat rules own it (it lives in the display tree).
class ITurretProjectile {
public:
    virtual ~ITurretProjectile() = default;
    virtual void launchFrom(std::int32_t sourceId, float x, float y, float z) = 0;
    virtual void aimAt(float x, float y, float z) = 0;
    // Flies by the velocity given (instead of towards a target point).
    virtual void setVelocityFlight(bool flag) = 0;
    virtual void setVelocity(float vx, float vy, float vz) = 0;

    // ---- the shot looks' projectiles ----
    // The radius within which it hits; 0 hits nothing (the projectile classes fill it).
    virtual void setHitRadius(float radius) { (void)radius; }
};

struct TurretHooks {
    // A projectile of the type (the weapon kind) for the team, or none.
    std::function<ITurretProjectile*(Terrain* terrain, std::int32_t type, GameWeapon* weapon, std::int32_t team)>
        createWeaponProjectile;
    // The shot's effects and sound (presentation): weapon, block, two spare values, the count,
    // the muzzle and the target point.
    std::function<void(GameWeapon* weapon, Block* block, float spare1, float spare2, std::int32_t count, float mx,
        float my, float mz, float tx, float ty, float tz)>
        fireTurret;
    // An alert on the game's 2-D layer (presentation).
    std::function<void(const std::string& text, std::int32_t level)> showAlert;
    // The world centre of the player's barracks door: none without a commander or barracks,
    // (-1, -1, -1) when the barracks has no door block.
    std::function<std::optional<std::array<float, 3>>(std::int32_t player)> barracksDoorPosition;
    // A sound at a point (presentation).
    std::function<void(const std::string& name, float x, float y, float z)> playSoundAt;
    // One fire particle of the single-particle effects (presentation).
    std::function<void(std::int32_t kind, std::int32_t colour, float size, float x, float y, float z)>
        spawnFireParticle;
    // The position of a node of a model in model space at its first frame, or none.
    std::function<std::optional<std::array<float, 3>>(const std::string& model, const std::string& node)>
        modelNodePosition;

    // ---- Charge-up blocks ----
    // The combat rules' effect of an acting block: 0 the use, 1 charging, 2 a charge passed on
    // (presentation).
    std::function<void(Block* block, std::int32_t mode)> triggerBlockEffect;
    // Whether the player has a commander.
    std::function<bool(std::int32_t player)> hasCommander;
    // A spawn point of the player's commander: a cell of the grid.
    std::function<std::array<float, 3>(std::int32_t player)> commanderSpawnPoint;
};

// The hooks in use.
TurretHooks& turretHooks();
// Every hook back to unset. For the world reset.
void resetTurretHooks();
