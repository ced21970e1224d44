// Fuzz target: a byte stream of edits, removals, area forces (any float, NaN and infinities
// included), knocked-back units and executed turns on a small seeded live terrain. After every
// step: each block is in exactly one cell, falling or removed; no hit points or velocities are
// NaN; every turn ends (a turn that never ends is reported by the fuzzer as a time-out).
#include "engine/core/Object.h"
#include "game/data/Destructable.h"
#include "game/world/Block.h"
#include "game/world/BlockStructure.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/SeededTerrainBuilder.h"
#include "game/world/Terrain.h"
#include "game/world/WorldReset.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace {

// Plays the input as a list of 14-byte steps on one seeded terrain with three units. The first
// byte seeds the terrain; in each step, byte 0 picks the action and the others are its arguments,
// often read twice, as bytes and as parts of a float. checkInvariants walks the grid, the falling
// list and the deferred list after each step, so a broken rule is caught at the step that broke
// it. Removed blocks stay on the deferred list until a turn step or the end of the run.
constexpr std::int32_t sizeX = 8;
constexpr std::int32_t sizeY = 7;
constexpr std::int32_t sizeZ = 8;
// The furthest read is the float at step + 10, which takes bytes 10 to 13.
constexpr std::size_t stepBytes = 14;
constexpr int unitCount = 3;

void checkAt(bool condition, int line)
{
    if (!condition) {
        std::fprintf(stderr, "terrain_dynamics: invariant of line %d broken\n", line);
        std::abort();
    }
}
// A macro, so that __LINE__ names the failing check and not checkAt.
#define check(condition) checkAt((condition), __LINE__)

// A unit with hit points, a position and a knock-back, as the terrain sees one.
class Unit : public Destructable<Object>, public ITerrainCharacter {
public:
    explicit Unit(std::int32_t id)
        : unitId(id)
    {
    }
    std::int32_t characterId() const override { return unitId; }
    std::int32_t characterTeam() const override { return 1; }
    std::array<float, 3> getAttachedBlockCoords() const override { return { -1.0f, -1.0f, -1.0f }; }
    std::int32_t getAttachedFaceIndex() const override { return -1; }
    std::int32_t movementMode() const override { return MOVE_ORDINARY; }
    bool ignoresStrength() const override { return false; }
    bool isImmovable() const override { return false; }
    ILevelable* levelable() override { return nullptr; }
    void clearTerrain() override { }
    void destroyWithTerrain() override { }
    std::array<float, 3> getCharacterPosition() const override { return position; }
    void setCharacterPosition(float x, float y, float z) override { position = { x, y, z }; }
    float getCollisionRadius() const override { return 10.0f; }
    bool isKnockedBack() const override { return knocked; }
    void setKnockedBack(bool flag) override { knocked = flag; }
    std::array<float, 3> getKnockBackVelocity() const override { return velocity; }
    void setKnockBackVelocity(float vx, float vy, float vz) override { velocity = { vx, vy, vz }; }
    void knockBack(bool, float vx, float vy, float vz) override
    {
        // Knock-backs add up but stay within 10 sideways and 15 up or down: a speed of 8 pushed by
        // 5 gives 10, not 13.
        velocity = { std::clamp(velocity[0] + vx, -10.0f, 10.0f), std::clamp(velocity[1] + vy, -15.0f, 15.0f),
            std::clamp(velocity[2] + vz, -10.0f, 10.0f) };
        knocked = true;
    }
    void takeWeaponHit(GameWeapon*, float damage, float, float, float) override { takeDamage(-1, damage, 0.0f); }
    IDestructable* destructable() override { return this; }

    std::int32_t unitId;
    std::array<float, 3> position { 100.0f, 200.0f, 100.0f };
    std::array<float, 3> velocity { 0.0f, 0.0f, 0.0f };
    bool knocked = false;
};

