/*
 * Checks how a match's rating loss is kept in a file and applied later. addMatchPlayerRating
 * collects samples per player, and recordPendingRating turns them into a change and writes it with
 * the mode and extras as a packed, deflated, Base64 text. Then either clearPendingRating erases
 * the file, or applyPendingRating reads it, changes the stored rating of that mode and erases it.
 * The fixture points the documents path at a temporary folder and forces rating on, so tests can
 * write, read and look for the file directly.
 */
#include "game/multiplayer/VersusRatings.h"

#include "MultiplayerTestSupport.h"
#include "engine/core/BlobCodec.h"
#include "engine/resources/DataManager.h"
#include "engine/resources/FileSystem.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Standard Base64 with "=" fill, decoded here on its own so that the file is checked against
// a decoder other than the one that wrote it.
std::vector<uint8_t> decodeBase64(const std::string& text)
{
    static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::vector<uint8_t> out;
    uint32_t bits = 0;
    int count = 0;
    for (const char c : text) {
        if (c == '=') {
            break;
        }
        const std::size_t value = alphabet.find(c);
        if (value == std::string::npos) {
            ADD_FAILURE() << "not Base64: " << c;
            return {};
        }
        // Each character adds 6 bits, and a byte is taken from the top once 8 are there: "eJ" is
        // 30 and 9, giving 12 bits, of which the upper 8 are 0x78 and 4 wait for the next
        // character. The cast cuts off bits already taken.
        bits = (bits << 6) | static_cast<uint32_t>(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<uint8_t>(bits >> count));
        }
    }
    return out;
}

std::vector<uint8_t> inflateWithZlib(const std::vector<uint8_t>& stream)
{
    std::vector<uint8_t> out(4096);
    // length goes in as the buffer's capacity and comes back as the inflated size. A stream that
    // inflates to more than 4096 bytes makes uncompress fail.
    uLongf length = out.size();
    if (uncompress(out.data(), &length, stream.data(), stream.size()) != Z_OK) {
        ADD_FAILURE() << "zlib refused the stream";
        return {};
    }
    out.resize(length);
    return out;
}

std::vector<uint8_t> bytesOf(std::string_view text)
{
    return { text.begin(), text.end() };
}

class VersusRatingsTest : public LockstepTest {
protected:
    void SetUp() override
    {
        LockstepTest::SetUp();
        resetFileSystemForTests();
        DataManager::resetForTests();
        setDocumentsPath(documents.path());
        resetVersusRatingsForTests();
        // Set after the reset and needed because no online match is running: without it
        // addMatchPlayerRating would take no samples.
        setVersusRatingsForced(true);
    }
    void TearDown() override
    {
        resetVersusRatingsForTests();
        DataManager::resetForTests();
        resetFileSystemForTests();
        LockstepTest::TearDown();
    }
    std::string fileText() const { return documents.read(VERSUS_FILE_NAME); }
    // The change a match of these averages records.
    std::string recordedChange(int32_t own, int32_t other)
    {
        // Drops the samples of the previous call, which would otherwise enter the averages.
        clearRatingSamples();
        addMatchPlayerRating(1, static_cast<float>(own));
        addMatchPlayerRating(2, static_cast<float>(other));
        recordPendingRating(1, 0);
        return unpackStringMap(fileText())["eloChange"];
    }

    TempFolder documents;
};

TEST_F(VersusRatingsTest, ThePendingFileIsThePackedMapDeflatedAndInBase64)
{
    addMatchPlayerRating(1, 1000.0f);
    addMatchPlayerRating(2, 1000.0f);
    setRatingExtra("race", "2");
    recordPendingRating(1, 3);

    // The length is given because the text holds NUL bytes. \000 is written with three digits
    // where a digit follows, and the literal is split after \x00 so that the e of eloChange is not
    // read as a hex digit.
    const std::vector<uint8_t> packed = bytesOf(std::string_view("\x03\x00\x00\x00"
                                                                 "eloChange\0-24\0"
                                                                 "eloMode\0003\0"
                                                                 "race\0002\0",
        35));
    // Pins the exact deflate output, so other compression settings can fail here even when the
    // text still inflates to the same map.
    const std::vector<uint8_t> stream { 0x78, 0x9c, 0x63, 0x66, 0x60, 0x60, 0x48, 0xcd, 0xc9, 0x77, 0xce, 0x48, 0xcc,
        0x4b, 0x4f, 0x65, 0xd0, 0x35, 0x32, 0x01, 0xf1, 0x7c, 0xf3, 0x53, 0x52, 0x19, 0x8c, 0x19, 0x8a, 0x12, 0x93, 0x53,
        0x19, 0x8c, 0x18, 0x00, 0x9d, 0x02, 0x08, 0xe2 };
    const std::string text = fileText();
    EXPECT_EQ(text, "eJxjZmBgSM3Jd85IzEtPZdA1MgHxfPNTUhmMGYoSk1MZjBgAnQII4g==");
    EXPECT_EQ(decodeBase64(text), stream);
    EXPECT_EQ(inflateWithZlib(decodeBase64(text)), packed);
}

