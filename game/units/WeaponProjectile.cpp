/*
 * Creates projectiles, flies them turn by turn and deals their damage. A new projectile enters a
 * shared list, is launched and aimed or given a velocity, and updateProjectiles then calls its
 * update. That checks the block of the current cell and the distance flown, and either ends in
 * impact or moves on and, on entering a new cell, scans the characters. Both ways lead to
 * detonate, which plays the looks and applies area damage. Speeds, aim and wobble draw from the
 * synchronised generator, so the number and order of draws must be the same for every peer.
 */
#include "game/units/WeaponProjectile.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/PortableTrig.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer3D.h"
#include "engine/effects/SingleParticleEffects.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameWeapon.h"
#include "game/data/LockstepLog.h"
#include "game/units/MIRVProjectile.h"
#include "game/units/ProjectileLooks.h"
#include "game/units/VerticalProjectile.h"
#include "game/world/Block.h"
#include "game/world/FlareLight.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/Terrain.h"
#include "game/world/WorldHooks.h"

#include <algorithm>
#include <cmath>

namespace {

// Launch ramps: the easing kinds and seconds of the types that start slowly.
constexpr int EASE_OUT = 1;
constexpr int EASE_IN_OUT = 4;
constexpr float RAMP_START_SHARE = 0.3f;
constexpr float QUICK_RAMP_SECONDS = 0.2f;
constexpr float SNAP_RAMP_SECONDS = 0.1f;
constexpr float LONG_RAMP_SECONDS = 0.6f;
constexpr float ROCKET_WAIT_SECONDS = 0.6f;
constexpr float HEAVY_ROCKET_WAIT_SECONDS = 1.0f;
constexpr float BURST_SCALE = 1.5f;
constexpr float GROWING_SCALE = 0.01f;
// Speeds by type.
constexpr float SLOW_SHELL_SPEED = 1000.0f;
constexpr float BOLT_SPEED = 800.0f;
constexpr float FAST_SPEED = 2000.0f;
constexpr float SPARK_SPEED = 1500.0f;
constexpr float VARIED_SPEED_LOW = 900.0f;
constexpr float VARIED_SPEED_HIGH = 1000.0f;
constexpr float JITTERED_SPEED_LOW = 400.0f;
constexpr float JITTERED_SPEED_HIGH = 500.0f;
constexpr float AIM_JITTER = 1.0f;
// The wobble of type 9: per component a delta of 0.1..0.3 either way over 0.4..1.0 seconds.
constexpr float WOBBLE_DELTA_LOW = 0.1f;
constexpr float WOBBLE_DELTA_HIGH = 0.3f;
constexpr float WOBBLE_SECONDS_LOW = 0.4f;
constexpr float WOBBLE_SECONDS_HIGH = 1.0f;
constexpr int WOBBLE_EASING = 3;
constexpr int ENDLESS_LEGS = 0;
constexpr float DEGREES_PER_RADIAN = 57.29578f;
// Weapon class of a character's equipment weapon.
constexpr int32_t EQUIPMENT_WEAPON_CLASS = 3;

// The varied and the jittered type draw one synchronised number here, the others none. Since the
// constructor calls this, creating a projectile can itself advance the generator.
float speedOfType(int32_t type)
{
    switch (type) {
    case 2:
    case 3:
    case 5:
    case 6:
    case 9:
    case 11:
    case 12:
    case 13:
        return SLOW_SHELL_SPEED;
    case 7:
        return BOLT_SPEED;
    case 8:
    case 10:
    case 14:
    case 24:
    case 26:
        return FAST_SPEED;
    case 19:
        return SPARK_SPEED;
    case WeaponProjectile::TYPE_VARIED:
        return syncedRandomFloat(VARIED_SPEED_LOW, VARIED_SPEED_HIGH);
    case WeaponProjectile::TYPE_JITTERED:
        return syncedRandomFloat(JITTERED_SPEED_LOW, JITTERED_SPEED_HIGH);
    default:
        return WeaponProjectile::defaultSpeed;
    }
}

bool smokesOnThePad(int32_t type)
{
    return type == 10 || type == 14 || type == 24;
}

// Truncation goes toward zero, so a coordinate less than one cell below zero still falls in cell
// 0, not in cell -1.
std::array<float, 3> cellOf(float x, float y, float z)
{
    const float size = WeaponProjectile::cellSize;
    return { std::trunc(x / size), std::trunc(y / size), std::trunc(z / size) };
}

int32_t cellInt(float value)
{
    return static_cast<int32_t>(value);
}

// False without a world layer or a camera, so such a peer skips the looks that depend on the view.
bool pointInFrontOfCamera(float x, float y, float z)
{
    Layer3D* layer = worldLayer3D();
    Camera* camera = layer != nullptr ? layer->getCamera() : nullptr;
    return camera != nullptr && camera->isPointInFront(x, y, z);
}

} // namespace

