// The results screen's step machine (by timer and by tap), its "step2" tweens jumping to their
// end on a tap, the five number formats and the duration rows, a window without rows, and the
// match results: rows by game type, the co-op rating (20 s, the floor, a win with change 0, an
// empty opposing side, 64-bit sums), the bonus paid once, titles and "RESTART".
#include "game/hud/GameOverWindow.h"

#include "ReferenceWindowFixture.h"
#include "engine/core/FastMath.h"
#include "engine/text/TextField.h"
#include "engine/ui/Layout.h"
#include "engine/ui/SolidButton.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameRace.h"
#include "game/flow/CommanderList.h"
#include "game/units/PlayerCommander.h"

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Counts the hooks the step machine runs.
class CountingEndWindow : public GameEndGameWindow {
public:
    CountingEndWindow()
        : GameEndGameWindow(CLOSE_INSTEAD)
    {
    }
    // The three hooks only record. Labels are kept in call order, so a test can check both which
    // rows ran and in what sequence.
    void onStepAdvanced() override { ++advanced; }
    void onStatBegin(StatEntry& entry) override { begun.push_back(entry.label); }
    void onStatEnd(StatEntry& entry) override { ended.push_back(entry.label); }
    int advanced = 0;
    std::vector<std::string> begun;
    std::vector<std::string> ended;
};

// A commander whose state is a plain value (no defeat handling runs).
class PlainCommander : public PlayerCommander {
public:
    PlainCommander(std::int32_t number, std::int32_t teamValue, std::int32_t ratingValue)
        : PlayerCommander(number)
    {
        // Team and rating are members of the base, so they are assigned here and not in the
        // initialiser list.
        team = teamValue;
        rating = ratingValue;
    }
    // Names EventDispatcher's version explicitly, so a test can put a commander into the defeated
    // state and change nothing else of the match.
    bool setState(int16_t newState) override { return EventDispatcher::setState(newState); }
};

class EndGameWindowTest : public HudWindowTest {
protected:
    void TearDown() override
    {
        // The layer goes first, since its windows work with the commanders. The shared list is
        // then emptied before the objects it points to are freed, and the race catalogue goes last
        // before the base.
        layer.reset();
        commanders().clear();
        others.clear();
        resetCommandersForTests();
        releaseRaceCatalogue();
        HudWindowTest::TearDown();
    }
    // The local commander (owned by the list) and the other commanders of the match.
    PlainCommander& local(std::int32_t teamValue, std::int32_t ratingValue)
    {
        auto* commander = new PlainCommander(1, teamValue, ratingValue);
        // The commander is entered twice: as the local one, and in the list from which the match's
        // averages are taken.
        setLocalCommander(commander);
        commanders().push_back(commander);
        return *commander;
    }
    PlainCommander& other(std::int32_t teamValue, std::int32_t ratingValue)
    {
        // Number 1 is the local commander, so the first of the others gets 0 + 2 = 2. The fixture
        // owns them and the shared list only points to them.
        others.push_back(std::make_unique<PlainCommander>(static_cast<std::int32_t>(others.size()) + 2, teamValue, ratingValue));
        commanders().push_back(others.back().get());
        return *others.back();
    }
    std::vector<std::string> labels(const GameEndGameWindow& window)
    {
        std::vector<std::string> out;
        for (const StatEntry& entry : window.getStats())
            out.push_back(entry.label);
        return out;
    }
    std::vector<std::unique_ptr<PlainCommander>> others;
};

TEST_F(EndGameWindowTest, EachRowPrintsItsNumberWithItsDecimalsAndDurationsAsMinutesAndSeconds)
{
    struct Case {
        std::int32_t decimals;
        bool duration;
        float value;
        std::string text;
    };
    // Any count of decimals outside 0 to 3 prints four, as 5 and -1 show. 12.25 is exact in
    // binary, so it is a true tie and goes to the even digit, 12.2. Of the durations, 5 s has a
    // single minute digit, while 125 s is 2 x 60 + 5 and gets two.
    const Case cases[] = {
        { 0, false, 12.6f, "<13>" },
        { 1, false, 12.25f, "<12.2>" },
        { 2, false, 1.5f, "<1.50>" },
        { 3, false, 1.5f, "<1.500>" },
        { 5, false, 1.5f, "<1.5000>" },
        { -1, false, 1.5f, "<1.5000>" },
        { 0, true, 5.0f, "0:05" },
        { 0, true, 125.0f, "02:05" },
    };
    for (const Case& c : cases) {
        StatEntry entry;
        entry.decimals = c.decimals;
        entry.isDuration = c.duration;
        // The brackets make a missing prefix or suffix visible, and they show that durations print
        // without either.
        entry.prefix = "<";
        entry.suffix = ">";
        EXPECT_EQ(GameEndGameWindow::formatStatValue(entry, c.value), c.text) << c.decimals << " " << c.value;
    }
}

