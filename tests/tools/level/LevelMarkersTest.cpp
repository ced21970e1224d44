// The battle set-up over each mission's level: every commander given its start block id takes
// the place of the level's marker of that id, and the markers are gone from the battlefield.
#include "engine/core/StringUtils.h"
#include "game/world/Environment.h"
#include "game/world/EnvironmentHooks.h"
#include "tests/game/world/FakeSceneHooks.h"
#include "tests/game/world/WorldTestHarness.h"
#include "tools/level/LevelTool.h"

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Type codes of the two sorts of start marker. The test treats them alike, both when it collects
// the marker cells and when it looks for markers left over.
constexpr std::int32_t humanMarker = 25;
constexpr std::int32_t computerMarker = 24;

// One level with the ids of its start markers. `level` is the file name without ".dat" and also
// the suffix of the test's name, so it must be unique in the table and hold letters, digits and
// underscores only.
struct LevelMarkers {
    const char* level;
    std::int32_t localStart;
    // The order matters: entry i becomes player i + 1 on team i + 2.
    std::vector<std::int32_t> commanderStarts;
};

void PrintTo(const LevelMarkers& markers, std::ostream* out)
{
    *out << markers.level;
}

// The table is a local static, built on the first call, so it is ready when the suite is
// instantiated during static initialisation.
const std::vector<LevelMarkers>& levels()
{
    static const std::vector<LevelMarkers> table {
        { "human_road", 5609, { 5606 } },
        { "human_fort", 21922, { 17176 } },
        { "human_harbor", 11554, { 8455, 8452, 8453 } },
        { "human_cliffs", 16935, { 23982, 22686 } },
        { "human_palace", 8617, { 12215, 13955 } },
        { "goblock_simple", 9398, { 9704 } },
        { "goblock_outpost", 9758, { 3708 } },
        { "goblock_beach", 12977, { 17155, 25985 } },
        { "goblock_fortress", 20085, { 14216, 13207 } },
        { "goblock_jungle", 18280, { 18178, 22419, 18176 } },
        { "zomblock_simple", 6879, { 6796 } },
        { "zomblock_ruins", 8603, { 8701 } },
        { "zomblock_survival", 4522, { 4270 } },
        { "zomblock_snow", 15774, { 18422, 18423 } },
        { "zomblock_mountains", 17585, { 17536, 18922, 20048 } },
        { "viravadi_simple", 7202, { 3631 } },
        { "viravadi_jungle", 16606, { 16607, 23069 } },
        { "viravadi_channels", 4363, { 5153 } },
        { "viravadi_mountains", 25916, { 21030, 21031 } },
        { "viravadi_water", 17189, { 15458, 17211 } },
        { "blockoid_simple", 8911, { 8841 } },
        { "blockoid_swamp", 7399, { 7401 } },
        { "blockoid_water", 11440, { 11441, 11445 } },
        { "blockoid_mountains", 16420, { 14494, 14483 } },
        { "blockoid_desert", 15629, { 16230, 13400, 13399 } },
    };
    return table;
}