// ---- the list ------------------------------------------------------------------------------------

std::vector<WeaponProjectile*>& projectileList()
{
    // The pointers are not owned: the constructor enters a projectile and the destructor takes it
    // out.
    static std::vector<WeaponProjectile*> list;
    return list;
}

void resetProjectileList()
{
    // Only forgets the projectiles, deleting none. A destructor that runs later finds no entry and
    // erases nothing.
    projectileList().clear();
}

void updateProjectiles()
{
    std::vector<WeaponProjectile*>& list = projectileList();
    // By index with the size read anew, because an update may create projectiles and grow the
    // list, which would invalidate iterators. Those appended during the pass get their first
    // update in the same pass if they are flying.
    for (std::size_t i = 0; i < list.size(); ++i) {
        WeaponProjectile* projectile = list[i];
        if (projectile->isFlying()) {
            projectile->update();
        }
    }
}

// Chooses the class by type and returns a raw pointer the caller must place or delete. The
// vertical and MIRV types return before the log lines here.
WeaponProjectile* createWeaponProjectile(Terrain* terrain, int32_t type, GameWeapon* weapon, int32_t team)
{
    if (type == WeaponProjectile::TYPE_HOMING_DROP || type == WeaponProjectile::TYPE_HEAVY_DROP) {
        return std::make_unique<VerticalProjectile>(terrain, type, weapon, team).release();
    }
    if (type == WeaponProjectile::TYPE_MIRV) {
        return std::make_unique<MIRVProjectile>(terrain, weapon, team).release();
    }
    if (weapon != nullptr) {
        lockstepLogf(">> create projectile: %d, %d, %d", type, weapon->identifier, team);
    } else {
        lockstepLogf(">> create projectile: %d, %d", type, team);
    }
    return std::make_unique<WeaponProjectile>(terrain, type, weapon, team).release();
}

void installProjectileHooks()
{
    turretHooks().createWeaponProjectile
        = [](Terrain* terrain, int32_t type, GameWeapon* weapon, int32_t team) -> ITurretProjectile* {
        if (terrain == nullptr) {
            return nullptr;
        }
        WeaponProjectile* projectile = createWeaponProjectile(terrain, type, weapon, team);
        // The terrain becomes the parent, which endFlight needs: without a parent it does nothing.
        terrain->addChild(projectile);
        return projectile;
    };
}

// ---- construction ----------------------------------------------------------------------------------

WeaponProjectile::WeaponProjectile(
    Terrain* owner, int32_t projectileType, GameWeapon* firingWeapon, int32_t shooterTeam)
    : type(projectileType)
    , team(shooterTeam)
    , terrain(owner)
{
    className = "WeaponProjectile";
    // Without a firing weapon the copy keeps the defaults: no catalogue id, no damage, no
    // area, unlimited range and travel, not passing through.
    weapon = std::make_unique<GameWeapon>(firingWeapon);
    speed = speedOfType(type);
    auto effect = std::make_unique<SingleParticleEffects>();
    trailEffect = effect.get();
    addChild(effect.release());
    projectileList().push_back(this);
    // Runs before the body of a derived constructor, so the hook sees the speed chosen by type,
    // not the speed and trail values a VerticalProjectile sets afterwards.
    if (projectileLooks().decorateProjectile) {
        projectileLooks().decorateProjectile(*this);
    }
}