TEST_F(EndGameWindowTest, TimersStepThroughTitleAndRowsAndOnlyATapLeaves)
{
    auto* window = host(std::make_unique<CountingEndWindow>());
    window->addStat(0, "A", 0, 10.0f);
    window->addStat(0, "B", 0, 20.0f);
    show(window);
    EXPECT_EQ(window->step, 0);
    // The title steps take a quarter of a second each, and the 2 s after them are enough for both
    // rows to count up one after the other.
    advance(0.25f);
    EXPECT_EQ(window->step, 1);
    advance(0.25f);
    EXPECT_EQ(window->step, 2);
    advance(2.0f);
    EXPECT_EQ(window->step, 3);
    // The values are compared exactly, so a count has to end on its target and not merely close to
    // it.
    EXPECT_EQ(window->getShownValues(), (std::vector<float> { 10.0f, 20.0f }));
    EXPECT_EQ(window->begun, (std::vector<std::string> { "A", "B" }));
    advance(5.0f);
    EXPECT_EQ(window->step, 3) << "step 4 waits for a tap";
    // The row texts are read only after an update event has been sent, since the shown values and
    // the label texts are separate.
    GlobalEvents::dispatch(GlobalEvent::updateEvent);
    EXPECT_EQ(window->getValueLabels()[1]->text, "20");
    // The handler accepts a null event. This tap is the only way from step 3 to step 4.
    window->advanceStep(nullptr);
    EXPECT_EQ(window->step, 4);
    EXPECT_FALSE(window->isOpen()) << "a next screen of -1 closes the window";
}

TEST_F(EndGameWindowTest, ATapWhileTheRowsCountShowsEveryRowComplete)
{
    auto* window = host(std::make_unique<CountingEndWindow>());
    window->addStat(0, "A", 0, 10.0f);
    // The third argument is the number of decimals, so 7.5 is expected as "7.50" below.
    window->addStat(0, "B", 2, 7.5f);
    window->addStat(0, "C", 0, 3.0f);
    show(window);
    // Two taps pass steps 0 and 1 without any time going by, which brings the window to the
    // counting rows.
    window->advanceStep(nullptr);
    window->advanceStep(nullptr);
    ASSERT_EQ(window->step, 2);
    // After 0.1 s the first row is still below 10, so the next tap interrupts a count that is
    // really under way.
    advance(0.1f);
    EXPECT_LT(window->getShownValues()[0], 10.0f);
    window->advanceStep(nullptr);
    EXPECT_EQ(window->step, 3);
    EXPECT_EQ(window->getShownValues(), (std::vector<float> { 10.0f, 7.5f, 3.0f }));
    // The rows are children named by their index, "0" to "2". A tap must leave them fully opaque,
    // however far their fade had come.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(window->getStatLayout()->getChildByName(std::to_string(i))->alpha, 1.0f);
    // The jump still runs the end hook, once per row and in row order, so work that hangs on it is
    // not lost.
    EXPECT_EQ(window->ended, (std::vector<std::string> { "A", "B", "C" }));
    GlobalEvents::dispatch(GlobalEvent::updateEvent);
    EXPECT_EQ(window->getValueLabels()[1]->text, "7.50");
    // Tweens and timers of the interrupted count must be gone by now. One left over would fire
    // here and push the step on.
    advance(5.0f);
    EXPECT_EQ(window->step, 3) << "no timer after the jump";
}

TEST_F(EndGameWindowTest, AWindowWithoutRowsGoesFromStepTwoStraightToThree)
{
    auto* window = host(std::make_unique<CountingEndWindow>());
    show(window);
    window->advanceStep(nullptr);
    EXPECT_EQ(window->advanced, 1);
    // This one tap goes through step 2 to 3 and adds a single hook call, making two in total and
    // not three.
    window->advanceStep(nullptr);
    EXPECT_EQ(window->step, 3);
    EXPECT_EQ(window->advanced, 2) << "step 2 without rows runs no hook of its own";
}