float floatAt(const std::uint8_t* bytes)
{
    float value = 0.0f;
    // Copied because the bytes may not be aligned for a float; every bit pattern is let through.
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

void checkBlock(const Block& block)
{
    // Only NaN is refused; an infinite value passes.
    check(!std::isnan(block.hp) && !std::isnan(block.maxHp) && !std::isnan(block.fallVelocity));
}

void checkInvariants(const Terrain& terrain, const std::vector<std::unique_ptr<Unit>>& units)
{
    // Shared by the grid walk and the falling list, so a block found in both is counted twice and
    // fails.
    std::map<const Block*, int> places;
    for (std::int32_t x = 0; x < terrain.gridWidth(); ++x) {
        for (std::int32_t y = 0; y < terrain.gridHeight(); ++y) {
            for (std::int32_t z = 0; z < terrain.gridDepth(); ++z) {
                const Block* block = terrain.blockAt(x, y, z);
                // Shared blocks are left out, as the rule of one cell for one block does not hold
                // for them.
                if (block == nullptr || block->shared != 0) {
                    continue;
                }
                check(block->removed == 0 && block->falling == 0);
                check(block->gridX == x && block->gridY == y && block->gridZ == z);
                check(++places[block] == 1);
                checkBlock(*block);
            }
        }
    }
    for (const Block* block : terrain.fallingBlocks) {
        check(block->falling != 0 && block->removed == 0);
        check(++places[block] == 1);
        checkBlock(*block);
    }
    for (const Block* block : deferredBlocks()) {
        // Uses count, as indexing the map would add an entry for the block.
        check(block->removed != 0 && places.count(block) == 0);
    }
    for (const auto& unit : units) {
        check(!std::isnan(unit->hp));
        for (float value : unit->velocity) {
            check(!std::isnan(value));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    resetWorldState();
    {
        // Declared before the terrain, so the units are destroyed after it; the terrain is given
        // bare pointers to them.
        std::vector<std::unique_ptr<Unit>> units;
        std::unique_ptr<Terrain> terrain = SeededTerrainBuilder(size > 0 ? data[0] : 0).build(sizeX, sizeY, sizeZ);
        for (int i = 0; i < unitCount; ++i) {
            units.push_back(std::make_unique<Unit>(i + 1));
            terrain->addCharacter(units.back().get());
        }
        // A tail shorter than a step is ignored: 29 bytes make two steps, 28 make one.
        for (std::size_t at = 1; at + stepBytes <= size; at += stepBytes) {
            const std::uint8_t* step = data + at;
            // Reaches one cell past the grid on both sides: byte 0 gives -1 and byte 9 gives 8,
            // where the last cell is 7.
            const std::int32_t x = static_cast<std::int32_t>(step[2] % (sizeX + 2)) - 1;
            const std::int32_t y = static_cast<std::int32_t>(step[3] % (sizeY + 2)) - 1;
            const std::int32_t z = static_cast<std::int32_t>(step[4] % (sizeZ + 2)) - 1;
            switch (step[0] % 8) {
            case 0:
                terrain->createBlockAt(step[1], x, y, z, step[5] % 4, static_cast<std::int8_t>(step[6]));
                break;
            case 1: {
                // A row of walls, sometimes one structure (shared hit points or not).
                auto* structure = step[5] % 2 == 0 ? new BlockStructure(terrain.get(), 3, 1, 1) : nullptr;
                if (structure != nullptr) {
                    structure->sharedHitPoints = step[6] % 2;
                }
                // One to five walls along x; the row may run off the grid, so a null block is
                // expected and skipped.
                for (std::int32_t i = 0; i < 1 + step[1] % 5; ++i) {
                    Block* block = terrain->createBlockAt(54, x + i, y, z, 1, 0);
                    if (structure != nullptr && block != nullptr) {
                        structure->addBlock(block);
                    }
                }
                // If no wall could be placed, the structure has no blocks and is destroyed here.
                if (structure != nullptr && structure->getBlockCount() == 0) {
                    structure->destroy(false);
                }
                break;
            }
            case 2:
                terrain->removeBlockAt(x, y, z);
                break;
            case 3:
                // The arguments overlap: byte 5 is the first switch and also the last byte of the
                // float at step + 2. The two scaled bytes give 0 to 510 and 0 to just under 16.
                terrain->applyForceToArea(step[1] % 4, step[5] % 2 != 0, step[6] % 2 != 0, nullptr, floatAt(step + 2),
                    floatAt(step + 6), floatAt(step + 10), static_cast<float>(step[7]) * 2.0f,
                    static_cast<float>(step[8]) / 16.0f, floatAt(step + 9));
                break;
            case 4:
                terrain->applyForceToCharacters(step[1] % 4, nullptr, floatAt(step + 2), 100.0f, floatAt(step + 6),
                    floatAt(step + 10), static_cast<float>(step[8]), static_cast<float>(step[9]));
                break;
            case 5: {
                Unit& unit = *units[step[1] % unitCount];
                // The height is made non-negative, but it can still be infinite or NaN, like the
                // other two.
                unit.position = { floatAt(step + 2), std::fabs(floatAt(step + 6)), floatAt(step + 10) };
                // Each part runs from -128 to 127 before knockBack limits the sum, so the velocity
                // stays finite even where the position does not.
                unit.knockBack(true, static_cast<float>(static_cast<std::int8_t>(step[5])),
                    static_cast<float>(static_cast<std::int8_t>(step[6])), static_cast<float>(step[7]) - 128.0f);
                break;
            }
            case 6:
                terrain->startBlockFalling(x, y, z, -static_cast<float>(step[5]));
                break;
            default:
                // A turn runs first, then the blocks it removed are deleted, then the pending
                // objects. No other step deletes them, so checkInvariants can still read removed
                // blocks in between.
                terrain->update();
                deleteDeferredBlocks();
                Object::runPendingDeletions();
                break;
            }
            checkInvariants(*terrain, units);
        }
        // The units are taken off while both they and the terrain are still alive.
        for (const auto& unit : units) {
            terrain->removeCharacter(unit.get());
        }
    }
    // Runs after the scope has closed, so that what the terrain and units queued while being
    // destroyed is deleted before the next input.
    deleteDeferredBlocks();
    Object::runPendingDeletions();
    return 0;
}