// Erasing moves later entries down one place. A deletion in the middle of updateProjectiles would
// make its index loop pass over one, so flights must end through the deferred deletion in
// endFlight.
WeaponProjectile::~WeaponProjectile()
{
    std::vector<WeaponProjectile*>& list = projectileList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// With the flag set, neither the target distance, the weapon's range nor a detonation ends the
// flight by itself.
bool WeaponProjectile::passesThrough() const
{
    return weapon->impactFlag;
}

// An area above 0 moves the damage into detonate; impact and scanCharacters then leave out their
// direct hits, so a target is not damaged twice by one strike.
float WeaponProjectile::aoe() const
{
    return weapon->aoe;
}

// ---- launch and aim ---------------------------------------------------------------------------------

void WeaponProjectile::rampSpeed(float startShare, int easing, float seconds, float delay)
{
    // The full speed is read before it is lowered, as it is the value the animation returns to.
    // Type 2 drops from 1000 to 300 and is back at 1000 after 0.2 seconds. Calling this twice
    // would take the lowered speed as the full one.
    const float full = speed;
    speed = full * startShare;
    AnimatorObject::animateFloat(defaultAnimator(), this, easing, &speed, 0, seconds, full, delay);
}

void WeaponProjectile::launchFrom(int32_t launcher, float px, float py, float pz)
{
    launchPoint = { px, py, pz };
    setPosition(px, py, pz);
    launcherId = launcher;
    cell = cellOf(px, py, pz);
    // Both cells start equal, so an impact before the first cell change still has a cell to
    // report.
    lastCell = cell;
    auto scaleFrom = [this](float from, float seconds) {
        // The X scale serves as the end value for all three axes, so a projectile scaled this way
        // must have a uniform scale.
        const float own = scaleX;
        scaleX = from;
        scaleY = from;
        scaleZ = from;
        AnimatorObject::animateScaleX(defaultAnimator(), this, EASE_OUT, &scaleX, 0, seconds, own, 0.0f);
        AnimatorObject::animateScaleY(defaultAnimator(), this, EASE_OUT, &scaleY, 0, seconds, own, 0.0f);
        AnimatorObject::animateScaleZ(defaultAnimator(), this, EASE_OUT, &scaleZ, 0, seconds, own, 0.0f);
    };
    switch (type) {
    case 2:
    case 3:
        rampSpeed(RAMP_START_SHARE, EASE_OUT, QUICK_RAMP_SECONDS, 0.0f);
        break;
    case 8:
        rampSpeed(0.0f, EASE_OUT, SNAP_RAMP_SECONDS, 0.0f);
        scaleFrom(BURST_SCALE, SNAP_RAMP_SECONDS);
        break;
    case 10:
        // The speed stays 0 during the delay: type 10 stands for 0.6 seconds while it grows to its
        // own size, then reaches 2000 within 0.1 seconds. Type 24 does the same with a wait of 1
        // second.
        rampSpeed(0.0f, EASE_IN_OUT, SNAP_RAMP_SECONDS, ROCKET_WAIT_SECONDS);
        scaleFrom(GROWING_SCALE, ROCKET_WAIT_SECONDS);
        break;
    case 24:
        rampSpeed(0.0f, EASE_IN_OUT, SNAP_RAMP_SECONDS, HEAVY_ROCKET_WAIT_SECONDS);
        scaleFrom(GROWING_SCALE, HEAVY_ROCKET_WAIT_SECONDS);
        break;
    case TYPE_FLARE:
        rampSpeed(RAMP_START_SHARE, EASE_OUT, LONG_RAMP_SECONDS, 0.0f);
        break;
    default:
        break;
    }
}

void WeaponProjectile::orientModel()
{
    if (model == nullptr) {
        return;
    }
    // The X angle is measured from straight up: direction (0, 1, 0) gives 0 degrees, a level
    // flight 90 and straight down 180. The Y angle is 0 toward negative z and 90 toward positive
    // x. The model's own Z rotation is kept.
    const double dx = direction[0];
    const double dy = direction[1];
    const double dz = direction[2];
    const auto ry = static_cast<float>(PortableTrig::atan2(dx, -dz)) * DEGREES_PER_RADIAN;
    const auto rx = static_cast<float>(PortableTrig::atan2(std::sqrt(dx * dx + dz * dz), dy)) * DEGREES_PER_RADIAN;
    model->setRotation(rx, ry, model->rotationZ);
}

void WeaponProjectile::aimAt(float px, float py, float pz)
{
    // Drawn in the order x, y, z and before the target is stored, so that distance and direction
    // belong to the shifted point.
    if (type == TYPE_JITTERED) {
        px += syncedRandomFloat(-AIM_JITTER, AIM_JITTER);
        py += syncedRandomFloat(-AIM_JITTER, AIM_JITTER);
        pz += syncedRandomFloat(-AIM_JITTER, AIM_JITTER);
    }
    targetPoint = { px, py, pz };
    const float dx = px - x;
    const float dy = py - y;
    const float dz = pz - z;
    // A target offset by (3, 4, 0) gives the distance 5 and the direction (0.6, 0.8, 0).
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    targetDistance = length;
    // A point at the projectile's own position gives no direction: it stays zero and the
    // projectile ends at its next update.
    direction = length > 0.0f ? std::array<float, 3> { dx / length, dy / length, dz / length }
                              : std::array<float, 3> { 0.0f, 0.0f, 0.0f };
    orientModel();
    // After the direction is set, since the wobble swings around its present components.
    if (type == TYPE_WOBBLING) {
        startWobble();
    }
}

void WeaponProjectile::setVelocity(float vx, float vy, float vz)
{
    const float length = std::sqrt(vx * vx + vy * vy + vz * vz);
    // The velocity is per update and the speed per second; update divides by the frame rate again.
    // At a rate of 30, (0, 3, 4) has length 5 and gives speed 150, which is 5 per update.
    speed = length * frameRate();
    direction = length > 0.0f ? std::array<float, 3> { vx / length, vy / length, vz / length }
                              : std::array<float, 3> { 0.0f, 0.0f, 0.0f };
    if (type == TYPE_WOBBLING) {
        startWobble();
    }
}

void WeaponProjectile::startWobble()
{
    tumbling = true;
    for (std::size_t i = 0; i < direction.size(); ++i) {
        // Separate statements keep the draws in the order amount, sign, seconds for each component
        // in turn; merging them into one expression could reorder them.
        const float amount = syncedRandomFloat(WOBBLE_DELTA_LOW, WOBBLE_DELTA_HIGH);
        const float delta = amount * syncedRandomSign();
        const float seconds = syncedRandomFloat(WOBBLE_SECONDS_LOW, WOBBLE_SECONDS_HIGH);
        const float d = direction[i];
        // The first leg runs to one side of the starting value, then the yoyo swings between both
        // sides without end. A component of 0.5 with a delta of 0.2 goes to 0.7 and then back and
        // forth between 0.3 and 0.7.
        Animation* wobble = AnimatorObject::animateFloat(
            defaultAnimator(), this, WOBBLE_EASING, &direction[i], 0, seconds, d + delta, 0.0f);
        if (wobble != nullptr) {
            wobble->setYoyoTo(ENDLESS_LEGS, WOBBLE_EASING, seconds, d - delta, 0.0f);
        }
    }
}

// ---- flight ------------------------------------------------------------------------------------------

void WeaponProjectile::update()
{
    // The cell is that of the position reached last turn, so a block entered by a move is struck
    // at the next update, not in the move itself.
    cell = cellOf(x, y, z);
    // The wobble animates each component by itself, so the length leaves 1. Without the division
    // the projectile would speed up and slow down with it.
    if (tumbling) {
        const float length
            = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] + direction[2] * direction[2]);
        if (length > 0.0f) {
            direction = { direction[0] / length, direction[1] / length, direction[2] / length };
        }
        orientModel();
    }
    // Copied because the ballistic branch replaces the direction; this turn's movement and the
    // hits of the scan still use the old one.
    const std::array<float, 3> move = direction;
    if (smokesOnThePad(type) && speed < 0.01f && projectileLooks().playLaunchSmoke) {
        projectileLooks().playLaunchSmoke(*this);
    }
    Block* block
        = terrain != nullptr ? terrain->blockAt(cellInt(cell[0]), cellInt(cell[1]), cellInt(cell[2])) : nullptr;
    // A hit radius of 0 turns off strikes on blocks and characters alike. The launching block is
    // left out so that a shot can leave it, and liquid counts only on the way down, so a
    // projectile can rise out of it.
    const bool struck = hitRadius > 0.0f && block != nullptr && block->id != launcherId
        && (!block->isLiquid() || direction[1] < 0.0f);
    // Without a direction and without gravity to bend it the projectile can never move on.
    const bool stuck = !ballistic && move[0] == 0.0f && move[1] == 0.0f && move[2] == 0.0f;
    bool ends = struck || stuck;
    // Ballistic and pass-through flights ignore the target distance and the range; the range limit
    // at the end of the update still holds for them.
    if (!ends && !passesThrough() && !ballistic) {
        ends = travelled >= targetDistance || travelled >= weapon->range;
    }
    if (ends) {
        // The block is null when the distance ended the flight over an empty cell, which impact
        // allows for.
        impact(block);
        // A pass-through projectile survives its detonation only on an enemy block, which it
        // strikes every turn until the block is gone; anything else would hold it for ever.
        const bool holdsOnEnemy = struck && block->team != 0 && block->team != team && !block->isLiquid();
        // detonate has already ended the flight of a projectile that does not pass through, so the
        // flying test keeps it from ending twice.
        if (isFlying() && (stuck || !holdsOnEnemy)) {
            endFlight();
        }
    } else {
        const double rate = frameRate();
        // Speed per second becomes distance per update: 1000 at a rate of 30 gives about 33.3.
        auto step = static_cast<float>(static_cast<double>(speed) * (1.0 / rate));
        if (ballistic) {
            const float perTurn = stepScale30();
            // Gravity and damping act on the velocity per update, which is then split again into
            // speed and unit direction. A resulting length of 10 at a rate of 30 is stored as
            // speed 300.
            std::array<float, 3> v { direction[0] * step, direction[1] * step, direction[2] * step };
            v[1] += (terrain != nullptr ? terrain->gravityPerStep : Terrain::defaultGravityPerStep) * perTurn;
            const float drag = terrain != nullptr ? terrain->dampingPerStep : Terrain::dampingBase;
            v = { v[0] * drag, v[1] * drag, v[2] * drag };
            const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            speed = static_cast<float>(rate) * length;
            direction = length > 0.0f ? std::array<float, 3> { v[0] / length, v[1] / length, v[2] / length }
                                      : std::array<float, 3> { 0.0f, 0.0f, 0.0f };
            step = perTurn * length;
        } else if (!passesThrough() && travelled + step >= targetDistance && travelled < targetDistance) {
            // Shortens the last step so that the flight stops at the target point instead of
            // beyond it. With 980 travelled of 1000, a step of 33.3 becomes 20, and the next
            // update ends the flight there.
            step = targetDistance - travelled;
        }
        travelled += step;
        const std::array<float, 3> before { x, y, z };
        moveByVector({ move[0] * step, move[1] * step, move[2] * step });
        const std::array<float, 3> now = cellOf(x, y, z);
        // Characters are tested only when a cell border is crossed. The cell just left is kept, so
        // that a strike in the new one can tell the block where the projectile came from.
        if (now != cell) {
            lastCell = cell;
            if (hitRadius > 0.0f) {
                scanCharacters(move);
            }
        }
        if (projectileLooks().playTrail) {
            projectileLooks().playTrail(*this, before);
        }
    }
    age += frameTime();
    // The bounds are tested with the cell from the start of the update, so a projectile that
    // leaves the terrain ends one update later. The height is tested apart because the terrain is
    // asked about row 0 only.
    if (isFlying()
        && (travelled >= weapon->rangeLimit || terrain == nullptr
            || !terrain->isCellInside(cellInt(cell[0]), 0, cellInt(cell[2])) || cell[1] < 0.0f
            || cell[1] > maxCellHeight)) {
        endFlight();
    }
    // Reached after an ended flight too, so the object must outlive endFlight. The count of
    // synchronised draws lets the logs of two peers be compared for the turn where they part.
    lockstepLogf(">> updated projectile type %d -- srands = %d", type, syncedRandomCount());
}

