/*
 * Builds and fills the panel shown at the end of a match: the outcome title, the statistic rows,
 * an unlock notice and the exit and restart buttons. The constructor makes the child objects;
 * onShow adds the rows while there are none, runs the base's onShow, then sets the texts and
 * places things by their measured heights. In a co-op match, filling the rows also settles the
 * rating: rateMatch works it out without changing anything, and applyCoopRating stores it, reports
 * the scores and pays a bonus for a win. That is why the rows must be added once only and in their
 * present order.
 */
#include "game/hud/GameOverWindow.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/Event.h"
#include "engine/core/FastMath.h"
#include "engine/core/SoundCalls.h"
#include "engine/core/StringUtils.h"
#include "engine/online/IGameNetwork.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/text/TextField.h"
#include "engine/text/TextGeometry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/SolidButton.h"
#include "engine/ui/TopLayer.h"
#include "engine/ui/UIPanel.h"
#include "game/data/Achievement.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/data/GameRace.h"
#include "game/data/Player.h"
#include "game/data/Profile.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameScenario.h"
#include "game/flow/GameState.h"
#include "game/hud/Controls.h"
#include "game/multiplayer/VersusRatings.h"
#include "game/units/PlayerCommander.h"

#include <algorithm>
#include <memory>

namespace {

constexpr std::int32_t panelTint = 0xC8DBDB;
constexpr std::int32_t black = 0x000000;
constexpr std::int32_t buttonColour = 0xBBFFF7;
constexpr float buttonAlpha = 0.3f;
constexpr float messageSize = 25.0f;
constexpr float messageRight = 20.0f;
constexpr float messageIconInset = 4.0f;
constexpr float buttonsRightWithMessage = 50.0f;
constexpr float buttonsRight = 20.0f;
constexpr float exitWidth = 75.0f;
constexpr float exitHeight = 25.0f;
constexpr float buttonsY = 20.0f;
constexpr float restartGap = 5.0f;
constexpr float closeRaise = 2.0f;
constexpr std::int32_t textSize = 10;
constexpr std::int32_t textGridRows = 8;
constexpr std::int32_t textGridColumns = 9;
constexpr float unlockTextInset = 32.0f;
constexpr float titleShadowAlpha = 0.6f;
constexpr float titleShadowOffset = -1.5f;
constexpr float titleTop = 30.0f;
constexpr float layoutTop = 24.0f;
constexpr float unlockX = 20.0f;
constexpr float unlockTop = 50.0f;
constexpr float unlockTitleTop = 16.0f;
constexpr float unlockTextRaise = 2.0f;
constexpr float unlockDelay = 1.0f;
constexpr float unlockSeconds = 0.2f;
constexpr float unlockSlide = 10.0f;
constexpr int easingLinear = 0;
constexpr int easingQuadraticOut = 2;
constexpr float rowGapHere = 4.0f;
constexpr std::array<float, 2> currencyIconOffset { -16.0f, 3.0f };
constexpr std::int32_t currencyIconPlacement = 2;
constexpr std::int32_t campaignGameType = 0;
constexpr std::int32_t coopGameType = 1;
constexpr std::int32_t unlockKindThing = 0;
constexpr std::int32_t unlockKindRace = 3;
constexpr std::int32_t unlockKindFound = 4;
constexpr float messageSeconds = 2.0f;
constexpr std::int32_t messageLevel = -1;

// The race record of a commander, or none.
GameRace* raceOf(const PlayerCommander& commander)
{
    return getGameRace(commander.race);
}

} // namespace

// The one shared set of hooks, made on the first call, so it is ready whatever order static
// objects are initialised in.
GameOverWindowHooks& gameOverWindowHooks()
{
    static GameOverWindowHooks hooks;
    return hooks;
}

