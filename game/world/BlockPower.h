// BlockPower: the power record a powered or powering block owns - what it needs, what it was
// given, what it puts into its pool and the range it adds to its nearest grid block - with the
// process-wide lists of records and grid blocks, the pools per team and race, and
// `propagatePower`, which recomputes the whole network from scratch.
//
// Determinism. Records and grid blocks are listed in creation order and walked in that order;
// pools are kept in key order (team x 100 + race). The recomputation draws nothing. All of it
// is simulation state: it decides which blocks may act.
//
// Threads: the game thread only.
#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Block;
class PowerGridBlock;

class BlockPower : public Object {
public:
    BlockPower(Block* owner, float demand, float supply);
    ~BlockPower() override;
    BlockPower(const BlockPower&) = delete;
    BlockPower& operator=(const BlockPower&) = delete;

    virtual float getDemand() const { return demand; }
    virtual void setDemand(float value) { demand = value; }
    virtual float getSupplied() const { return supplied; }
    virtual void setSupplied(float value) { supplied = value; }
    virtual bool isSatisfied() const { return supplied >= demand; }
    virtual float getSupply() const { return supply; }
    virtual void setSupply(float value) { supply = value; }

    std::uint8_t firstPass = 1;
    float demand = 0.0f;
    float supplied = 0.0f;
    float supply = 0.0f;
    // The owning block; cleared by the block before it destroys the record.
    Block* block = nullptr;
    float boost = 0.0f;
};

// One team-and-race pool.
struct PowerPool {
    float supply = 0.0f;
    float used = 0.0f;
    float demand = 0.0f;
};

// The key of a pool: team x 100 + race, both read as signed bytes.
std::int32_t powerPoolKey(std::int32_t team, std::int32_t race);
// The pool of the team and race, made on first use.
PowerPool& powerPoolOf(std::int32_t team, std::int32_t race);
// Every pool in key order.
const std::map<std::int32_t, PowerPool>& powerPools();
// The HUD's text of a pool: demand before supply ("%.0f/%.0f").
std::string powerPoolText(const PowerPool& pool);

// Every power record alive, in creation order.
const std::vector<BlockPower*>& powerRecords();
// Every grid block made with a terrain, in creation order.
const std::vector<PowerGridBlock*>& powerGridBlocks();
void addPowerGridBlock(PowerGridBlock* block);
void removePowerGridBlock(PowerGridBlock* block);
// How many recomputations ran.
std::int32_t powerRevision();

// Recomputes the network. `leaving`, when given, is a block on its way out of its terrain that
// still has it: it counts as having none.
void propagatePower(const Block* leaving = nullptr);

// Empties the pools and restarts the revision. For the world reset (records and grid blocks
// leave the lists with their blocks).
void resetPowerState();
