// Fuzz target: a byte stream of face add-on steps - attaching any type byte to any face with
// any team and player, detaching, covering faces, characters of any team and race stepping on
// faces, renewals, moves, block removals, blasts, delayed-call steps and executed turns - on
// a small live terrain. After every step: each add-on belongs to the face holding it, the
// terrain lists exactly the add-ons it updates, once each, and no coating's life is NaN.
#include "engine/core/DelayObject.h"
#include "engine/core/Object.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/Destructable.h"
#include "game/world/Block.h"
#include "game/world/BlockFace.h"
#include "game/world/BlockFaceAddOn.h"
#include "game/world/ITerrainCharacter.h"
#include "game/world/RadioactiveAddOn.h"
#include "game/world/Terrain.h"
#include "game/world/WorldHooks.h"
#include "game/world/WorldReset.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr std::int32_t sizeX = 5;
constexpr std::int32_t sizeY = 4;
constexpr std::int32_t sizeZ = 5;
// The six bytes are the operation, x, y and z packed together, the face index, and two parameters
// whose meaning depends on the operation.
constexpr std::size_t stepBytes = 6;
constexpr std::int32_t rock = 42;
constexpr std::int32_t water = 32;

// Aborts on failure so that the fuzzer records the input as a crash. The macro below passes the
// line of the check, which names the broken rule in the message.
void checkAt(bool condition, int line)
{
    if (!condition) {
        std::fprintf(stderr, "face_addons: invariant of line %d broken\n", line);
        std::abort();
    }
}
#define check(condition) checkAt((condition), __LINE__)

// A character of any team and race that takes what the add-ons give.
class Walker : public Destructable<Object>, public ITerrainCharacter {
public:
    Walker(std::int32_t team, std::int32_t race)
        : team(team)
        , race(race)
    {
        // Starting at half health leaves room for both healing and damage to show.
        maxHp = 100.0f;
        hp = 50.0f;
    }
    std::int32_t characterId() const override { return 1; }
    std::int32_t characterTeam() const override { return team; }
    std::array<float, 3> getAttachedBlockCoords() const override { return { -1.0f, -1.0f, -1.0f }; }
    std::int32_t getAttachedFaceIndex() const override { return -1; }
    std::int32_t movementMode() const override { return MOVE_ORDINARY; }
    bool ignoresStrength() const override { return false; }
    bool isImmovable() const override { return false; }
    ILevelable* levelable() override { return nullptr; }
    void clearTerrain() override { }
    void destroyWithTerrain() override { }
    IDestructable* destructable() override { return this; }
    std::int32_t characterRace() const override { return race; }

    std::int32_t team;
    std::int32_t race;
};

// Checks the add-ons on one block and appends those that want updates to the list, which the
// caller gathers over all blocks before comparing it with the terrain's own.
void checkBlock(const Block& block, std::vector<const BlockFaceAddOn*>& updated)
{
    for (const BlockFace& face : block.getFaces()) {
        const BlockFaceAddOn* addOn = face.getAddOn();
        if (addOn == nullptr) {
            continue;
        }
        check(addOn->face == &face);
        // A face that holds an add-on must not be covered, so covering a face has to get rid of
        // its add-on.
        check(face.covered == 0);
        if (const auto* coating = dynamic_cast<const RadioactiveAddOn*>(addOn)) {
            check(!std::isnan(coating->secondsLeft));
        }
        if (addOn->updatedEachTurn != 0) {
            updated.push_back(addOn);
        }
    }
}

