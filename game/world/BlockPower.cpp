/*
 * Shares power between blocks through pools, one for each pair of team and race. Every BlockPower
 * enters itself in a list when constructed and leaves it when destroyed, while grid blocks are
 * added and removed by explicit calls. propagatePower recomputes everything from these lists: it
 * zeroes the pools, lets suppliers fill them through a grid block in range, then serves consumers
 * in list order. Lists, pools and the revision counter are shared by all functions here and
 * outlive any single block.
 */
#include "game/world/BlockPower.h"

#include "engine/core/StringUtils.h"
#include "game/world/Block.h"
#include "game/world/PowerGridBlock.h"

#include <algorithm>
#include <cmath>

namespace {

// A pool key is team times 100 plus race, so team 2 with race 3 gives 203. Keys stay distinct
// while races lie within 0 to 99.
constexpr std::int32_t poolTeamFactor = 100;
// The starting best squared distance of the supply pass.
constexpr float farthestSquared = 9999999.0f;

std::vector<BlockPower*>& recordList()
{
    static std::vector<BlockPower*> list;
    return list;
}

std::vector<PowerGridBlock*>& gridList()
{
    static std::vector<PowerGridBlock*> list;
    return list;
}

std::map<std::int32_t, PowerPool>& poolMap()
{
    static std::map<std::int32_t, PowerPool> pools;
    return pools;
}

std::int32_t& revisionCounter()
{
    static std::int32_t counter = 0;
    return counter;
}

// Whether the block takes part in the network: it exists, stands in a terrain, lives and is
// not removed.
bool takesPart(const Block* block, const Block* leaving)
{
    return block != nullptr && block != leaving && block->terrain != nullptr && !block->dead && block->removed == 0;
}

} // namespace

BlockPower::BlockPower(Block* owner, float demand_, float supply_)
    : demand(demand_)
    , supply(supply_)
    , block(owner)
{
    className = "BlockPower";
    // New records go to the end, so older ones are served first when power is short.
    recordList().push_back(this);
}