// The co-op rating: 20 s or less, an empty opposing side and 32-bit overflowing sums.
TEST_F(EndGameWindowTest, TheRatingNeedsMoreThanTwentySecondsAndTwoSidesAndSumsInSixtyFourBits)
{
    struct Case {
        std::string name;
        // The first pair is the local commander, and the rest are added as the others.
        std::vector<std::pair<std::int32_t, std::int32_t>> teamsAndRatings;
        std::int32_t seconds;
        bool defeated;
        bool rated;
        std::int32_t own;
        std::int32_t opposing;
    };
    // It fits 32 bits, whose largest signed value is 2147483647, but the sum of two, 3000000000,
    // does not. The average comes back to 1500000000 only if the sum is wider.
    constexpr std::int32_t big = 1500000000;
    // The limit itself is excluded: 20 s is not rated and 21 s is. Averages are filled in even
    // when the match is unrated, as (1200 + 1300) / 2 = 1250 shows. A side without commanders
    // averages 0, so the division by its count must be avoided.
    const Case cases[] = {
        { "20 s", { { 2, 1200 }, { 3, 1100 } }, 20, false, false, 1200, 1100 },
        { "21 s", { { 2, 1200 }, { 3, 1100 } }, 21, false, true, 1200, 1100 },
        { "no opposing side", { { 2, 1200 }, { 2, 1300 } }, 60, false, false, 1250, 0 },
        { "big ratings", { { 2, big }, { 2, big }, { 3, big }, { 3, big } }, 60, true, true, big, big },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The commanders of the previous case go first, or they would enter the next averages. The
        // list is cleared before the objects it points to.
        commanders().clear();
        others.clear();
        resetCommandersForTests();
        PlainCommander& me = local(c.teamsAndRatings[0].first, c.teamsAndRatings[0].second);
        for (std::size_t i = 1; i < c.teamsAndRatings.size(); ++i)
            other(c.teamsAndRatings[i].first, c.teamsAndRatings[i].second);
        // The outcome is read from the local commander's state, so it has to be set before the
        // rating is worked out.
        if (c.defeated)
            me.setState(GameOverWindow::DEFEATED_STATE);
        const MatchRating rating = GameOverWindow::rateMatch(commanders(), me, c.seconds);
        EXPECT_EQ(rating.rated, c.rated);
        EXPECT_EQ(rating.ownAverage, c.own);
        EXPECT_EQ(rating.opposingAverage, c.opposing);
        // The outcome is reported for unrated matches too, so won must not be taken as a sign that
        // a rating applies.
        EXPECT_EQ(rating.won, !c.defeated);
    }
}

TEST_F(EndGameWindowTest, ALossNeverDropsTheRatingBelowTheFloor)
{
    PlainCommander& me = local(2, 1010);
    other(3, 1010);
    me.setState(GameOverWindow::DEFEATED_STATE);
    const MatchRating rating = GameOverWindow::rateMatch(commanders(), me, 60);
    ASSERT_TRUE(rating.rated);
    // Equal ratings give an expected score of one half, so a loss costs half of the K factor, here
    // 16. 1010 - 16 would be 994, below the floor, so newRating is raised to it while change keeps
    // the full -16.
    EXPECT_EQ(rating.change, -16);
    EXPECT_EQ(rating.newRating, GameOverWindow::MIN_RATING);
}