void WeaponProjectile::scanCharacters(const std::array<float, 3>& move)
{
    if (terrain == nullptr) {
        return;
    }
    // Compared squared to spare a root: a hit radius of 20 reaches centres closer than 400 in
    // squared distance.
    const float reach = hitRadius * hitRadius;
    bool detonated = false;
    // By index: a struck character stays in the list until the end of the turn.
    for (std::size_t i = 0; i < terrain->characters.size(); ++i) {
        ITerrainCharacter* character = terrain->characters[i];
        // The distance first: most characters are far, and the tests have no side effects.
        const std::array<float, 3> c = character->getCenterPosition();
        const float dx = x - c[0];
        const float dy = y - c[1];
        const float dz = z - c[2];
        if (dx * dx + dy * dy + dz * dz >= reach) {
            continue;
        }
        if (!character->isSpawned() || character->targetableCount() < 1 || character->characterTeam() == team) {
            continue;
        }
        // Without an area each enemy in reach takes its own damage roll, even after the first one
        // has set off the detonation.
        if (aoe() <= 0.0f) {
            const float damage = weapon->rollDamage();
            character->takeWeaponHit(weapon.get(), damage, move[0], move[1], move[2]);
        }
        if (!detonated) {
            detonated = true;
            detonate();
            // The area force has dealt the damage by now, so looking at further characters would
            // add nothing.
            if (aoe() > 0.0f) {
                break;
            }
        }
    }
}

