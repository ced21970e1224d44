#include "game/multiplayer/TurnList.h"

#include <gtest/gtest.h>

#include <vector>

// Records fill blocks of a fixed size: past a block's end the records filed before keep their
// addresses and the execution order stays by player, then by filing.
TEST(TurnListTest, RecordsKeepTheirAddressesAndOrderAcrossBlocks)
{
    constexpr int recordCount = 27;
    TurnList list(3);
    std::vector<const ActionRecord*> filed;
    for (int i = 0; i < recordCount; ++i) {
        ActionRecord record;
        record.turn = 3;
        // Players 3, 2, 1, 3, 2, 1, ...: most go before records already filed.
        record.player = static_cast<uint8_t>(3 - i % 3);
        record.subjectId = i;
        filed.push_back(&list.insert(record));
    }
    ASSERT_EQ(list.size(), static_cast<std::size_t>(recordCount));
    for (int i = 0; i < recordCount; ++i) {
        EXPECT_EQ(filed[static_cast<std::size_t>(i)]->subjectId, i) << "record " << i << " moved";
    }
    int previousPlayer = 0;
    int previousId = -1;
    for (std::size_t at = 0; at < list.size(); ++at) {
        const ActionRecord& record = list.at(at);
        if (record.player != previousPlayer) {
            EXPECT_GT(record.player, previousPlayer);
            previousPlayer = record.player;
            previousId = -1;
        }
        EXPECT_GT(record.subjectId, previousId) << "filing order within player " << previousPlayer;
        previousId = record.subjectId;
    }
}