GameOverWindow::GameOverWindow()
    : GameEndGameWindow(MAIN_MENU_SCREEN)
{
    className = "GameOverWindow";
    desktopScaling = true;
    labelStyle = "endStatLabelStyle";
    valueStyle = "endStatValueStyle";
    rowGap = rowGapHere;

    auto panel = std::make_unique<UIPanel>(UIPanel::skinBig, panelTint);
    // The size is read now because release() below leaves the pointer null.
    const float panelWidth = panel->width;
    const float panelHeight = panel->height;
    // Index 0 puts the panel before the children the base has already added, so it is drawn behind
    // them.
    addChildAt(panel.release(), 0);
    setChildColorAlpha(WindowChild::background, black, 0.0f, panelWidth, panelHeight);

    auto unlock = std::make_unique<UIPanel>(UIPanel::skinSmall, panelTint);
    unlockPanel = unlock.get();
    addChild(unlock.release());
    auto icon = std::make_unique<Sprite>();
    unlockIcon = icon.get();
    unlockPanel->addChild(icon.release());
    auto title = std::make_unique<TextField>("subheader", textSize, textGridRows, textGridColumns);
    // Wraps the text 32 short of the panel's width, which leaves 16 on either side of a full line
    // once onShow centres the title.
    title->setWidth(unlockPanel->width - unlockTextInset);
    title->setWordWrap(true);
    unlockTitle = title.get();
    unlockPanel->addChild(title.release());
    auto text = std::make_unique<TextField>("tinyText", textSize, textGridRows, textGridColumns);
    text->setWidth(unlockPanel->width - unlockTextInset);
    text->setWordWrap(true);
    unlockText = text.get();
    unlockPanel->addChild(text.release());

    if (Button* close = getCloseButton()) {
        close->clickSound = "button_click.wav";
        close->setChildTexture(Button::backgroundId, "ui_button_close_new");
        // y grows upwards in this window, so height is its top edge and the close button stands 2
        // above it.
        close->setPosition(width - close->width, height + closeRaise, close->z);
    }
    if (skipButton != nullptr)
        skipButton->setVisible(false);

    float buttonsStart = buttonsRight;
    // The chat button exists only during an active network match with controls present; its click
    // goes straight to the controls object.
    if (Controls* controls = Controls::current(); controls != nullptr && getGameNetwork().isMatchActive()) {
        auto message = std::make_unique<SolidButton>("", buttonColour, messageSize, messageSize, buttonAlpha);
        message->setPosition(width - messageSize - messageRight, buttonsY, message->z);
        message->addEventListener(ButtonEventType::click, Functor(controls, &Controls::onChatClicked));
        auto messageIcon = std::make_unique<Sprite>();
        messageIcon->setImage("ui_icon_message", 0.0f, 0.0f);
        messageIcon->setPosition(messageIconInset, messageIconInset, messageIcon->z);
        message->addChild(messageIcon.release());
        messageButton = message.get();
        addChild(message.release());
        // The chat button takes up the strip from 20 to 45 off the right edge, so starting the
        // exit button at 50 leaves a gap of 5.
        buttonsStart = buttonsRightWithMessage;
    }
    auto exit = std::make_unique<SolidButton>("EXIT", buttonColour, exitWidth, exitHeight, buttonAlpha);
    exit->setPosition(width - exitWidth - buttonsStart, buttonsY, exit->z);
    // Exit shares the window's own close handler; the change of screen follows from onHide.
    exit->addEventListener(ButtonEventType::click, Functor(static_cast<Window*>(this), &Window::onCloseButtonClicked));
    exitButton = exit.get();
    addChild(exit.release());
    auto restart = std::make_unique<SolidButton>("RESTART", buttonColour, exitWidth, exitHeight, buttonAlpha);
    // Placed from the exit button, so it shifts along with it: its left edge is at width - 175
    // without the chat button and at width - 205 with it.
    restart->setPosition(exitButton->x - exitWidth - restartGap, exitButton->y, restart->z);
    restart->addEventListener(ButtonEventType::click, Functor(this, &GameOverWindow::onRestartButton));
    restartButton = restart.get();
    addChild(restart.release());
}

GameOverWindow::~GameOverWindow() = default;

void GameOverWindow::onRestartButton(Event* event)
{
    (void)event;
    restartGame();
}

void GameOverWindow::restartGame()
{
    if (CorvaneApplication* app = CorvaneApplication::instance())
        app->setState(static_cast<int16_t>(RESTART_SCREEN));
}

// Whichever way the window gets hidden, the application is asked for the main menu state.
void GameOverWindow::onHide()
{
    if (CorvaneApplication* app = CorvaneApplication::instance())
        app->setState(static_cast<int16_t>(MAIN_MENU_SCREEN));
}

