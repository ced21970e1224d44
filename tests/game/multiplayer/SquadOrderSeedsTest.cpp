// The seed records of the squad-order fuzz target, read and fed to the seeded battle as the
// target feeds them: every seed leaves every character finite, two battles fed alike hash
// alike after every record, and the orders change the battle.
#include "tests/game/multiplayer/SquadOrderRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::filesystem::path> seedFiles()
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry :
        std::filesystem::directory_iterator(std::string(KM_SOURCE_DIR) + "/fuzz/corpus/squad_orders")) {
        files.push_back(entry.path());
    }
    // In name order, so the run does not depend on the folder's listing order.
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> bytesOf(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

} // namespace

TEST(SquadOrderSeedsTest, EverySeedKeepsTheBattleFiniteHashesAlikeTwiceAndChangesIt)
{
    const std::vector<std::filesystem::path> files = seedFiles();
    ASSERT_GE(files.size(), 3U);
    for (const std::filesystem::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const std::vector<std::uint8_t> bytes = bytesOf(file);
        const std::size_t count = squadorders::recordCount(bytes.size());
        ASSERT_GE(count, 1U) << "a seed holds whole records";
        const squadorders::Outcome first = squadorders::run(bytes.data(), count);
        const squadorders::Outcome second = squadorders::run(bytes.data(), count);
        EXPECT_TRUE(first.finite);
        EXPECT_TRUE(second.finite);
        ASSERT_EQ(first.hashes.size(), count);
        EXPECT_EQ(first.hashes, second.hashes);
        // The records reach the squads and units: the battle goes otherwise than unordered.
        const squadorders::Outcome unordered = squadorders::run(bytes.data(), count, false);
        EXPECT_NE(first.hashes.back(), unordered.hashes.back());
    }
}