TEST_F(VersusRatingsTest, TheRecordedLossIsAgainstTheAverageOpponent)
{
    struct Case {
        int32_t own;
        int32_t other;
        const char* change;
    };
    // A rating 200 above the opponent's loses 36, equal ratings lose 24, and one 200 below loses
    // 12.
    const Case cases[] = { { 1000, 1000, "-24" }, { 1200, 1000, "-36" }, { 1000, 1200, "-12" } };
    for (const Case& c : cases) {
        EXPECT_EQ(recordedChange(c.own, c.other), c.change) << c.own << " against " << c.other;
    }
}

TEST_F(VersusRatingsTest, AveragesAreTakenPerPlayerOfWholeRatingsThenOverTheOpponents)
{
    // Local: (1100.9 -> 1100, 1300) / 2 = 1200. Player 2: 900 raised to 1000. Player 3: 1400.
    // Opponents: (1000 + 1400) / 2 = 1200, so the loss is that of equal ratings.
    addMatchPlayerRating(1, 1100.9f);
    // Player 1's samples are not added in a row, so they must be grouped by player. Skipping the
    // raise to 1000 would average the opponents to 1150 instead of 1200.
    addMatchPlayerRating(2, 900.0f);
    addMatchPlayerRating(1, 1300.0f);
    addMatchPlayerRating(3, 1400.0f);
    recordPendingRating(1, 7);
    const StringMap file = unpackStringMap(fileText());
    EXPECT_EQ(file.at("eloChange"), "-24");
    EXPECT_EQ(file.at("eloMode"), "7");
}

TEST_F(VersusRatingsTest, NoFileIsWrittenWithoutSamplesOrWithoutOpponents)
{
    recordPendingRating(1, 0);
    EXPECT_FALSE(documents.exists(VERSUS_FILE_NAME)) << "no samples";
    addMatchPlayerRating(1, 1000.0f);
    addMatchPlayerRating(1, 1100.0f);
    recordPendingRating(1, 0);
    EXPECT_FALSE(documents.exists(VERSUS_FILE_NAME)) << "only the local player";
    addMatchPlayerRating(2, 1000.0f);
    // Player 4 is the local player for this call, so the samples of 1 and 2 give only opponents
    // and no own average.
    recordPendingRating(4, 0);
    EXPECT_FALSE(documents.exists(VERSUS_FILE_NAME)) << "the local player has no samples";
}

TEST_F(VersusRatingsTest, SamplesAreTakenOnlyWhenForcedOnOrInAnOnlineMatch)
{
    setVersusRatingsForced(false);
    addMatchPlayerRating(1, 1000.0f);
    addMatchPlayerRating(2, 1000.0f);
    recordPendingRating(1, 0);
    EXPECT_FALSE(documents.exists(VERSUS_FILE_NAME));
    network.onlineMatch = true;
    // The ratings are added again because the earlier ones were refused on arrival and not kept
    // for later.
    addMatchPlayerRating(1, 1000.0f);
    addMatchPlayerRating(2, 1000.0f);
    recordPendingRating(1, 0);
    EXPECT_TRUE(documents.exists(VERSUS_FILE_NAME));
}