void GameOverWindow::playOpenAnimation()
{
    // Names Window explicitly, so any opening animation of the direct base class is passed over.
    Window::playOpenAnimation();
}

// Compares the average rating of the local team with that of everyone else, whatever number of
// teams they form. It changes no commander, so the caller decides what to store.
MatchRating GameOverWindow::rateMatch(
    const std::vector<PlayerCommander*>& all, const PlayerCommander& local, std::int32_t matchSeconds)
{
    std::int64_t ownSum = 0;
    std::int64_t ownCount = 0;
    std::int64_t opposingSum = 0;
    std::int64_t opposingCount = 0;
    for (const PlayerCommander* commander : all) {
        if (commander == nullptr)
            continue;
        if (commander->team == local.team) {
            ownSum += commander->rating;
            ++ownCount;
        } else {
            opposingSum += commander->rating;
            ++opposingCount;
        }
    }
    MatchRating rating;
    // Whole-number division drops the fraction: 1000 and 1101 average to 1050. A side without
    // commanders gets 0, which makes the match unrated below.
    rating.ownAverage = ownCount > 0 ? saturateToInt32(ownSum / ownCount) : 0;
    rating.opposingAverage = opposingCount > 0 ? saturateToInt32(opposingSum / opposingCount) : 0;
    // Any state other than defeated counts as a win, the same test that showOutcome uses for its
    // title.
    rating.won = local.getState() != DEFEATED_STATE;
    // The match must last longer than the minimum; one of exactly MIN_RATED_SECONDS is not rated.
    rating.rated = matchSeconds > MIN_RATED_SECONDS && rating.ownAverage > 0 && rating.opposingAverage > 0;
    if (rating.rated) {
        rating.change = eloRatingChange(rating.ownAverage, rating.opposingAverage, rating.won, RATING_K);
        // The change comes from the team averages but is added to the player's own rating. Only
        // the new rating is held at the minimum: 3 points above it with a change of -10 gives
        // MIN_RATING, while change stays -10.
        rating.newRating = std::max(local.rating + rating.change, MIN_RATING);
    }
    return rating;
}

std::optional<std::string> GameOverWindow::applyCoopRating(PlayerCommander& local)
{
    // Must come before local.rating is overwritten below, since rateMatch reads it as the base of
    // the new rating.
    const MatchRating rating = rateMatch(commanders(), local, gameState().matchSeconds);
    clearPendingRating();
    IGameNetwork& network = getGameNetwork();
    GameRace* race = raceOf(local);
    std::optional<std::string> row;
    if (rating.rated) {
        // Also tells onShow that the last row is the rating row.
        appliedRating = rating;
        const bool localSession = isLocalSessionMatch();
        // A local session shows the new rating in its row but stores it neither in the race nor in
        // the commander.
        if (!localSession) {
            if (race != nullptr)
                race->automatchScore = rating.newRating;
            local.rating = rating.newRating;
        }
        // Comes after the race's score is updated, so the new value is the one reported; in a
        // local session this is still the old score.
        if (race != nullptr)
            network.reportScore(race->leaderboardId, race->automatchScore);
        if (rating.won) {
            // The end reward in the match's earnings was credited when the match ended; only
            // the bonus is new, though the rows show the whole amount.
            const std::int32_t bonus = std::max(rating.change, 1) * BONUS_PER_POINT;
            // The bonus counts at least one point, so a win with a change of 0 still pays
            // BONUS_PER_POINT once, and a change of 12 pays it twelve times. Adding it here lets
            // the earnings rows, made after this call, include it.
            gameState().endReward.add(bonusCurrency, bonus);
            GameCurrencyAmount credited;
            credited.add(bonusCurrency, bonus);
            if (credited.getTotal() > 0) {
                addPlayerCurrencyAmount(credited, -1);
                saveCurrentProfile();
            }
        }
        // Reached after a loss too, where the save in the bonus branch did not run.
        saveCurrentProfile();
        std::string label = "Automatch Score: " + std::to_string(rating.newRating);
        // The change is shown only where it was really stored; with a rating of 1012 and a change
        // of 12 the label carries both numbers.
        if (!localSession)
            label += " (" + intToSignedString(rating.change) + ")";
        row = label;
    } else if (race != nullptr) {
        // An unrated match reports the stored score again and returns no row.
        network.reportScore(race->leaderboardId, race->automatchScore);
    }
    // Left until last so that the highest score takes in a race score updated above.
    network.reportScore(globalLeaderboard, getHighestAutomatchScore());
    return row;
}

