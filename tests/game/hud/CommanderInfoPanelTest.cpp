// The commander panel: the barracks and hero lines, the respawn countdown, the clock of the first
// scenario and the refresh throttle.
#include "tests/game/hud/HudFixture.h"

#include "engine/text/TextField.h"
#include "game/data/NPCUnitType.h"
#include "engine/display/Fill.h"
#include "game/hud/CommanderInfoPanel.h"
#include "game/units/PlayerCommander.h"
#include "game/world/Barracks.h"
#include "game/world/Block.h"
#include "game/world/Terrain.h"

namespace {

// Formats the commander's status text from hand-set fields and drives a live panel through
// setCommander() and refresh(). Each test starts from a fresh terrain, a barracks standing on it
// and a commander; the tests write fields directly instead of playing a match. statusLine() is
// called without a panel for the text rules, while the clock, background and throttle tests read
// what an adopted panel shows. The barracks is linked to the commander only in the tests that need
// its line.
class CommanderInfoPanelTest : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        terrain = std::make_unique<Terrain>(12, 8, 12);
        barracks = std::make_unique<Barracks>(terrain.get(), 1, 1, 0);
        commander = std::make_unique<PlayerCommander>(1);
    }
    void TearDown() override
    {
        // The commander may hold a raw pointer to the barracks, so it goes first. The blocks are
        // destroyed and the deferred ones deleted while the barracks and the terrain it was built
        // on still exist.
        commander.reset();
        barracks->destroyWithBlocks();
        deleteDeferredBlocks();
        barracks.reset();
        terrain.reset();
        HudFixture::TearDown();
    }

    std::unique_ptr<Terrain> terrain;
    std::unique_ptr<Barracks> barracks;
    std::unique_ptr<PlayerCommander> commander;
};

TEST_F(CommanderInfoPanelTest, TheBarracksLineShowsLevelProgressAndHitPoints)
{
    struct Case {
        const char* name;
        float hp;
        float maxHp;
        int32_t techLevel;
        float progress;
        float first;
        float second;
        std::string line;
    };
    // Current hit points round up and the maximum is cut off: 12.2 of 40.9 reads 13/40. Progress
    // divides by the second amount when it is above zero, 30/120 = 25%, and otherwise by the
    // first, 30/60 = 50%. At level 3 of 3 no percentage appears, even with points collected.
    const Case cases[] = {
        { "hit points up, maximum truncated", 12.2f, 40.9f, 3, 0.0f, 0.0f, 0.0f, "B L.1 - HP: 13/40" },
        { "progress of the second amount", 100.0f, 100.0f, 1, 30.0f, 60.0f, 120.0f, "B L.1 (25%) - HP: 100/100" },
        { "progress of the first amount", 100.0f, 100.0f, 1, 30.0f, 60.0f, 0.0f, "B L.1 (50%) - HP: 100/100" },
        { "at the maximum level", 100.0f, 100.0f, 3, 30.0f, 60.0f, 120.0f, "B L.1 - HP: 100/100" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        barracks->level = 1;
        barracks->hp = c.hp;
        barracks->maxHp = c.maxHp;
        commander->barracks = barracks.get();
        commander->techLevel = c.techLevel;
        commander->maxTechLevel = 3;
        commander->techPoints = c.progress;
        commander->nextLevelPoints = c.first;
        commander->computerLevelUpPoints = c.second;
        EXPECT_EQ(CommanderInfoPanel::statusLine(*commander), c.line);
    }
}

TEST_F(CommanderInfoPanelTest, ADeadHeroOfAnActiveCommanderCountsDownNeverBelowZero)
{
    commander->heroTypes.push_back(std::make_unique<NPCUnitType>(1));
    NPCUnitType& type = *commander->heroTypes.front();
    type.spawnTime = 10.0f;
    commander->liveUnits = 0;
    struct Case {
        float timer;
        bool active;
        std::string line;
    };
    // The countdown is spawnTime minus spawnTimer, rounded up: 10 - 5.9 = 4.1 shows 5. A timer
    // past the spawn time, 10 - 12 = -2, shows 0. No barracks is linked here, so nothing stands
    // before the first newline.
    const Case cases[] = {
        { 5.9f, true, "\nYour hero is dead!\nRespawn in 5" },
        { 12.0f, true, "\nYour hero is dead!\nRespawn in 0" },
        { 5.9f, false, "\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.timer);
        type.spawnTimer = c.timer;
        // These three values are equal for every row, so the state set below is what makes
        // isActive() differ.
        commander->held = 0;
        commander->awake = 1;
        commander->pauseTime = 0.0f;
        commander->setState(c.active ? COMMANDER_IN_PLAY : 0);
        ASSERT_EQ(commander->isActive(), c.active);
        EXPECT_EQ(CommanderInfoPanel::statusLine(*commander), c.line);
    }
}

TEST_F(CommanderInfoPanelTest, OnlyTheFirstScenarioShowsTheClockAndTheTallerBackground)
{
    loadScenarioRegistry();
    CommanderInfoPanel* panel = adopt(std::make_unique<CommanderInfoPanel>());
    gameState().matchSeconds = 65;
    // One panel serves all three rows, so leaving scenario 1 must also clear the clock and shrink
    // the background again. 65 seconds read as 01:05.
    const std::pair<int32_t, bool> cases[] = { { 1, true }, { 2, false }, { -1, false } };
    for (const auto& [scenario, clock] : cases) {
        SCOPED_TRACE(scenario);
        gameState().currentScenarioId = scenario;
        panel->setCommander(commander.get());
        EXPECT_EQ(panel->clockText->getText(), clock ? "01:05" : "");
        EXPECT_EQ(panel->background->height,
            clock ? CommanderInfoPanel::panelHeight + CommanderInfoPanel::clockRoom : CommanderInfoPanel::panelHeight);
    }
    // TearDown destroys the commander first, so the panel has to let go of it here.
    panel->setCommander(nullptr);
}

TEST_F(CommanderInfoPanelTest, AThrottledRefreshWaitsAQuarterOfASecond)
{
    CommanderInfoPanel* panel = adopt(std::make_unique<CommanderInfoPanel>());
    commander->barracks = barracks.get();
    barracks->level = 1;
    barracks->hp = 10.0f;
    barracks->maxHp = 10.0f;
    panel->setCommander(commander.get());
    const std::string shown = panel->statusText->getText();
    barracks->hp = 5.0f;
    // The division is cut to whole frames. One call fewer than steps stays below the interval, and
    // one more than steps is sure to pass it, hence the two refreshes after the check. With frames
    // of 1/30 s, 7.5 becomes 7: six calls keep the old text and the eighth has renewed it.
    const int steps = static_cast<int>(CommanderInfoPanel::refreshSeconds / frameTime());
    for (int i = 0; i + 1 < steps; ++i)
        panel->refresh(true);
    EXPECT_EQ(panel->statusText->getText(), shown);
    panel->refresh(true);
    panel->refresh(true);
    EXPECT_NE(panel->statusText->getText(), shown);
    panel->setCommander(nullptr);
}

} // namespace
