/*
 * Exercises the fixed-size byte record that holds one player's match set-up, and the global list
 * of such records. The tests add placeholders to the list, look them up by player number,
 * overwrite them with received or local data and read the fields back at their offsets. The set-up
 * list, the commander list and the installed network outlive a test, so the fixture resets all
 * three afterwards.
 */
#include "game/flow/MatchPlayerSetup.h"

#include "engine/online/IGameNetwork.h"
#include "game/flow/CommanderList.h"
#include "game/units/PlayerCommander.h"
#include "tests/engine/online/InstalledGameNetwork.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The number 3 differs from the placeholder's number in the test that installs this network, so a
// 3 in the record must have come from here.
class NumberedNetwork : public IGameNetwork {
public:
    int32_t localPlayerId() const override { return 3; }
};

class MatchPlayerSetupTest : public ::testing::Test {
protected:
    void SetUp() override { resetMatchPlayerSetupsForTests(); }
    void TearDown() override
    {
        resetMatchPlayerSetupsForTests();
        // The commanders a test kept on its stack are gone by now, so their pointers must not stay
        // in the list for the next test.
        resetCommandersForTests();
        resetGameNetworkForTests();
    }
};

TEST_F(MatchPlayerSetupTest, APlaceholderIsValidOnlyForTheLocalPlayerWithLevelOneAndNoHeroOrMap)
{
    const MatchPlayerSetup local = MatchPlayerSetup::placeholder(1, true);
    const MatchPlayerSetup remote = MatchPlayerSetup::placeholder(4, false);
    EXPECT_TRUE(local.valid());
    EXPECT_FALSE(remote.valid());
    EXPECT_EQ(remote.playerNumber(), 4);
    EXPECT_EQ(remote.int32At(MatchPlayerSetup::levelOffset), 1);
    EXPECT_EQ(remote.int32At(MatchPlayerSetup::heroOffset), -1);
    EXPECT_EQ(remote.int32At(MatchPlayerSetup::mapTypeOffset), -1);
    EXPECT_EQ(remote.bytes[1], 0);
    EXPECT_EQ(remote.bytes[MatchPlayerSetup::byteSize - 1], 0);
}

TEST_F(MatchPlayerSetupTest, RecordsAreFoundByNumberTheFirstForANegativeOneAndNoneInAnEmptyList)
{
    EXPECT_EQ(findMatchPlayerSetup(-1), nullptr);
    EXPECT_EQ(findMatchPlayerSetup(1), nullptr);
    addMatchPlayerSetup(MatchPlayerSetup::placeholder(2, true));
    addMatchPlayerSetup(MatchPlayerSetup::placeholder(9, false));
    ASSERT_NE(findMatchPlayerSetup(-1), nullptr);
    EXPECT_EQ(findMatchPlayerSetup(-1)->playerNumber(), 2);
    ASSERT_NE(findMatchPlayerSetup(9), nullptr);
    EXPECT_EQ(findMatchPlayerSetup(9)->playerNumber(), 9);
    // With two records stored, 1 would be a good index, that of the record numbered 9.
    EXPECT_EQ(findMatchPlayerSetup(1), nullptr) << "a number is a key, not a position";
}

TEST_F(MatchPlayerSetupTest, ApplyingGivesTheStoredRecordTheChoicesAndTextsButNotTheEquipment)
{
    addMatchPlayerSetup(MatchPlayerSetup::placeholder(1, true));
    addMatchPlayerSetup(MatchPlayerSetup::placeholder(2, false));
    MatchPlayerSetup received;
    // With 0x5A in each byte, a field that reads 0x5A5A5A5A had all four bytes copied, and no text
    // field contains a terminating zero.
    received.bytes.fill(0x5A);
    received.setPlayerNumber(2);
    received.setInt32At(MatchPlayerSetup::raceOffset, 3);
    applyMatchPlayerSetup(received);
    const MatchPlayerSetup& stored = *findMatchPlayerSetup(2);
    // The received byte 0 was 0x5A, so the stored 1 shows that the flag is not copied as it came.
    EXPECT_EQ(stored.bytes[0], 1);
    EXPECT_EQ(stored.playerNumber(), 2);
    EXPECT_EQ(stored.int32At(MatchPlayerSetup::raceOffset), 3);
    EXPECT_EQ(stored.int32At(MatchPlayerSetup::levelOffset), 0x5A5A5A5A);
    EXPECT_EQ(stored.int32At(MatchPlayerSetup::mapTypeOffset), 0x5A5A5A5A);
    EXPECT_EQ(stored.textAt(MatchPlayerSetup::baseNameOffset, MatchPlayerSetup::baseNameSize),
        std::string(MatchPlayerSetup::baseNameSize - 1, 'Z'))
        << "a text without its NUL is stored cut to its field less one byte";
    // The received record holds 0x5A here too, so a zero means its equipment bytes were not taken
    // over.
    for (std::size_t i = MatchPlayerSetup::textsEnd; i < MatchPlayerSetup::byteSize; ++i) {
        ASSERT_EQ(stored.bytes[i], 0) << "byte " << i;
    }
    EXPECT_EQ(findMatchPlayerSetup(1)->int32At(MatchPlayerSetup::levelOffset), 1);

    received.setPlayerNumber(5);
    applyMatchPlayerSetup(received);
    EXPECT_EQ(matchPlayerSetups().size(), 2u) << "a player without a record gets none";
}

TEST_F(MatchPlayerSetupTest, FillingTheLocalRecordValidatesItWithTheNetworksLocalNumber)
{
    installGameNetwork<NumberedNetwork>();
    fillLocalPlayerSetup();
    EXPECT_TRUE(matchPlayerSetups().empty());
    // Starts invalid and with number 1, so both the valid flag and the 3 below are the work of the
    // fill.
    addMatchPlayerSetup(MatchPlayerSetup::placeholder(1, false));
    fillLocalPlayerSetup();
    EXPECT_TRUE(findMatchPlayerSetup(-1)->valid());
    EXPECT_EQ(findMatchPlayerSetup(-1)->playerNumber(), 3);
}

TEST_F(MatchPlayerSetupTest, ARecordIsReadOnlyFromAWholeBody)
{
    std::vector<uint8_t> bytes(MatchPlayerSetup::byteSize, 7);
    MatchPlayerSetup setup;
    EXPECT_FALSE(MatchPlayerSetup::readFrom(std::span(bytes).first(MatchPlayerSetup::byteSize - 1), setup));
    // The source bytes are 7, so a 0 here shows that the refused read wrote nothing into the
    // record's start.
    EXPECT_EQ(setup.bytes[0], 0);
    EXPECT_TRUE(MatchPlayerSetup::readFrom(bytes, setup));
    EXPECT_EQ(setup.bytes[MatchPlayerSetup::byteSize - 1], 7);
}

TEST_F(MatchPlayerSetupTest, TheCommanderOfAPlayerIsTheFirstOfTheListWithItsNumber)
{
    PlayerCommander first(2);
    PlayerCommander second(2);
    PlayerCommander other(4);
    // The commanders exist but are not listed yet: constructing one does not register it.
    EXPECT_EQ(findCommander(2), nullptr);
    commanders() = { &other, &first, &second };
    EXPECT_EQ(findCommander(2), &first);
    EXPECT_EQ(findCommander(4), &other);
    EXPECT_EQ(findCommander(1), nullptr);
}

} // namespace