void GameOverWindow::addFirstShowRows()
{
    PlayerCommander* local = getLocalCommander();
    const std::int32_t type = gameType();
    std::optional<std::string> ratingRow;
    if ((type == campaignGameType || type == coopGameType) && local != nullptr) {
        StatEntry& time = addStat(0, "Time:", 0, static_cast<float>(gameState().matchSeconds));
        time.isDuration = true;
        addStat(0, "Units Killed:", 0, static_cast<float>(local->unitsKilled));
        addStat(0, "Units Lost:", 0, static_cast<float>(local->unitsLost));
        // Only the endless campaign scenario leaves this row out; co-op shows it whatever the
        // scenario id is.
        if (type == coopGameType || gameState().currentScenarioId != ENDLESS_SCENARIO)
            addStat(0, "Blocks Destroyed:", 0, static_cast<float>(local->blocksDestroyed));
        addStat(0, "Blocks Lost:", 0, static_cast<float>(local->blocksLost));
        // Has to run before the earnings are read below, because a win adds its bonus to
        // endReward.
        if (type == coopGameType)
            ratingRow = applyCoopRating(*local);
    }
    const GameCurrencyAmount& earned = gameState().endReward;
    if (earned.getTotal() > 0) {
        for (const auto& [name, amount] : earned.amounts) {
            const GameCurrency* currency = findCurrency(name);
            // A currency without a record is shown under its stored name, with no prefix or icon.
            StatEntry& row = addStat(0, "Earned " + (currency != nullptr ? currency->displayName : name) + ":", 0,
                static_cast<float>(amount));
            if (currency != nullptr) {
                row.prefix = currency->prefix;
                row.iconName = currency->icon;
            }
            row.iconOffset = currencyIconOffset;
            row.iconPlacement = currencyIconPlacement;
        }
    }
    // Must remain the last row, as onShow finds it by the row count. The text holds the whole
    // result, so the value 0 is only a filler.
    if (ratingRow)
        addStat(0, *ratingRow, 0, 0.0f);
}

void GameOverWindow::onShow()
{
    // Existing rows mark a repeated show. A co-op match with a local commander always adds some,
    // so its rating and bonus are not applied a second time.
    const bool firstShow = stats.empty();
    std::size_t ratingIndex = 0;
    if (firstShow) {
        addFirstShowRows();
        // Counts from 1, with 0 meaning no rating row. A lost co-op match without earnings has
        // five statistics and the rating, which gives 6 and hides valueLabels[5] below.
        ratingIndex = appliedRating ? stats.size() : 0;
    }
    GameEndGameWindow::onShow();
    if (ratingIndex > 0 && ratingIndex <= valueLabels.size())
        valueLabels[ratingIndex - 1]->setRenderEnabled(0);

    titleText->setShadow(black, titleShadowAlpha, titleShadowOffset, titleShadowOffset);
    titleText->setPosition(width / 2.0f, height - titleTop, titleText->z);
    // The notice is reset before showOutcome, which fills it and starts its fade only when an
    // unlock is pending.
    unlockPanel->setAlpha(0.0f);
    unlockIcon->setImage("", 0.0f, 0.0f);
    unlockTitle->setText("");
    unlockText->setText("");
    PlayerCommander* local = getLocalCommander();
    showOutcome(local);
    // Needs the title that showOutcome has just set, since the rows are placed by its measured
    // height.
    placeRows();
    // Puts the panel's top edge at 50 whatever its height: a height of 80 gives y = -30.
    unlockPanel->setPosition(unlockX, unlockTop - unlockPanel->height, unlockPanel->z);
    unlockTitle->setPosition((unlockPanel->width - unlockTitle->getTextWidth()) / 2.0f,
        unlockPanel->height - unlockTitle->getTextHeight() - unlockTitleTop, unlockTitle->z);
    // Hangs the text under the title at the same left edge, raised by 2 to narrow the gap. Both
    // texts must be set before this, as their heights are measured here.
    unlockText->setPosition(
        unlockTitle->x, unlockTitle->y - unlockText->getTextHeight() + unlockTextRaise, unlockText->z);
    // Restart is offered only after a lost campaign match that is not multiplayer; otherwise the
    // button is made fully transparent.
    const bool lostCampaign = local != nullptr && local->getState() == DEFEATED_STATE
        && gameType() == campaignGameType && !isMultiplayerGame();
    restartButton->setAlpha(lostCampaign ? 1.0f : 0.0f);
    if (local != nullptr)
        checkAchievementsOfType(local->race);
}