// A won co-op match: the end reward was paid when the match ended; the window pays only its
// rating bonus (at least 5 even for a change of 0) and shows the whole amount; a second show
// applies nothing again.
TEST_F(EndGameWindowTest, AWonCoopMatchPaysOnlyTheRatingBonusOnce)
{
    registerCurrency(GameOverWindow::bonusCurrency, "Rare Minerals", "", "icon_rare", 0, 1000000);
    // The new rating is also written to the commander's race, so race 0 must exist before the
    // window is shown.
    buildRaceCatalogue();
    storeGameType(1);
    // 90 s is above the twenty seconds a rated match needs.
    gameState().matchSeconds = 90;
    gameState().endReward.add(GameOverWindow::bonusCurrency, 40);
    PlainCommander& me = local(2, 3000);
    me.race = 0;
    other(3, 1000);
    // Secures the premise of the test. A lead of 2000 points is five times the Elo scale of 400,
    // so the expected score is about 0.99999 and the gain rounds to 0.
    ASSERT_EQ(eloRatingChange(3000, 1000, true, GameOverWindow::RATING_K), 0);
    // The balance is taken just before the window is made, so the difference below is the window's
    // payment alone.
    const std::int32_t before = getPlayerCurrency(GameOverWindow::bonusCurrency, -1);

    auto* window = host(std::make_unique<GameOverWindow>());
    show(window);
    ASSERT_TRUE(window->getAppliedRating().has_value());
    EXPECT_EQ(getPlayerCurrency(GameOverWindow::bonusCurrency, -1), before + 5);
    // The reward record grows to 40 + 5 = 45, but the balance above grows by only 5. Paying out
    // the whole record here would give the player the first 40 again.
    EXPECT_EQ(gameState().endReward.get(GameOverWindow::bonusCurrency), 45);
    EXPECT_EQ(me.rating, 3000);
    EXPECT_EQ(getGameRace(0)->automatchScore, 3000);
    const std::vector<std::string> rows = labels(*window);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), "Automatch Score: 3000 (+0)");
    EXPECT_EQ(rows[rows.size() - 2], "Earned Rare Minerals:");
    // The reward row stands just before the score and counts to the whole 45, not to the 5 paid
    // now.
    EXPECT_EQ(window->getStats()[rows.size() - 2].targetValue, 45.0f);

    // The window is hidden and not destroyed, so the same object is shown again. The rating it has
    // already applied must keep it from paying or adding rows a second time.
    layer->hideWindow(window, false);
    show(window);
    EXPECT_EQ(getPlayerCurrency(GameOverWindow::bonusCurrency, -1), before + 5);
    EXPECT_EQ(labels(*window), rows) << "the rows stay as they are";
}

TEST_F(EndGameWindowTest, RowsFollowTheGameTypeAndTheEndlessScenarioDropsBlocksDestroyed)
{
    struct Case {
        std::int32_t gameType;
        std::int32_t scenario;
        std::vector<std::string> rows;
    };
    const std::vector<std::string> five { "Time:", "Units Killed:", "Units Lost:", "Blocks Destroyed:", "Blocks Lost:" };
    // Blocks Destroyed goes only when type 0 meets scenario 1; type 1 with the same scenario keeps
    // it. Type 2 has no rows at all.
    const Case cases[] = {
        { 0, 3, five },
        { 0, 1, { "Time:", "Units Killed:", "Units Lost:", "Blocks Lost:" } },
        { 1, 1, five },
        { 2, 3, {} },
    };
    // There is no opposing commander and the match lasts only 10 s, so type 1 stays unrated and
    // its list ends after the five rows.
    local(2, 0);
    for (const Case& c : cases) {
        storeGameType(c.gameType);
        gameState().currentScenarioId = c.scenario;
        gameState().matchSeconds = 10;
        auto* window = host(std::make_unique<GameOverWindow>());
        show(window);
        EXPECT_EQ(labels(*window), c.rows) << "game type " << c.gameType << " scenario " << c.scenario;
        // The window is destroyed and really deleted before the next case hosts its own.
        layer->destroyWindow(window);
        Object::runPendingDeletions();
    }
}

TEST_F(EndGameWindowTest, TheTitleAndRestartFollowTheOutcome)
{
    struct Case {
        std::int32_t gameType;
        std::int32_t scenario;
        bool defeated;
        std::string title;
        float restartAlpha;
    };
    // The restart button shows only for a defeat in type 0. The last row has the same failure
    // title in type 2 but keeps the button hidden, so it does not follow the title.
    const Case cases[] = {
        { 0, 3, true, "Mission failed!", 1.0f },
        { 0, 3, false, "Mission complete!", 0.0f },
        { 0, 1, true, "You were overwhelmed!", 1.0f },
        { 2, 3, true, "Mission failed!", 0.0f },
    };
    PlainCommander& me = local(2, 0);
    for (const Case& c : cases) {
        storeGameType(c.gameType);
        gameState().currentScenarioId = c.scenario;
        // One commander serves all the cases, so a win must write 0 over the defeat left by the
        // case before. This happens before the window is shown, because that is when it settles
        // the outcome.
        me.setState(c.defeated ? GameOverWindow::DEFEATED_STATE : 0);
        auto* window = host(std::make_unique<GameOverWindow>());
        show(window);
        EXPECT_EQ(window->getTitleText()->text, c.title);
        EXPECT_EQ(window->getRestartButton()->alpha, c.restartAlpha) << c.title;
        layer->destroyWindow(window);
        Object::runPendingDeletions();
    }
}

} // namespace