TEST_F(VersusRatingsTest, AFileFoundAtStartUpIsAppliedOnceAndErased)
{
    struct Case {
        const char* what;
        StringMap file;
        int32_t mode;
        int32_t rating;
    };
    // Each row starts at 1200. A change outside -48 to 0 counts as -48, so both 5 and -60 end at
    // 1152. Text that is not wholly an integer, such as "-24.5" or "3x", reads as 0.
    const Case cases[] = {
        { "a recorded loss", { { "eloMode", "3" }, { "eloChange", "-24" } }, 3, 1176 },
        { "a gain reads as the full loss", { { "eloMode", "3" }, { "eloChange", "5" } }, 3, 1152 },
        { "beyond the full loss", { { "eloMode", "3" }, { "eloChange", "-60" } }, 3, 1152 },
        { "the full loss", { { "eloMode", "3" }, { "eloChange", "-48" } }, 3, 1152 },
        { "no change", { { "eloMode", "3" }, { "eloChange", "0" } }, 3, 1200 },
        { "a missing change reads 0", { { "eloMode", "3" } }, 3, 1200 },
        { "a change that is not a whole number reads 0", { { "eloMode", "3" }, { "eloChange", "-24.5" } }, 3, 1200 },
        { "a missing mode reads mode 0", { { "eloChange", "-24" } }, 0, 1176 },
        { "a mode with trailing text reads 0", { { "eloMode", "3x" }, { "eloChange", "-24" } }, 0, 1176 },
        { "unrated", { { "eloMode", "-1" }, { "eloChange", "-24" } }, -1, 1200 },
    };
    for (const Case& c : cases) {
        // Brings the ratings back first; otherwise the 200 would be added to the previous row's
        // result.
        resetVersusRatingsForTests();
        for (const int32_t mode : { -1, 0, 3 }) {
            // Lifts the modes to 1200, because at the floor of 1000 a loss would not show.
            applyRatingChange(mode, 200);
        }
        documents.write(VERSUS_FILE_NAME, packStringMap(c.file));
        EXPECT_TRUE(applyPendingRating()) << c.what;
        EXPECT_EQ(getRating(c.mode), c.rating) << c.what;
        EXPECT_FALSE(documents.exists(VERSUS_FILE_NAME)) << c.what;
        EXPECT_FALSE(applyPendingRating()) << c.what << ": only once";
    }
}

TEST_F(VersusRatingsTest, AMissingEmptyOrUnreadableFileIsNoPendingResult)
{
    EXPECT_FALSE(applyPendingRating()) << "missing";
    documents.write(VERSUS_FILE_NAME, "");
    EXPECT_FALSE(applyPendingRating()) << "empty";
    std::filesystem::remove(documents.path(VERSUS_FILE_NAME));
    std::filesystem::create_directory(documents.path(VERSUS_FILE_NAME));
    EXPECT_FALSE(applyPendingRating()) << "a directory";
    std::filesystem::remove(documents.path(VERSUS_FILE_NAME));
    documents.write(VERSUS_FILE_NAME, "not a packed map at all");
    EXPECT_TRUE(applyPendingRating()) << "garbage reads as mode 0 without a change";
    EXPECT_EQ(getRating(0), VERSUS_RATING_FLOOR);
    // The file is erased even when nothing useful can be read from it, so it is not tried again at
    // the next start.
    EXPECT_FALSE(documents.exists(VERSUS_FILE_NAME));
}

TEST_F(VersusRatingsTest, TheGameOverWindowErasesThePendingResult)
{
    addMatchPlayerRating(1, 1000.0f);
    addMatchPlayerRating(2, 1000.0f);
    recordPendingRating(1, 0);
    ASSERT_TRUE(documents.exists(VERSUS_FILE_NAME));
    // Once cleared, the recorded loss must not be applied by a later start.
    clearPendingRating();
    EXPECT_FALSE(documents.exists(VERSUS_FILE_NAME));
    EXPECT_FALSE(applyPendingRating());
}

TEST_F(VersusRatingsTest, RatingsNeverReadBelowTheFloor)
{
    EXPECT_EQ(getRating(5), 1000);
    EXPECT_EQ(applyRatingChange(5, -30), 1000);
    // 1045 shows that the floor is stored and not only applied on reading: a kept 970 would give
    // 1015.
    EXPECT_EQ(applyRatingChange(5, 45), 1045);
    EXPECT_EQ(applyRatingChange(5, -48), 1000);
    EXPECT_EQ(applyRatingChange(6, std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(applyRatingChange(6, 1), std::numeric_limits<int32_t>::max()) << "no wrap";
}

TEST_F(VersusRatingsTest, HostileRatingsAndExtrasAreContained)
{
    addMatchPlayerRating(1, std::numeric_limits<float>::quiet_NaN());
    // One such rating is already far beyond int32_t, and the sum of two is beyond the range of
    // float.
    addMatchPlayerRating(2, 3.0e38f);
    addMatchPlayerRating(2, 3.0e38f);
    // The explicit length keeps the NUL inside the string. NUL ends each key and value in the
    // packed map, so letting it in would break the pairs.
    setRatingExtra(std::string("ra\0ce", 5), "1");
    setRatingExtra("race", std::string("1\0", 2));
    recordPendingRating(1, 0);
    const StringMap file = unpackStringMap(fileText());
    EXPECT_EQ(file.count("eloChange"), 1u);
    EXPECT_EQ(file.size(), 2u) << "the extras with NUL bytes were refused";
}

} // namespace
