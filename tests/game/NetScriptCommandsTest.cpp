// The game network's `net` script commands: which lines they read, and what a read line asks
// of the current network.
#include "engine/online/IGameNetwork.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptCommands.h"
#include "engine/platform/InputScriptRunner.h"
#include "game/NetScriptCommands.h"
#include "tests/engine/online/InstalledGameNetwork.h"
#include "tests/engine/platform/IdleScriptTarget.h"
#include "tests/engine/platform/ScriptLineCases.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Records the named matchmakings it is asked for.
class NamedRecordingNetwork : public IGameNetwork {
public:
    bool startNamedMatchmaking(
        const std::string& name, int32_t minimum, int32_t maximum, int32_t group, bool hostDecidesStart) override
    {
        (void)hostDecidesStart;
        asked.emplace_back(name, minimum, maximum, group);
        return true;
    }
    std::vector<std::tuple<std::string, int32_t, int32_t, int32_t>> asked;
};

class NetScriptCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InputScriptCommands::resetForTests();
        NetScriptCommands::addTo(InputScriptCommands::instance());
    }
    void TearDown() override
    {
        InputScriptCommands::resetForTests();
        resetGameNetworkForTests();
    }
    static std::optional<InputScript> parse(const std::string& text, InputScriptError& error)
    {
        return InputScript::parse(text, InputScriptCommands::instance(), error);
    }
};

TEST_F(NetScriptCommandsTest, ReadsGoodLinesAndNamesTheFaultOfBadOnes)
{
    const ScriptLineCase cases[] = {
        { "frame 2 net region eu", "" },
        { "frame 2 net named duel 2 2 0", "" },
        { "frame 2 net named duel 1 255 2147483647", "" },
        { "frame 2 net", "net needs matchmake, server, client, join, begin, leave, region or named" },
        { "frame 2 net region", "net region needs one region code" },
        { "frame 2 net region eu us", "net region needs one region code" },
        { "frame 2 net named duel 2 2", "net named needs NAME MIN MAX GROUP" },
        { "frame 2 net named duel 0 2 0", "net named player counts must be whole numbers from 1 to 255" },
        { "frame 2 net named duel 2 256 0", "net named player counts must be whole numbers from 1 to 255" },
        { "frame 2 net named duel 2 2 -1", "net named group must be a whole number from 0 to 2147483647, not '-1'" },
        { "frame 2 net dance", "net knows matchmake, server, client, join, begin, leave, region and named, not 'dance'" },
    };
    expectScriptLineCases(cases);
}

TEST_F(NetScriptCommandsTest, RegionSetsTheSessionNameAndNamedStartsTheMatchmaking)
{
    NamedRecordingNetwork& network = installGameNetwork<NamedRecordingNetwork>();
    InputScriptError error;
    const std::optional<InputScript> script = parse("frame 2 net region asia\nframe 3 net named duel 2 4 17\n", error);
    ASSERT_TRUE(script.has_value()) << error.reason;
    IdleScriptTarget target;
    InputScriptRunner runner(*script, target);
    runner.runFrame(2);
    EXPECT_EQ(network.getSessionName(), "asia");
    EXPECT_TRUE(network.asked.empty());
    runner.runFrame(3);
    ASSERT_EQ(network.asked.size(), 1u);
    EXPECT_EQ(network.asked[0], std::make_tuple(std::string("duel"), 2, 4, 17));
}

} // namespace