BlockPower::~BlockPower()
{
    // The list holds plain pointers, so a record must leave it before its memory goes. The order
    // of the others is kept, and with it their priority.
    std::vector<BlockPower*>& list = recordList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::int32_t powerPoolKey(std::int32_t team, std::int32_t race)
{
    // Both values are narrowed to signed bytes first, so a team of 255 counts as -1.
    return std::int32_t { static_cast<std::int8_t>(team) } * poolTeamFactor + static_cast<std::int8_t>(race);
}

PowerPool& powerPoolOf(std::int32_t team, std::int32_t race)
{
    // Creates an empty pool on first use. The reference stays valid as other pools are added,
    // until resetPowerState clears the map.
    return poolMap()[powerPoolKey(team, race)];
}

const std::map<std::int32_t, PowerPool>& powerPools()
{
    return poolMap();
}

std::string powerPoolText(const PowerPool& pool)
{
    return formatString("%.0f/%.0f", static_cast<double>(pool.demand), static_cast<double>(pool.supply));
}

const std::vector<BlockPower*>& powerRecords()
{
    return recordList();
}

const std::vector<PowerGridBlock*>& powerGridBlocks()
{
    return gridList();
}

void addPowerGridBlock(PowerGridBlock* block)
{
    // Duplicates are not checked for; removePowerGridBlock takes out every entry of the block.
    gridList().push_back(block);
}

void removePowerGridBlock(PowerGridBlock* block)
{
    std::vector<PowerGridBlock*>& list = gridList();
    list.erase(std::remove(list.begin(), list.end(), block), list.end());
}

std::int32_t powerRevision()
{
    return revisionCounter();
}

// The block passed as leaving is still in the lists but is skipped as a supplier and as a
// consumer; null leaves nobody out.
void propagatePower(const Block* leaving)
{
    ++revisionCounter();
    // Copies: overlays shown below reach the icon system, never the lists, but a walk must
    // not depend on that.
    const std::vector<PowerGridBlock*> grids = gridList();
    const std::vector<BlockPower*> records = recordList();
    // Boosts are added up in the supply pass, so last time's sums must go first.
    for (PowerGridBlock* grid : grids) {
        grid->clearBoost();
    }
    // Pools are zeroed in place rather than erased, which keeps references to them valid.
    for (auto& [key, pool] : poolMap()) {
        pool = PowerPool {};
    }

    // Supply: each supplier feeds the pool of its team and race through its nearest grid block.
    for (BlockPower* record : records) {
        const Block* block = record->block;
        // A record with a boost but no supply still goes on, to pass its boost to a grid block.
        if (!takesPart(block, leaving) || !(record->getSupply() > 0.0f || record->boost != 0.0f)) {
            continue;
        }
        PowerGridBlock* nearest = nullptr;
        float best = farthestSquared;
        for (PowerGridBlock* grid : grids) {
            if (grid->team != block->team || grid->race != block->race || grid->terrain != block->terrain) {
                continue;
            }
            const float dx = grid->centreX - block->centreX;
            const float dy = grid->centreY - block->centreY;
            const float dz = grid->centreZ - block->centreZ;
            const float squared = dx * dx + dy * dy + dz * dz;
            // The block must be within range on all three axes, and the nearest such grid block
            // wins. Offsets of 30, 0 and 40 compare as 2500; on a tie the one listed earlier
            // stays.
            if (squared < best && std::abs(dx) <= static_cast<float>(grid->rangeX)
                && std::abs(dy) <= static_cast<float>(grid->rangeY)
                && std::abs(dz) <= static_cast<float>(grid->rangeZ)) {
                best = squared;
                nearest = grid;
            }
        }
        // Supply is counted once even when several grid blocks are in range, and not at all when
        // none is.
        if (nearest != nullptr) {
            powerPoolOf(block->team, block->race).supply += record->getSupply();
            nearest->addBoost(record->boost);
        }
    }

    // Demand: consumers in list order take what their pools still hold.
    for (BlockPower* record : records) {
        // Read before setSupplied clears the old amount, since the overlay step below needs the
        // state before this pass.
        const bool wasSatisfied = record->isSatisfied();
        record->setSupplied(0.0f);
        Block* block = record->block;
        if (record->getDemand() > 0.0f && takesPart(block, leaving)) {
            PowerPool& pool = powerPoolOf(block->team, block->race);
            // Demand is counted even if it goes unmet, so a pool's demand can exceed its supply.
            pool.demand += record->getDemand();
            for (PowerGridBlock* grid : grids) {
                if (!takesPart(grid, leaving) || grid->team != block->team || grid->race != block->race
                    || grid->terrain != block->terrain) {
                    continue;
                }
                const float dx = grid->centreX - block->centreX;
                const float dz = grid->centreZ - block->centreZ;
                // Height is ignored here, unlike in the supply pass.
                if (std::abs(dx) > static_cast<float>(grid->rangeX) || std::abs(dz) > static_cast<float>(grid->rangeZ)) {
                    continue;
                }
                PowerPool& gridPool = grid->getPool();
                // A consumer gets its full demand or nothing. With 10 supplied and demands of 6, 5
                // and 4 on one pool, the first takes 6, the second finds only 4 left and gets
                // none, and the third takes those 4.
                if (gridPool.supply - gridPool.used >= record->getDemand()) {
                    record->setSupplied(record->getDemand());
                    gridPool.used += record->getDemand();
                    // Stops at the first grid block that can serve, or the demand would be charged
                    // again.
                    break;
                }
            }
            const bool satisfied = record->isSatisfied();
            // The overlay is touched only when the state changes, except that an unsatisfied
            // consumer also gets it on its first pass, when there is no earlier state to compare
            // with.
            if (!wasSatisfied && satisfied && record->firstPass == 0) {
                block->hideDisabledOverlay();
            } else if (!satisfied && (wasSatisfied || record->firstPass != 0)) {
                block->showDisabledOverlay();
            }
        }
        record->firstPass = 0;
    }
}

void resetPowerState()
{
    // The record and grid lists are left alone, because the objects in them take themselves out or
    // are removed by call.
    poolMap().clear();
    revisionCounter() = 0;
}