// Reads the level file in binary mode, so no byte is translated. A file that can't be opened gives
// an empty vector, not an error.
std::vector<std::uint8_t> levelBytes(const char* name)
{
    std::ifstream in(std::string(KM_SOURCE_DIR) + "/assets/" + name + ".dat", std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// WorldTest already brings the gtest base class, so the parameter comes from WithParamInterface;
// TestWithParam would add a second one.
class LevelMarkersTest : public WorldTest, public ::testing::WithParamInterface<LevelMarkers> {
public:
    void SetUp() override
    {
        WorldTest::SetUp();
        seams = std::make_unique<SeamRecorder>();
        scene = std::make_unique<SceneHookRecorder>();
        EnvironmentHooks& hooks = environmentHooks();
        // The lambdas read the fixture's members when they are called, so a test can fill in
        // `settings` and `commanders` after SetUp and before it sets up the battlefield.
        hooks.matchSettings = [this] { return settings; };
        hooks.commanders = [this] { return commanders; };
        // Keeps the base point as text in the same format the test uses for marker cells, so the
        // two compare as strings. A later call for the same player replaces the earlier one.
        hooks.setBasePoint = [this](std::int32_t player, std::int32_t x, std::int32_t y, std::int32_t z) {
            basePoints[player] = formatString("%d %d %d", x, y, z);
        };
        // Created after the hooks are in place, so whatever it asks of them while it builds its
        // content reaches this fixture.
        environment = std::make_unique<Environment>();
        seams->useLayer(environment.get());
        environment->buildContent();
    }
    // Takes things down in the reverse order of SetUp: the environment goes while both recorders
    // still exist, and the base fixture comes last.
    void TearDown() override
    {
        environment.reset();
        scene.reset();
        seams.reset();
        WorldTest::TearDown();
    }

    std::unique_ptr<SeamRecorder> seams;
    std::unique_ptr<SceneHookRecorder> scene;
    std::unique_ptr<Environment> environment;
    MatchSettings settings;
    std::vector<SceneCommander> commanders;
    std::map<std::int32_t, std::string> basePoints;
};

// Sets up a battle from the level's bytes and compares each commander's base point with the cell
// its marker has in the file. The expected cells come from the level tool's reading of the
// records, not from the terrain the game builds.
TEST_P(LevelMarkersTest, EachCommanderStartsAtItsMarker)
{
    const LevelMarkers& level = GetParam();
    const std::vector<std::uint8_t> bytes = levelBytes(level.level);
    // Where the level's markers stand, by id.
    std::map<std::int32_t, std::string> markerCells;
    for (const LevelBlock& block : LevelTool::blockRecords(bytes)) {
        if (block.typeCode == humanMarker || block.typeCode == computerMarker)
            markerCells[block.id] = formatString("%d %d %d", block.x, block.y, block.z);
    }
    // The local player on team 1, each computer commander on a team of its own.
    SceneCommander local;
    local.player = 0;
    local.team = 1;
    local.human = true;
    local.local = true;
    local.markerId = level.localStart;
    commanders = { local };
    // For human_harbor the starts 8455, 8452 and 8453 go to players 1, 2 and 3 on teams 2, 3 and
    // 4.
    for (std::size_t i = 0; i < level.commanderStarts.size(); ++i) {
        SceneCommander computer;
        computer.player = static_cast<std::int32_t>(i) + 1;
        computer.team = static_cast<std::int32_t>(i) + 2;
        computer.markerId = level.commanderStarts[i];
        commanders.push_back(computer);
    }
    // The level is handed over as the snapshot of a loaded game. Both settings and the commander
    // list must be complete before setUpBattlefield runs.
    settings.loadedGame = true;
    settings.savedSnapshot = bytes;
    environment->setUpBattlefield();

    // One base point per player, no more and no fewer. Stopping here matters because operator[]
    // below would quietly insert an empty string for a player without one.
    ASSERT_EQ(basePoints.size(), commanders.size());
    for (const SceneCommander& commander : commanders) {
        // Checked first for the same reason: a marker id absent from the file would otherwise
        // compare against a freshly inserted empty string.
        ASSERT_EQ(markerCells.count(commander.markerId), 1u) << commander.markerId;
        EXPECT_EQ(basePoints[commander.player], markerCells[commander.markerId]) << commander.markerId;
    }
    // No marker is left on the battlefield.
    const auto listed = environment->terrain->blocksByKind.find(BlockKind::colouredBuilding);
    // The kind may have no entry at all, in which case there is no marker to find.
    if (listed != environment->terrain->blocksByKind.end()) {
        for (const Block* block : listed->second) {
            // A removed block can still be in the list, so a marker counts as gone once its
            // `removed` is non-zero. Buildings with other type codes may stay.
            EXPECT_TRUE(block->removed != 0 || (block->typeCode != humanMarker && block->typeCode != computerMarker))
                << block->id;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Missions, LevelMarkersTest, ::testing::ValuesIn(levels()),
    [](const ::testing::TestParamInfo<LevelMarkers>& info) { return std::string(info.param.level); });

} // namespace
