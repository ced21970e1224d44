// WeaponProjectile: the flying part of a ranged attack - a shell, missile, bolt, spark or bomb
// launched from a muzzle point. It flies one step per turn through the block grid, strikes the
// first foreign block or enemy character on its way, or ends at its aimed point or its weapon's
// range, and then detonates: area damage through the terrain, the impact look and, for an
// equipment weapon, the shot drawn again at the impact point.
//
// Launch protocol of every caller: createWeaponProjectile; launchFrom(launcher id, muzzle);
// aimAt(point) for a straight shot or setVelocity(displacement per turn) for a thrown one
// (usually after setting `ballistic`); optionally hitRadius 0, targetDistance or
// targetCharacterId; finally add it as a child of the terrain. The world update advances every
// projectile with a parent once per turn, in creation order; a projectile leaves its parent
// when it ends and is deleted with the other objects of the turn.
//
// Determinism. Positions, speeds and damage come only from the synchronised generator and
// single-precision arithmetic in a fixed order (the step length in double precision, stored as
// float); the launch ramps and the wobble are tweens of the default animator advanced by the
// turns, never paused or slowed on one peer. Looks go through ProjectileLooks and change
// nothing. Game thread only.
#pragma once

#include "engine/display/DisplayObject.h"
#include "game/world/TurretHooks.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Block;
class GameWeapon;
class SingleParticleEffects;
class Terrain;

class WeaponProjectile : public DisplayObject, public ITurretProjectile {
public:
    static constexpr int32_t TYPE_MIRV = 20;
    static constexpr int32_t TYPE_BOMBLET = 18;
    static constexpr int32_t TYPE_HOMING_DROP = 16;
    static constexpr int32_t TYPE_HEAVY_DROP = 21;
    static constexpr int32_t TYPE_WOBBLING = 9;
    static constexpr int32_t TYPE_FLARE = 26;
    static constexpr int32_t TYPE_JITTERED = 25;
    static constexpr int32_t TYPE_VARIED = 22;
    static constexpr float defaultSpeed = 1200.0f;
    static constexpr float defaultHitRadius = 32.5f;
    static constexpr float defaultTrailSize = 30.0f;
    static constexpr float unlimited = 999999.0f;
    static constexpr float cellSize = 50.0f;
    // Start-of-turn cell heights outside 0..this remove the projectile.
    static constexpr float maxCellHeight = 10000.0f;
    // The screen-flash level of a flare shell's burst, and the seconds its light lasts.
    static constexpr int32_t flareScreenFlash = 30;
    static constexpr float flareLightSeconds = 30.0f;

    // Copies the weapon (a default one without); appends itself to projectileList.
    WeaponProjectile(Terrain* owner, int32_t projectileType, GameWeapon* firingWeapon, int32_t shooterTeam);
    ~WeaponProjectile() override;
    WeaponProjectile(const WeaponProjectile&) = delete;
    WeaponProjectile& operator=(const WeaponProjectile&) = delete;

    void launchFrom(int32_t launcher, float px, float py, float pz) override;
    void aimAt(float px, float py, float pz) override;
    virtual void reservedHook() { }
    void setVelocity(float vx, float vy, float vz) override;
    // What the arching turrets ask for: a thrown shot bent by gravity and drag.
    void setVelocityFlight(bool flag) override { ballistic = flag; }
    virtual void startWobble();
    virtual void detonate();
    virtual void playImpactEffects();
    // One turn of flight; only the world update calls it.
    virtual void update();

    Terrain* getTerrain() const { return terrain; }
    GameWeapon& getWeapon() const { return *weapon; }
    int32_t getType() const { return type; }
    // The weapon's "aoe" (0 without a weapon).
    float aoe() const;
    // Flying: still in the display tree (a removed projectile is not updated again).
    bool isFlying() const { return getParent() != nullptr; }

    // ---- fields, in the system's order ----
    std::array<float, 3> lastCell { 0.0f, 0.0f, 0.0f };
    bool tumbling = false;
    float age = 0.0f;
    // An optional model child oriented along the flight (the looks set it; not owned).
    DisplayObject* model = nullptr;
    int32_t type = 0;
    int32_t team = 0;
    float trailSize = defaultTrailSize;
    float speed = defaultSpeed;
    float hitRadius = defaultHitRadius;
    bool ballistic = false;
    int32_t trailMode = 0;
    std::array<int32_t, 3> trailColour { -1, -1, -1 };
    float fadeDistance = unlimited;
    float travelled = 0.0f;
    float targetDistance = unlimited;
    int32_t launcherId = -1;
    std::array<float, 3> cell { 0.0f, 0.0f, 0.0f };
    std::array<float, 3> launchPoint { -1.0f, -1.0f, -1.0f };
    std::array<float, 3> targetPoint { -1.0f, -1.0f, -1.0f };
    int32_t targetCharacterId = -1;
    std::array<float, 3> direction { 0.0f, 0.0f, 0.0f };
    // The child that receives the trail particles (not owned: a child).
    SingleParticleEffects* trailEffect = nullptr;
    // The child that carries the looks' models, sprites and auras, once made (not owned: a
    // child; the looks set it, so that each turn finds it without a search of the children).
    DisplayObject* carriedLook = nullptr;

protected:
    // The launch ramp of a type: the speed set to `startShare` of itself and tweened back.
    void rampSpeed(float startShare, int easing, float seconds, float delay);
    void orientModel();
    // The flight ends: the struck block (or none) takes the hit, then the detonation.
    void impact(Block* block);
    // The characters within the hit radius of the new position; `move` is the hit direction.
    void scanCharacters(const std::array<float, 3>& move);
    // Leaves the parent (deleted at the end of the turn).
    void endFlight();
    bool passesThrough() const;

    Terrain* terrain = nullptr;
    std::unique_ptr<GameWeapon> weapon;
};

// A new projectile of the type: a VerticalProjectile for types 16 and 21, a MIRVProjectile for
// type 20, else a WeaponProjectile (which alone writes the ">> create projectile" line). The
// caller adds it to the display tree; the weapon may be null.
WeaponProjectile* createWeaponProjectile(Terrain* terrain, int32_t type, GameWeapon* weapon, int32_t team);

// Every live projectile in creation order.
std::vector<WeaponProjectile*>& projectileList();
// The world update's projectile pass: each projectile still flying, in list order; the list's
// length is read again after each, so the bomblets of a split fly in the same pass.
void updateProjectiles();
// Fills the turrets' projectile hook: the projectile is made and added to the terrain.
void installProjectileHooks();
// Empties the list (projectiles still alive drop out of it). For the flow's reset and tests.
void resetProjectileList();
