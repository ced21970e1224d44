// TurnList: the action records filed under one lockstep turn, kept in execution order.
#pragma once

#include "game/multiplayer/ActionRecord.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Execution order is by player byte ascending; records of one player stay in the order they
// were filed. A record keeps its address for the life of the list, so the caller that filed
// it may still change its fields until the turn is executed.
class TurnList {
public:
    explicit TurnList(int32_t listTurn)
        : turn(listTurn)
    {
    }
    // The records point into the list itself: it stays where it was made.
    TurnList(const TurnList&) = delete;
    TurnList& operator=(const TurnList&) = delete;

    // Files a copy before the first record whose player byte is greater than its own (after
    // every record of a smaller or equal player) and returns it.
    ActionRecord& insert(const ActionRecord& record);

    std::size_t size() const { return order.size(); }
    bool empty() const { return order.empty(); }
    // The record at that position of the execution order.
    ActionRecord& at(std::size_t index) { return *order[index]; }
    const ActionRecord& at(std::size_t index) const { return *order[index]; }

    const int32_t turn;

private:
    // Records are kept in a chain of blocks of `recordsPerBlock`, the first one inside the list
    // and the others made as they fill, so that each keeps its address as the list grows and a
    // turn's few records cost no allocation but the order's. An empty list allocates nothing.
    static constexpr std::size_t recordsPerBlock = 8;
    struct Block {
        std::array<ActionRecord, recordsPerBlock> records;
        std::unique_ptr<Block> next;
    };
    Block firstBlock;
    Block* lastBlock = &firstBlock;
    // The same records in execution order; room for two blocks' records at first.
    std::vector<ActionRecord*> order;
};
