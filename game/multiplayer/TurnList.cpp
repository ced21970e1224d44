/*
 * Files records into fixed blocks so their addresses hold, while a separate pointer vector carries
 * the execution order.
 */
#include "game/multiplayer/TurnList.h"

#include <algorithm>

ActionRecord& TurnList::insert(const ActionRecord& record)
{
    const std::size_t count = order.size();
    if (count == 0) {
        order.reserve(2 * recordsPerBlock);
    } else if (count % recordsPerBlock == 0) {
        // Reached when the last block is full: the ninth record (count 8) takes slot 0 of a new
        // block.
        lastBlock->next = std::make_unique_for_overwrite<Block>();
        lastBlock = lastBlock->next.get();
    }
    ActionRecord& stored = lastBlock->records[count % recordsPerBlock];
    stored = record;
    // Records mostly arrive player by player in ascending order: then the place is the end.
    if (order.empty() || order.back()->player <= record.player) {
        order.push_back(&stored);
        return stored;
    }
    // With players 1, 1, 3 filed, another 1 lands before the 3.
    const auto place = std::upper_bound(order.begin(), order.end(), record.player,
        [](uint8_t player, const ActionRecord* other) { return player < other->player; });
    order.insert(place, &stored);
    return stored;
}