// Finds the bottom of the drawn text, not of the field: the top of the text block for its
// alignment, less the text height, moved into the window by position and pivot. With y 270, a
// local bottom of -10 and a pivot of 5 the edge is 255.
float GameOverWindow::titleLowerEdge() const
{
    const float localBottom = TextGeometry::blockTop(titleText->verticalAlignment, titleText->height,
                                  titleText->getTextHeight())
        - titleText->getTextHeight();
    return titleText->y + localBottom - titleText->pivot.y;
}

void GameOverWindow::placeRows()
{
    // The first row starts no higher than the title's lower edge: a title taller than the room
    // above the rows would otherwise cover it. The spacer before that row is unseen, so it may
    // reach into the title's block.
    float rowsTop = height - layoutTop;
    // The check for rows also guards stats.front(), which needs at least one entry. With a height
    // of 300 the rows would start at 276, but a title edge at 250 and a gapBefore of 10 bring them
    // down to 260.
    if (!titleText->getText().empty() && !stats.empty())
        rowsTop = std::min(rowsTop, titleLowerEdge() + stats.front().gapBefore);
    // The layout is placed by its bottom edge, so its height is taken off: a top of 260 and a
    // height of 100 give y = 160.
    statLayout->setPosition(layoutX, rowsTop - statLayout->height, statLayout->z);
}

void GameOverWindow::showOutcome(PlayerCommander* local)
{
    // Without a local commander there is no outcome to tell, and a pending unlock is not taken.
    if (local == nullptr) {
        titleText->setText("");
        return;
    }
    if (local->getState() == DEFEATED_STATE) {
        if (gameState().currentScenarioId == ENDLESS_SCENARIO) {
            titleText->setText("You were overwhelmed!");
            const float best = getEndlessBest(local->race, gameState().currentCampaign);
            // Matching the old best exactly is not a new record.
            if (best < static_cast<float>(gameState().matchSeconds)) {
                playSound("level_up.wav");
                if (TopLayer* top = CorvaneApplication::topLayer())
                    top->showMessage("New best time!", messageLevel, messageSeconds);
            }
        } else {
            titleText->setText("Mission failed!");
        }
        return;
    }
    titleText->setText("Mission complete!");
    // The hook is optional; with none set the title is the whole outcome.
    if (!gameOverWindowHooks().takePendingUnlock)
        return;
    // Asked for only on this path, so a lost match leaves a pending unlock untaken.
    const std::optional<PendingUnlock> unlock = gameOverWindowHooks().takePendingUnlock();
    if (!unlock)
        return;
    if (unlock->kind == unlockKindThing || unlock->kind == unlockKindRace)
        unlockTitle->setText(unlock->name + " unlocked!");
    else if (unlock->kind == unlockKindFound)
        unlockTitle->setText(pluralize(unlock->name, unlock->count, false, true) + " found!");
    AnimatorObject& animator = defaultAnimator();
    // Waits 1 second, then fades in over 0.2. The alpha of 0 set in onShow keeps the panel unseen
    // during the wait.
    AnimatorObject::animateAlphaFromTo(
        animator, unlockPanel, easingLinear, &unlockPanel->alpha, 0, unlockSeconds, 0.0f, 1.0f, unlockDelay);
    // Saved before the pivot is overwritten, because the slide has to end at this value.
    const float ownPivotY = unlockPanel->pivot.y;
    // A larger pivot draws the panel lower, so with an own pivot of 0 it starts 10 below its place
    // and rises into it. Delay and length equal those of the fade, so both end together.
    unlockPanel->setPivot(unlockPanel->pivot.x, unlockSlide, unlockPanel->pivot.z);
    AnimatorObject::animateRegistrationY(
        animator, unlockPanel, easingQuadraticOut, &unlockPanel->pivot.y, 0, unlockSeconds, ownPivotY, unlockDelay);
}
