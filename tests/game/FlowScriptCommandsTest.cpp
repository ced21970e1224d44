// The game flow's script commands: which lines they read, and what a read line changes.
#include "game/FlowScriptCommands.h"

#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptCommands.h"
#include "engine/platform/InputScriptRunner.h"
#include "game/data/GameRace.h"
#include "game/data/NPCUnitType.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameCampaign.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameScenario.h"
#include "game/flow/GameState.h"
#include "game/units/PlayerCommander.h"
#include "tests/engine/platform/IdleScriptTarget.h"
#include "tests/engine/platform/ScriptLineCases.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace {

// The commands sit in one shared registry and act on global game state, so both are set up afresh
// before a test and cleared after it. Tests feed the commands plain text through run() and then
// look at that state.
class FlowScriptCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InputScriptCommands::resetForTests();
        // run() parses against this same registry, so the commands have to be in it before a line
        // is read.
        FlowScriptCommands::addTo(InputScriptCommands::instance());
        resetGameStateForTests();
        resetScenariosForTests();
        resetCampaignsForTests();
        buildRaceCatalogue();
    }
    // Undoes SetUp in reverse order, with the commanders first because they were given races from
    // the catalogue released next.
    void TearDown() override
    {
        resetCommandersForTests();
        releaseRaceCatalogue();
        resetCampaignsForTests();
        resetScenariosForTests();
        resetGameStateForTests();
        InputScriptCommands::resetForTests();
    }
    // Parses the text and runs frame 1 only, which is why the lines passed in start with "frame
    // 1". A line that doesn't parse ends this function but not the calling test, whose later
    // checks still run.
    static void run(const std::string& text)
    {
        InputScriptError error;
        const std::optional<InputScript> script = InputScript::parse(text, InputScriptCommands::instance(), error);
        ASSERT_TRUE(script.has_value()) << error.reason;
        IdleScriptTarget target;
        InputScriptRunner runner(*script, target);
        runner.runFrame(1);
    }
};

TEST_F(FlowScriptCommandsTest, ReadsGoodLinesAndNamesTheFaultOfBadOnes)
{
    // An empty second string marks a line that must be accepted; otherwise it is the fault
    // expected. Ranges are tried at their edges: hero 29 is read and hero 30 is not. The id
    // 17000000001 is too large for 32 bits and still passes, as load takes a word and not a
    // number.
    const ScriptLineCase cases[] = {
        { "frame 1 campaign 0", "" },
        { "frame 1 campaign 4", "" },
        { "frame 1 campaign 5", "campaign INDEX: a whole number from 0 to 4" },
        { "frame 1 campaign", "campaign INDEX: a whole number from 0 to 4" },
        { "frame 1 scenario 27", "" },
        { "frame 1 scenario 28", "scenario ID: a whole number from 0 to 27" },
        { "frame 1 scenario -1", "scenario ID: a whole number from 0 to 27" },
        { "frame 1 save base", "" },
        { "frame 1 save", "save NAME takes one word" },
        { "frame 1 load 17000000001", "" },
        { "frame 1 load a b", "load ID takes one word" },
        { "frame 1 hero 0", "" },
        { "frame 1 hero 29", "" },
        { "frame 1 hero 30", "hero ID: a whole number from 0 to 29" },
        { "frame 1 hero", "hero ID: a whole number from 0 to 29" },
        { "frame 1 race 0", "" },
        { "frame 1 race 4", "" },
        { "frame 1 race 5", "race INDEX: a whole number from 0 to 4" },
        { "frame 1 race -1", "race INDEX: a whole number from 0 to 4" },
    };
    expectScriptLineCases(cases);
}

TEST_F(FlowScriptCommandsTest, CampaignChoosesThePlanetAndLoadRefusesAnIdThatNamesNoFile)
{
    run("frame 1 campaign 3\n");
    EXPECT_EQ(gameState().currentCampaign, 3);
    // A marker value, so that a refused load shows as no change. "../x" is a single word and
    // parses, so the refusal comes when the command runs.
    gameState().savedGameId = "kept";
    run("frame 1 load ../x\n");
    EXPECT_EQ(gameState().savedGameId, "kept");
    run("frame 1 load 17000000001\n");
    EXPECT_EQ(gameState().savedGameId, "17000000001");
}

TEST_F(FlowScriptCommandsTest, HeroGivesTheLocalCommanderAHeroTheHeroWindowOffersAndRefusesAnyOther)
{
    buildUnitTypeCatalogue();
    // Unlocks are kept on the shared type objects, so they are put back here; a hero unlocked
    // earlier would otherwise be accepted below. Ids without a type give null and are passed over.
    for (int32_t id = 0; id < getUnitTypeTableSize(); ++id) {
        if (NPCUnitType* type = getNPCUnitType(id))
            type->resetUnlocked();
    }
    // No local commander: nothing to choose for, nothing happens.
    run("frame 1 hero 0\n");
    auto commander = std::make_unique<PlayerCommander>(1);
    commander->setRace(0);
    // Hero 2 is the starting point that each refused line must leave in place.
    commander->setHeroType(2);
    setLocalCommander(commander.get());
    struct Case {
        const char* line;
        int32_t heroAfter;
    };
    // Each line runs on what the one before left.
    const Case cases[] = {
        { "frame 1 hero 6\n", 2 }, // another race's hero
        { "frame 1 hero 1\n", 2 }, // locked until bought
        { "frame 1 hero 3\n", 2 }, // no hero type
        { "frame 1 hero 0\n", 0 }, // listed and unlocked: the one hero type
    };
    for (const Case& c : cases) {
        run(c.line);
        // The size check shows that a chosen hero replaces the former one and is not added beside
        // it.
        ASSERT_EQ(commander->heroTypes.size(), 1u) << c.line;
        EXPECT_EQ(commander->heroTypes[0]->id, c.heroAfter) << c.line;
    }
    // The global holds a plain pointer to the commander, which is destroyed at the end of this
    // body, before TearDown runs.
    setLocalCommander(nullptr);
}

// A race the profile does not own is owned after the line, and the local commander plays it
// with the race's own unit types, which a locked race would have refused.
TEST_F(FlowScriptCommandsTest, RaceOwnsTheRaceAndTheLocalCommanderPlaysItsUnits)
{
    gameState().localPlayerNumber = 1;
    auto commander = std::make_unique<PlayerCommander>(1, 0);
    PlayerCommander* local = commander.get();
    setLocalCommander(local);
    // The same call the line's effect depends on, tried while race 1 is locked: the race must stay
    // 0, so the later change to 1 comes from the script line.
    local->setRace(1);
    ASSERT_FALSE(getGameRace(1)->unlocked);
    ASSERT_EQ(local->race, 0) << "a locked race is refused";
    run("frame 1 race 1\n");
    EXPECT_TRUE(getGameRace(1)->unlocked);
    EXPECT_FALSE(getGameRace(2)->unlocked);
    EXPECT_EQ(local->race, 1);
    // Without this check an empty list would let the loop below pass with nothing compared.
    ASSERT_FALSE(local->unitTypes.empty());
    for (const auto& type : local->unitTypes)
        EXPECT_EQ(type->race, 1);
    setLocalCommander(nullptr);
}

} // namespace
