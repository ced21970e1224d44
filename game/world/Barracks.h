// Barracks: a side's barracks - a structure of kind 1 made of building blocks with a power-grid
// block at its heart and the race's barracks model on its door block. It shares its hit points
// over its blocks, gains levels up to 3 (hit points, upgrade cost and level meshes by level),
// warns its local owner when attacked, and its death is its side's defeat.
//
// Simulation state: level, hit points, cost, the door block and the anchor; the warnings read
// the wall clock and only show text (they change nothing simulated). Threads: the game thread.
#pragma once

#include "engine/core/WeakReference.h"
#include "game/data/Upgradable.h"
#include "game/world/BlockStructure.h"

#include <array>
#include <cstdint>
#include <string>

class Block;
class TerrainModel;

class Barracks : public Upgradable<BlockStructure> {
public:
    static constexpr std::int32_t maximumLevel = 3;
    static constexpr float firstLevelHitPoints = 1500.0f;
    static constexpr float hitPointsPerLevel = 500.0f;
    static constexpr std::int32_t defaultLevelCostBase = 100;
    static constexpr std::int32_t raceCount = 5;
    static constexpr std::int32_t destroyedEvent = 12373;
    // Seconds between two warnings.
    static constexpr std::int64_t warningInterval = 8;
    static constexpr std::int32_t scenarioTrigger = 2;

    // Builds the race's blocks, the door's model and level 1 for the owner (team, player, race);
    // a race outside 0..4 is built as race 0 (logged).
    Barracks(Terrain* owner, std::int32_t team, std::int32_t player, std::int32_t race);
    ~Barracks() override;

    // The model's alpha 1, then its rotation: the commander's barracks facing when it has one
    // of 0 or more, else 180 degrees on the far half of the terrain.
    virtual void faceBattlefield();
    // The door block's cell, (-1, -1, -1) without one.
    virtual std::array<float, 3> getDoorCell() const;
    // The door block's world centre, (-1, -1, -1) without one.
    virtual std::array<float, 3> getDoorPosition() const;
    // The free cell on a block two cells from the door nearest to the cell (ties to the later
    // candidate); (-1, -1, -1) when none.
    virtual std::array<float, 3> findCellNearDoorA(std::int32_t x, std::int32_t y, std::int32_t z) const;
    virtual std::array<float, 3> findCellNearDoorB(std::int32_t x, std::int32_t y, std::int32_t z) const;
    virtual bool isCellNearDoorA(std::int32_t x, std::int32_t y, std::int32_t z) const;
    virtual bool isCellNearDoorB(std::int32_t x, std::int32_t y, std::int32_t z) const;
    // The terrain's block beside the door cell on the side facing the point; none when empty.
    virtual Block* getBlockBesideDoor(float x, float y, float z) const;
    virtual void openDoor(float x, float y, float z);
    virtual void closeDoor(float x, float y, float z);
    // Per turn: the anchor follows the first block unless dead, empty or falling.
    virtual void update();

    bool takeDamage(std::int32_t damageType, float amount, float piercing) override;
    void die() override;
    void releaseBlocks() override;
    void destroyWithBlocks() override;
    void removeBlock(Block* block) override;
    // The structure's owner, then the level of the owner's commander (without payment).
    void setOwner(std::int32_t newTeam, std::int32_t newPlayer) override;
    void onUpgradeLevelChanged(std::int32_t oldLevel) override;

    Block* getDoorBlock() const { return doorBlock.get(); }
    TerrainModel* getBarracksModel() const { return model.get(); }

    // ---- fields, in the system's order ----
    WeakPointer<Block> doorBlock;
    std::int64_t lastWarningTime = 0;
    WeakPointer<TerrainModel> model;
    std::int32_t race = 0;
    std::int32_t levelCostBase = defaultLevelCostBase;

private:
    void showLevelMeshes();
    void swingDoor(float x, float z, float step);
    // Puts the four doors on the model.
    void addDoors(TerrainModel& shown);
    void warn(const std::string& text);
};
