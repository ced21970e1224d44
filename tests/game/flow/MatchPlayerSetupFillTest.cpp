/*
 * Checks the byte record that carries a player's choices, from filling it with the local
 * commander's values to applying it to a remote commander. The fixture sets up known base data and
 * a hero, fillLocalPlayerSetup writes them into the local record, and applyMatchPlayerSetup stores
 * a record under its player number and passes the choices on to that player's commander. A
 * commander and a placeholder record for the remote player are therefore added before a record is
 * applied.
 */
#include "tests/game/flow/GameFlowTestSupport.h"

#include "game/data/CharacterEquipmentObject.h"
#include "game/data/NPCUnitType.h"

#include <cstdio>
#include <span>

namespace {

constexpr int32_t HERO_GENERAL = 0;

class MatchPlayerSetupFillTest : public GameFlowTest {
protected:
    void SetUp() override
    {
        GameFlowTest::SetUp();
        // Cleared before the reset, so that newGame builds the match without a network connection.
        network->connected = false;
        newGame(GAME_TYPE_CAMPAIGN);
        gameState().terrainMapType = 2;
        gameState().baseKey = "key7";
        gameState().baseName = "Fort";
        // Longer than the record's image field, to force the cut that the first test checks.
        gameState().baseImage = std::string(200, 'i');
        getLocalCommander()->setHeroType(HERO_GENERAL);
    }
};

// Two lowercase digits for each byte in memory order, so a little-endian 1000, which is 0x3e8,
// reads "e8030000".
std::string hexOf(std::span<const uint8_t> bytes)
{
    std::string text;
    char pair[4];
    for (const uint8_t byte : bytes) {
        std::snprintf(pair, sizeof(pair), "%02x", byte);
        text += pair;
    }
    return text;
}

TEST_F(MatchPlayerSetupFillTest, TheLocalRecordIsFilledFieldByFieldLittleEndian)
{
    fillLocalPlayerSetup();
    // Asking for -1 gives the local player's record, although the number stored inside it is 1.
    const MatchPlayerSetup& local = *findMatchPlayerSetup(-1);
    const std::span<const uint8_t> bytes(local.bytes);
    // flag, padding, player 1, level 1, hero 0, race 0, score 1000, map type 2
    EXPECT_EQ(hexOf(bytes.first(28)), "01000000" "01000000" "01000000" "00000000" "00000000" "e8030000" "02000000");
    EXPECT_EQ(hexOf(bytes.subspan(MatchPlayerSetup::baseKeyOffset, 6)), "6b6579370000");
    EXPECT_EQ(hexOf(bytes.subspan(MatchPlayerSetup::baseNameOffset, 5)), "466f727400");
    EXPECT_EQ(local.textAt(MatchPlayerSetup::baseImageOffset, MatchPlayerSetup::baseImageSize), std::string(127, 'i'))
        << "a long text is cut to its field less one byte";
    EXPECT_EQ(bytes[MatchPlayerSetup::baseImageOffset + MatchPlayerSetup::baseImageSize - 1], 0);
    // The first unit type of each rank carries the race's default item; missing slots and
    // unit types are -1.
    EXPECT_EQ(hexOf(bytes.subspan(MatchPlayerSetup::equipmentOffset, 8)), "03000000" "ffffffff");
    EXPECT_EQ(local.equipmentAt(2, 0), 3);
    EXPECT_EQ(local.equipmentAt(3, 0), -1);
    EXPECT_EQ(local.equipmentAt(5, 5), -1);
}

TEST_F(MatchPlayerSetupFillTest, ARecordAppliedToAnotherPlayerGivesItsCommanderTheSameChoices)
{
    auto* remote = std::make_unique<PlayerCommander>(2, 0).release();
    remote->team = 1;
    commanders().push_back(remote);
    addMatchPlayerSetup(MatchPlayerSetup::placeholder(2, false));
    PlayerCommander& local = *getLocalCommander();
    // An extra item makes the local equipment differ from the default, so a remote commander left
    // with its defaults would fail the comparison.
    local.unitTypes[1]->addEquipment(4, false);
    fillLocalPlayerSetup();

    // A copy, so giving it the remote player's number leaves the local record as it was.
    MatchPlayerSetup sent = *findMatchPlayerSetup(-1);
    sent.setPlayerNumber(2);
    applyMatchPlayerSetup(sent);

    const MatchPlayerSetup& stored = *findMatchPlayerSetup(2);
    // Only the range from the choices to the end of the texts is compared; what lies before it,
    // such as the player number, is not part of the choices.
    EXPECT_TRUE(std::equal(stored.bytes.begin() + MatchPlayerSetup::choicesOffset,
        stored.bytes.begin() + MatchPlayerSetup::textsEnd, sent.bytes.begin() + MatchPlayerSetup::choicesOffset));
    EXPECT_EQ(remote->race, local.race);
    EXPECT_EQ(remote->rating, sent.int32At(MatchPlayerSetup::scoreOffset));
    ASSERT_EQ(remote->heroTypes.size(), 1u);
    EXPECT_EQ(remote->heroTypes.front()->id, HERO_GENERAL);
    ASSERT_EQ(remote->unitTypes.size(), local.unitTypes.size());
    // Items are compared by id and in order for each unit type; the size check above keeps the row
    // index within both lists.
    for (std::size_t row = 0; row < local.unitTypes.size(); ++row) {
        std::vector<int32_t> mine;
        std::vector<int32_t> theirs;
        for (const CharacterEquipmentObject* item : local.unitTypes[row]->equipment)
            mine.push_back(item->id);
        for (const CharacterEquipmentObject* item : remote->unitTypes[row]->equipment)
            theirs.push_back(item->id);
        EXPECT_EQ(theirs, mine) << "unit type " << row;
    }

    // The remote player's own record, filled as its device would, comes back unchanged.
    MatchPlayerSetup again = stored;
    // A separate copy is passed in, because stored refers to the very record that this call writes
    // to.
    applyMatchPlayerSetup(again);
    EXPECT_EQ(findMatchPlayerSetup(2)->bytes, again.bytes);
}

TEST_F(MatchPlayerSetupFillTest, ARaceOutsideTheFiveIsLoggedAndTakenAsTheFirst)
{
    auto* remote = std::make_unique<PlayerCommander>(2, 0).release();
    commanders().push_back(remote);
    addMatchPlayerSetup(MatchPlayerSetup::placeholder(2, false));
    // -1 and 5 lie just outside the valid range of 0 to 4, and 100 lies far outside it.
    for (const int32_t race : { -1, 5, 100 }) {
        MatchPlayerSetup received = MatchPlayerSetup::placeholder(2, false);
        received.setInt32At(MatchPlayerSetup::raceOffset, race);
        applyMatchPlayerSetup(received);
        EXPECT_EQ(remote->race, 0) << race;
        // The stored record is corrected along with the commander, so the two cannot disagree
        // about the race.
        EXPECT_EQ(findMatchPlayerSetup(2)->int32At(MatchPlayerSetup::raceOffset), 0) << race;
    }
    EXPECT_NE(Log::text().find("MatchPlayerSetup::applyMatchPlayerSetup - player 2 names race 100: taken as 0"),
        std::string::npos);
}

} // namespace