void WeaponProjectile::impact(Block* block)
{
    // Neutral blocks of team 0 and those of the shooter's team take no direct damage, but the
    // projectile detonates on them all the same.
    if (aoe() <= 0.0f && block != nullptr && block->team != 0 && block->team != team) {
        const float damage = weapon->rollDamage();
        block->takeHit(weapon.get(), damage, lastCell[0], lastCell[1], lastCell[2]);
    }
    detonate();
}

void WeaponProjectile::endFlight()
{
    // Deleted with the other objects of the turn, never at once: the flight that ends here may
    // still be scanning characters or splitting.
    if (DisplayObject* holder = getParent()) {
        holder->removeChild(this);
        destroy(true);
    }
}

void WeaponProjectile::detonate()
{
    // Non-deterministic: only the peers whose camera sees the impact run its looks (and the
    // secondary discharge drawn there); nothing in them feeds back into the battle.
    if (type == TYPE_HEAVY_DROP || type == TYPE_FLARE || pointInFrontOfCamera(x, y, z)) {
        playImpactEffects();
        if (type == TYPE_FLARE) {
            if (projectileLooks().raiseScreenFlash) {
                projectileLooks().raiseScreenFlash(flareScreenFlash);
            }
        }
    }
    if (type == TYPE_FLARE) {
        // Flare blocks light the battle through the shell's burst.
        raiseFlareLight(flareLightSeconds);
    }
    if (aoe() > 0.0f && terrain != nullptr) {
        // One roll serves the whole area, unlike the direct hits, which roll for each target.
        const float damage = weapon->rollDamage();
        const bool quiet = type == TYPE_HEAVY_DROP;
        // The switch is not tied to this projectile, so it must be turned back right after the
        // call; otherwise later destruction elsewhere would stay without its effects too.
        if (quiet) {
            setSuppressDestroyEffects(true);
        }
        terrain->applyForceToArea(team, true, false, weapon.get(), x, y, z, aoe(), weapon->force, damage);
        if (quiet) {
            setSuppressDestroyEffects(false);
        }
    }
    if (!passesThrough()) {
        endFlight();
    }
}

void WeaponProjectile::playImpactEffects()
{
    if (projectileLooks().playImpactEffects) {
        projectileLooks().playImpactEffects(*this);
    }
    // The equipment weapon's shot drawn again at the impact; presentation only.
    if (projectileLooks().rangedDischarge && weapon->identifier >= 0 && weapon->entryKind == EQUIPMENT_WEAPON_CLASS
        && getCharacterEquipment(weapon->identifier) != nullptr) {
        projectileLooks().rangedDischarge(weapon.get(), nullptr, x, y, z);
    }
}