// Gathers the updated add-ons from the faces first, then compares them with the terrain's list in
// both directions.
void checkInvariants(const Terrain& terrain)
{
    std::vector<const BlockFaceAddOn*> updated;
    for (std::int32_t x = 0; x < terrain.gridWidth(); ++x) {
        for (std::int32_t y = 0; y < terrain.gridHeight(); ++y) {
            for (std::int32_t z = 0; z < terrain.gridDepth(); ++z) {
                const Block* block = terrain.blockAt(x, y, z);
                // Shared blocks are not searched, so a listed add-on sitting on one would fail the
                // lookup below.
                if (block != nullptr && block->shared == 0) {
                    checkBlock(*block, updated);
                }
            }
        }
    }
    // Falling blocks are gathered from their own list. One that was also still in the grid would
    // be counted twice and break the size comparison.
    for (const Block* block : terrain.fallingBlocks) {
        checkBlock(*block, updated);
    }
    for (const BlockFaceAddOn* addOn : terrain.activeFaceAddOns) {
        check(std::count(terrain.activeFaceAddOns.begin(), terrain.activeFaceAddOns.end(), addOn) == 1);
        check(std::find(updated.begin(), updated.end(), addOn) != updated.end());
    }
    // The loop shows that the list has no duplicates and no strangers; equal sizes then show that
    // no updated add-on is missing from it.
    check(updated.size() == terrain.activeFaceAddOns.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One process runs many inputs, so state left by the previous one is cleared to keep each run
    // repeatable.
    resetWorldState();
    DelayObject::resetForTests();
    buildBuildableCatalogue();
    std::int32_t turn = 0;
    // The hook holds a reference to a local variable, so it must not be called once this function
    // has returned.
    worldHooks().getExecutingTurn = [&turn] { return turn; };
    {
        auto terrain = std::make_unique<Terrain>(sizeX, sizeY, sizeZ);
        terrain->neutralBlocksDamageable = true;
        for (std::int32_t x = 0; x < sizeX; ++x) {
            for (std::int32_t z = 0; z < sizeZ; ++z) {
                terrain->createBlockAt((x + z) % 3 == 0 ? water : rock, x, 0, z, 0, -1);
            }
        }
        terrain->setBuildStage(Terrain::buildStageLive);
        // A tail shorter than a whole step is ignored: 20 bytes give three steps and leave two
        // unused.
        for (std::size_t at = 0; at + stepBytes <= size; at += stepBytes) {
            const std::uint8_t* step = data + at;
            const std::int32_t x = step[1] % sizeX;
            const std::int32_t y = step[2] % 2;
            // The low bit of this byte picks the layer and the rest picks z: 7 gives y = 1 and z =
            // 3.
            const std::int32_t z = (step[2] / 2) % sizeZ;
            Block* block = terrain->blockAt(x, y, z);
            // Null for an empty cell or a removed block, which turns the face operations below
            // into no-ops.
            BlockFace* face = block != nullptr && block->removed == 0 ? block->getFace(step[3] % 6) : nullptr;
            switch (step[0] % 10) {
            case 0:
            case 1:
                if (face != nullptr) {
                    // Team and player come from the same byte: 255 gives team 3 and player -1.
                    face->attachAddOn(step[4], step[5] % 4, static_cast<std::int8_t>(step[5]));
                }
                break;
            case 2:
                if (face != nullptr) {
                    face->detachAddOn();
                }
                break;
            case 3:
                if (face != nullptr) {
                    face->setCovered(step[4] % 2 == 0);
                }
                break;
            case 4: {
                if (face != nullptr) {
                    Walker walker(step[4] % 4, step[5] % 4);
                    face->onCharacterEnter(&walker);
                    // Looked up again because entering may have used up the add-on.
                    if (face->getAddOn() != nullptr) {
                        face->onCharacterLeave(&walker);
                    }
                }
                break;
            }
            case 5:
                if (face != nullptr) {
                    if (auto* coating = dynamic_cast<RadioactiveAddOn*>(face->getAddOn())) {
                        coating->renew();
                    }
                }
                break;
            case 6:
                if (face != nullptr) {
                    face->moveBy(static_cast<float>(step[4]) - 128.0f, 0.0f, static_cast<float>(step[5]) - 128.0f);
                }
                break;
            case 7:
                if (step[4] % 2 == 0) {
                    terrain->removeBlockAt(x, y, z);
                } else {
                    // New blocks go on layer 1 whatever y was drawn, while removal can also take
                    // the floor away.
                    terrain->createBlockAt(step[5] % 2 == 0 ? rock : water, x, 1, z, 1, 0);
                }
                break;
            case 8:
                // Cell indices become world positions at 50 units a cell, centred: x = 2 gives
                // 125.
                terrain->applyForceToArea(step[4] % 3, true, false, nullptr, static_cast<float>(x) * 50.0f + 25.0f,
                    50.0f, static_cast<float>(z) * 50.0f + 25.0f, static_cast<float>(step[5]), 1.0f,
                    static_cast<float>(step[4]));
                break;
            default:
                // Runs 1 to 200 ticks, so delayed calls can come due before the turn is updated.
                for (int i = 0; i <= step[4] % 200; ++i) {
                    DelayObject::defaultManager().tick();
                }
                // Advanced before the update, so that the update already sees the new turn number.
                ++turn;
                terrain->update();
                deleteDeferredBlocks();
                Object::runPendingDeletions();
                break;
            }
            checkInvariants(*terrain);
        }
        // The terrain goes first, so that whatever its destruction queues is freed by the two
        // calls after it, while the catalogue still exists.
        terrain.reset();
        deleteDeferredBlocks();
        Object::runPendingDeletions();
    }
    DelayObject::resetForTests();
    resetWorldState();
    releaseBuildableCatalogue();
    return 0;
}
