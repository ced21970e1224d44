// The match lobby page: its steps and choices on the local commander, and - against a game
// network that reports a live match with remote players, their lobby messages delivered
// through the game's action controller - the messages it sends, the players panel, the
// countdown and what outside input may and may not change.
#include "game/menus/EquipScreen.h"

#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Object.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Sprite.h"
#include "engine/online/IGameNetwork.h"
#include "engine/resources/SerialNumbers.h"
#include "engine/text/TextField.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/LabelToggle.h"
#include "engine/ui/List.h"
#include "engine/ui/ModelViewer.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameRace.h"
#include "game/data/HeroAbilityObject.h"
#include "game/data/NPCUnitType.h"
#include "game/data/UsableItemObject.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/flow/MatchPlayerSetup.h"
#include "game/menus/MainMenu.h"
#include "game/menus/UnitManagerWindow.h"
#include "game/multiplayer/ActionControllerHooks.h"
#include "game/multiplayer/KMGameActionController.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/units/PlayerCommander.h"
#include "tests/engine/online/InstalledGameNetwork.h"
#include "tests/engine/ui/UIFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the match lobby page together with the real action controller, over a network stub that
// lists two remote players. Remote messages go in through deliver and the controller, which
// reaches the page through hooks; the page's own messages are read back from the controller's
// pending ones. Time passes through runFrames at 30 frames a second. The catalogues, commanders,
// set-up records and hooks are shared state, so the fixture clears them before and after each
// test.
constexpr int32_t localNumber = 1;

// A live match (or not) with the local player 1 and named remote players.
class LobbyNetwork : public IGameNetwork {
public:
    // Connection and match share one flag, so turning live off gives the page no connection and no
    // match together.
    bool isConnected() const override { return live; }
    bool isMatchActive() const override { return live; }
    int32_t localPlayerId() const override { return localNumber; }
    // Lists the remote players in ascending order, as the map keeps them; the local player is not
    // among them.
    std::vector<int32_t> playerIds() const override
    {
        std::vector<int32_t> ids;
        for (const auto& [number, record] : remotes)
            ids.push_back(number);
        return ids;
    }
    // Points into the map, so a result holds while that entry stays. The local player and unknown
    // numbers give null, and the second argument makes no difference.
    const GamePlayerRecord* getPlayerByNumber(int32_t number, bool) const override
    {
        const auto found = remotes.find(number);
        return found != remotes.end() ? &found->second : nullptr;
    }
    // Adding a number again replaces its record, which is how a test renames a player. The record
    // keeps the number in one byte, so it must be from 0 to 255.
    void addRemote(int32_t number, const std::string& name)
    {
        GamePlayerRecord record;
        record.playerNumber = static_cast<uint8_t>(number);
        record.displayName = name;
        remotes[number] = record;
    }
    bool live = true;
    std::map<int32_t, GamePlayerRecord> remotes;
};

// A main menu whose store window can be made to look open.
class StoreMenu : public MainMenu {
public:
    StoreMenu()
        : MainMenu(-1)
    {
    }
    // Lets a test hold the countdown without opening a real store window.
    bool isStoreWindowOpen() const override { return storeOpen; }
    bool storeOpen = false;
};

class EquipScreenTest : public UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        screen(480.0f, 320.0f);
        // Clears what an earlier test may have left in the shared tables before anything new is
        // built on them.
        resetAll();
        setFrameRate(30);
        registerCurrency("minerals", "Minerals", "", "", 0, -1);
        registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1);
        buildRaceCatalogue();
        buildBuildableCatalogue();
        buildUsableItemCatalogue();
        buildHeroAbilityCatalogue();
        // Does nothing when a model scale is set, and is installed before the equipment catalogue
        // is built so that building it uses this hook.
        setModelScaleHook([](const std::string&, float) {});
        buildEquipmentCatalogue();
        buildUnitTypeCatalogue();
        // The remote players are added before the commander list is built, because that step also
        // creates the set-up records of the players the network reports.
        network = &installGameNetwork<LobbyNetwork>();
        network->addRemote(2, "Ann");
        network->addRemote(7, "Bob");
        installLockstepController(std::make_unique<KMGameActionController>());
        gameState().gameType = GAME_TYPE_COOP;
        buildCommanderList();
    }
    void TearDown() override
    {
        // The page goes before the menu that hosts its unit manager, and the deferred deletions
        // run while the catalogues still exist. The catalogues are then released in the reverse of
        // the order they were built in.
        page.reset();
        menu.reset();
        Object::runPendingDeletions();
        resetAll();
        releaseUnitTypeCatalogue();
        releaseEquipmentCatalogue();
        setModelScaleHook({});
        releaseHeroAbilityCatalogue();
        releaseUsableItemCatalogue();
        releaseBuildableCatalogue();
        releaseRaceCatalogue();
        resetCurrenciesForTests();
        resetGameNetworkForTests();
        UIFixture::TearDown();
    }
    // The list's commanders are the objects' own; the local one goes with the list.
    static void dropCommanders()
    {
        for (PlayerCommander* commander : commanders()) {
            // The local commander is skipped because resetting the list below deletes it;
            // destroying it here as well would delete it twice.
            if (commander != getLocalCommander())
                commander->destroy(false);
        }
        resetCommandersForTests();
    }
    static void resetAll()
    {
        dropCommanders();
        resetMatchPlayerSetupsForTests();
        resetActionControllerHooksForTests();
        resetLockstepForTests();
        gameState().equipReadyFlags.clear();
        resetSyncedRandomForTests();
        resetSerialNumbers();
    }

    // The page shown, with the controller's lobby hooks reaching it as the application's do.
    EquipScreen& openPage()
    {
        // Building the page already makes a first choice and, in a live match, sends a message,
        // before the hooks and onShow come into play.
        page = std::make_unique<EquipScreen>();
        ActionControllerHooks& hooks = actionControllerHooks();
        hooks.currentScreenId = [] { return KMGameActionController::EQUIP_SCREEN_ID; };
        hooks.currentScreenClassName = [] { return std::string(EquipScreen::pageClassName); };
        // The hook looks the page up when it is called, so it follows a page that is replaced
        // later. There must be a page whenever a message is delivered.
        hooks.equipScreenOnPlayerStarted = [this](int32_t player) { page->onPlayerStarted(player); };
        hooks.equipScreenRefreshPlayers = [this] { page->refreshPlayers(); };
        page->onShow();
        return *page;
    }

    // The codes of the reliable lobby messages sent so far, in order.
    static std::vector<int32_t> sentCodes()
    {
        std::vector<int32_t> codes;
        // These are the messages still waiting for acknowledgement. Tests that compare counts rely
        // on none being acknowledged in between.
        for (const auto& [sequence, code] : lockstepState().pendingControlMessages)
            codes.push_back(code);
        return codes;
    }

    // A remote player's lobby message as the controller receives it.
    void deliver(int32_t sender, int32_t code, int32_t level = 3, int32_t hero = -1)
    {
        // Starts from a placeholder record and writes the level and hero at their offsets. The
        // default hero of -1 shows as None in a row.
        MatchPlayerSetup setup = MatchPlayerSetup::placeholder(sender, false);
        setup.bytes[0] = 1;
        setup.setInt32At(MatchPlayerSetup::levelOffset, level);
        setup.setInt32At(MatchPlayerSetup::heroOffset, hero);
        // Goes through the controller and not straight to the page, so the controller's handling
        // of the sender is tested too.
        lockstepController()->onGameMessage(sender, code, setup.bytes);
    }

    // The race's unit type after `skipped` others of it (-1 none), and the number of types of
    // that race.
    static int32_t typeOf(int32_t race, int skipped)
    {
        // The count drops just for types of the right race, since the test of skipped comes last
        // in the condition. With skipped = 1 the first match sees 1 and lowers it to 0, and the
        // second match sees 0 and is returned.
        for (int32_t id = EquipScreen::firstUnitType; id <= EquipScreen::lastUnitType; ++id)
            if (const NPCUnitType* type = getNPCUnitType(id); type != nullptr && type->race == race && skipped-- == 0)
                return id;
        return -1;
    }
    static int32_t typesOf(int32_t race)
    {
        int32_t count = 0;
        for (int32_t id = EquipScreen::firstUnitType; id <= EquipScreen::lastUnitType; ++id)
            if (const NPCUnitType* type = getNPCUnitType(id); type != nullptr && type->race == race)
                ++count;
        return count;
    }

    // Sends one update event for each frame: at the fixture's rate 30 frames are one second, so 60
    // take two seconds off a running countdown.
    static void runFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            Event tick(GlobalEvent::updateEvent);
            GlobalEvents::dispatchEvent(&tick);
        }
    }

    // Not owned here: the installed network belongs to the engine's network slot and is gone once
    // that is reset.
    LobbyNetwork* network = nullptr;
    std::unique_ptr<StoreMenu> menu;
    // Declared after the menu so that it is destroyed before it.
    std::unique_ptr<EquipScreen> page;
};

TEST_F(EquipScreenTest, ThePageOpensAtTheHeroStepListingOnlyTheCommandersRaceTypes)
{
    struct Case {
        int32_t race;
    };
    for (const Case c : { Case { 0 }, Case { 2 }, Case { 4 } }) {
        SCOPED_TRACE(c.race);
        getGameRace(c.race)->unlocked = true;
        // The race is set before the page is made, because the constructor builds the list from
        // the commander's race.
        getLocalCommander()->setRace(c.race);
        page = std::make_unique<EquipScreen>();
        EXPECT_EQ(page->getState(), EquipStep::hero);
        EXPECT_EQ(page->getTitle()->getText(), "Choose your hero");
        // Without this check a race with no types would let the comparisons below pass on empty
        // lists.
        ASSERT_GT(typesOf(c.race), 0);
        EXPECT_EQ(page->getChoiceToggles().getToggleCount(), typesOf(c.race));
        for (int32_t index = 0; index < page->getChoiceToggles().getToggleCount(); ++index)
            EXPECT_EQ(getNPCUnitType(page->getChoiceToggles().getToggleAt(index)->buttonId)->race, c.race);
        // Top spacer, heading, the toggles, bottom spacer.
        EXPECT_EQ(page->getChoiceList()->getItemCount(), typesOf(c.race) + 3);
    }
}

TEST_F(EquipScreenTest, WithoutALocalCommanderTheListHoldsTheSpacerAndTheHeadingOnly)
{
    // With no commander there is no race to list, so building stops after the first two items: no
    // toggles and no bottom spacer.
    dropCommanders();
    page = std::make_unique<EquipScreen>();
    EXPECT_EQ(page->getChoiceList()->getItemCount(), 2);
    EXPECT_EQ(page->getChoiceToggles().getToggleCount(), 0);
}

TEST_F(EquipScreenTest, AChoiceActsOnTheCommanderAndALockedOneLeavesItWithoutAHero)
{
    network->live = false;
    // Takes the race's second type, because building the list already makes a first choice by
    // itself.
    const int32_t hero = typeOf(0, 1);
    ASSERT_GE(hero, 0);
    getNPCUnitType(hero)->unlocked = true;
    EquipScreen& shown = openPage();
    ASSERT_TRUE(shown.getChoiceToggles().selectById(hero, true));
    PlayerCommander* commander = getLocalCommander();
    ASSERT_EQ(commander->heroTypes.size(), 1u);
    EXPECT_EQ(commander->heroTypes.front()->id, hero);
    EXPECT_EQ(shown.getNameText()->getText(), getNPCUnitType(hero)->name);
    EXPECT_FLOAT_EQ(shown.getViewer()->alpha, 1.0f);
    EXPECT_TRUE(shown.getViewer()->visible);

    getNPCUnitType(hero)->unlocked = false;
    // The list is rebuilt so that its toggles take in the changed lock.
    shown.rebuildList();
    shown.getChoiceToggles().selectById(hero, true);
    // A locked choice clears the hero chosen before instead of keeping it, and the viewer fades
    // out with it.
    EXPECT_TRUE(commander->heroTypes.empty());
    EXPECT_FLOAT_EQ(shown.getViewer()->alpha, 0.0f);
    // Outside a live match nothing is sent and no panel exists.
    EXPECT_TRUE(sentCodes().empty());
    EXPECT_EQ(shown.getPlayersPanel(), nullptr);
}

TEST_F(EquipScreenTest, InALiveMatchShowingAndEveryChoiceSendTheSetUpAndPlaySendsTheStart)
{
    const int32_t hero = typeOf(0, 1);
    getNPCUnitType(hero)->unlocked = true;
    EquipScreen& shown = openPage();
    // The first choice is made when the list is built, before the page is shown.
    const std::vector<int32_t> afterShow = sentCodes();
    ASSERT_FALSE(afterShow.empty());
    EXPECT_EQ(afterShow.back(), EquipScreen::setupMessage);
    shown.getChoiceToggles().selectById(hero, true);
    // One choice must add exactly one message: a change told twice would fill the queue of
    // reliable messages.
    EXPECT_EQ(sentCodes().size(), afterShow.size() + 1);
    EXPECT_EQ(sentCodes().back(), EquipScreen::setupMessage);
    ButtonEvent click(ButtonEventType::click, shown.getPlayButton());
    shown.getPlayButton()->dispatchEvent(&click);
    EXPECT_EQ(sentCodes().back(), EquipScreen::startedMessage);
}

// The step button under "Play" leads from the hero step to the army step, keeping the hero
// chosen and emptying the army, and back; "Play" at the army step starts the battle as at the
// hero step, telling the others. Each step's button and the list it shows:
TEST_F(EquipScreenTest, TheStepButtonLeadsToTheArmyStepAndBackAndPlayThereStartsTheBattle)
{
    const int32_t hero = typeOf(0, 1);
    getNPCUnitType(hero)->unlocked = true;
    EquipScreen& shown = openPage();
    ASSERT_TRUE(shown.getChoiceToggles().selectById(hero, true));
    PlayerCommander* commander = getLocalCommander();
    // Gives the army a unit while still at the hero step, so that finding it empty at the army
    // step shows it was cleared and not merely never filled.
    commander->addUnitType(typeOf(0, 0), 0, 0, -1, -1, -1, -1);
    LabelButton* step = shown.getStepButton();
    ASSERT_NE(step, nullptr);
    const auto clickStep = [&] {
        ButtonEvent click(ButtonEventType::click, step);
        step->dispatchEvent(&click);
    };
    // Finds the button by its label among the list's items, as it exists just while the list is
    // built for the army step.
    const auto listsUnitsButton = [&] {
        for (DisplayObject* item : shown.getChoiceList()->getItems())
            if (auto* button = dynamic_cast<LabelButton*>(item);
                button != nullptr && button->getLabelText() == EquipScreen::unitsButtonText)
                return true;
        return false;
    };
    struct Stage {
        const char* what;
        bool click;
        int16_t step;
        const char* label;
        const char* heading;
    };
    // The first row checks the opening state without a click; the others walk there, back and
    // there again, so the second visit to the army step must behave like the first.
    const Stage stages[] = {
        { "the hero step", false, EquipStep::hero, EquipScreen::armyStepText, "Choose your hero" },
        { "on to the army", true, EquipStep::army, EquipScreen::heroStepText, "Choose your army" },
        { "back to the heroes", true, EquipStep::hero, EquipScreen::armyStepText, "Choose your hero" },
        { "the army again", true, EquipStep::army, EquipScreen::heroStepText, "Choose your army" },
    };
    for (const Stage& stage : stages) {
        SCOPED_TRACE(stage.what);
        // Counted before the click, so the check below sees just what this change of step sent.
        const std::size_t sent = sentCodes().size();
        if (stage.click)
            clickStep();
        EXPECT_EQ(shown.getState(), stage.step);
        EXPECT_EQ(step->getLabelText(), stage.label);
        EXPECT_GT(step->alpha, 0.0f);
        EXPECT_EQ(shown.getTitle()->getText(), stage.heading);
        EXPECT_EQ(listsUnitsButton(), stage.step == EquipStep::army);
        if (stage.click) {
            // Asks for at least one new message and not exactly one, since a step change also
            // rebuilds the list and may tell more than once.
            ASSERT_GT(sentCodes().size(), sent) << "the change is told";
            EXPECT_EQ(sentCodes().back(), EquipScreen::setupMessage);
        }
        if (stage.step == EquipStep::army) {
            EXPECT_TRUE(commander->unitTypes.empty()) << "the army is composed anew";
            ASSERT_EQ(commander->heroTypes.size(), 1u) << "the hero chosen stays";
        }
    }
    ButtonEvent play(ButtonEventType::click, shown.getPlayButton());
    shown.getPlayButton()->dispatchEvent(&play);
    EXPECT_EQ(sentCodes().back(), EquipScreen::startedMessage);
    // The race step shows no step button.
    shown.setState(EquipStep::race);
    // The same button is used throughout the test: changing step relabels or hides it and does not
    // make a new one.
    EXPECT_EQ(step->alpha, 0.0f);
    EXPECT_FALSE(step->isVisible());
}

TEST_F(EquipScreenTest, TheBackButtonAsksOnlyInALiveMatch)
{
    struct Case {
        bool live;
        int32_t id;
        std::string text;
    };
    for (const Case& c : { Case { true, 6, EquipScreen::matchBackText }, Case { false, 7, "" } }) {
        network->live = c.live;
        // The menu has to exist before the page, because the page's constructor sets the menu's
        // back button; onShow is not needed for this.
        menu = std::make_unique<StoreMenu>();
        page = std::make_unique<EquipScreen>();
        EXPECT_EQ(menu->backButtonId, c.id);
        EXPECT_EQ(menu->backButtonText, c.text);
        // The page is taken down before its menu here too, so that the next case starts with
        // neither.
        page.reset();
        menu.reset();
    }
}

TEST_F(EquipScreenTest, ThePanelShowsOnlyOnceItListsEveryPlayer)
{
    // Player 7 has no stored record yet: two rows of three, the panel stays hidden.
    matchPlayerSetups().pop_back();
    // The records follow the order of the players, so removing the last one must have taken player
    // 7's; the test would prove nothing otherwise.
    ASSERT_EQ(findMatchPlayerSetup(7), nullptr);
    EquipScreen& shown = openPage();
    // The two rows are the local player and player 2, while the network still counts three
    // players.
    EXPECT_EQ(shown.playerRowTexts().size(), 2u);
    EXPECT_FLOAT_EQ(shown.getPlayersPanel()->alpha, 0.0f);
    addMatchPlayerSetup(MatchPlayerSetup::placeholder(7, false));
    // Storing the record alone does not refresh the page; the message that follows does, and then
    // three rows match three players.
    deliver(7, EquipScreen::setupMessage);
    EXPECT_EQ(shown.playerRowTexts().size(), 3u);
    EXPECT_FLOAT_EQ(shown.getPlayersPanel()->alpha, 1.0f);
}

TEST_F(EquipScreenTest, RowsReadTheStoredRecordsThroughBoundedReads)
{
    struct Case {
        const char* what;
        std::string name;
        int32_t level;
        int32_t hero;
        std::string expected;
    };
    const int32_t hero = typeOf(0, 1);
    const std::string heroName = getNPCUnitType(hero)->name;
    const std::string wide(80, 'W');
    // Angle brackets and the line break are dropped from a name and the rest is kept, so
    // "<b>Ann</b>" reads bAnn/b and no name can add markup or an extra line. Of 80 letters 31 are
    // kept. A hero id that names no type reads None, even at the largest int, so the lookup must
    // check its range.
    const std::vector<Case> cases = {
        { "plain", "Ann", 3, -1, "Ann\nLevel: 3\nHero: None" },
        { "a hero", "Ann", 12, hero, "Ann\nLevel: 12\nHero: " + heroName },
        { "a hero id naming no type", "Ann", 1, 31, "Ann\nLevel: 1\nHero: None" },
        { "a huge hero id", "Ann", 1, 2147483647, "Ann\nLevel: 1\nHero: None" },
        { "a level as the int it is", "Ann", -40, -1, "Ann\nLevel: -40\nHero: None" },
        { "markup is plain text", "<b>Ann</b>\n", 1, -1, "bAnn/b\nLevel: 1\nHero: None" },
        { "a name wider than its field", wide, 1, -1, std::string(31, 'W') + "\nLevel: 1\nHero: None" },
    };
    EquipScreen& shown = openPage();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces player 2's network record, as the name is not something deliver sets itself.
        network->addRemote(2, c.name);
        deliver(2, EquipScreen::setupMessage, c.level, c.hero);
        const std::vector<std::string> rows = shown.playerRowTexts();
        ASSERT_EQ(rows.size(), 3u);
        // Searching backwards from position 0 can match just at the start, so this tests how the
        // local row begins, whatever hero it names.
        EXPECT_EQ(rows[0].rfind("You\nLevel: ", 0), 0u) << rows[0];
        EXPECT_EQ(rows[1], c.expected);
    }
}

// The local row reads the local player's choices as they stand. A choice made while an
// earlier lobby message still waits for its acknowledgement is queued unwritten, and the
// set-up record is refreshed only when a message goes out; the row must not show the record
// of the first message.
TEST_F(EquipScreenTest, TheLocalRowShowsTheHeroChosenWhileAnEarlierMessageAwaitsItsAcknowledgement)
{
    const int32_t first = typeOf(0, 0);
    const int32_t second = typeOf(0, 1);
    ASSERT_GE(second, 0);
    getNPCUnitType(first)->unlocked = true;
    getNPCUnitType(second)->unlocked = true;
    EquipScreen& shown = openPage();
    // At least two pending messages mean the first is still unacknowledged and the later ones are
    // queued behind it, which is the situation under test.
    ASSERT_GE(sentCodes().size(), 2u) << "the later messages wait for the first";
    struct Case {
        const char* what;
        int32_t chosen;
        std::string hero;
    };
    // Goes to the second hero and back to the first, so a row stuck on either one fails in one of
    // the two cases.
    for (const Case& c : { Case { "the second hero", second, getNPCUnitType(second)->name },
             Case { "the first again", first, getNPCUnitType(first)->name } }) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(shown.getChoiceToggles().selectById(c.chosen, true));
        ASSERT_EQ(getLocalCommander()->heroTypes.size(), 1u);
        const std::vector<std::string> rows = shown.playerRowTexts();
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[0], "You\nLevel: 1\nHero: " + c.hero);
        // A remote player's message refreshes the rows alike.
        deliver(2, EquipScreen::setupMessage);
        EXPECT_EQ(shown.playerRowTexts()[0], "You\nLevel: 1\nHero: " + c.hero);
    }
    // A locked choice leaves the commander without a hero and sends nothing; the next refresh
    // shows it.
    getNPCUnitType(second)->unlocked = false;
    shown.rebuildList();
    // The commander holds the first hero at this point, so an empty hero list afterwards comes
    // from choosing the locked one.
    shown.getChoiceToggles().selectById(second, true);
    ASSERT_TRUE(getLocalCommander()->heroTypes.empty());
    deliver(2, EquipScreen::setupMessage);
    EXPECT_EQ(shown.playerRowTexts()[0], "You\nLevel: 1\nHero: None");
}

TEST_F(EquipScreenTest, RepeatedMessagesLeaveOneRowPerPlayerAndOneCountdown)
{
    EquipScreen& shown = openPage();
    deliver(2, EquipScreen::startedMessage);
    EXPECT_FLOAT_EQ(shown.getCountdown(), EquipScreen::countdownSeconds);
    // Two seconds are let go by, so a countdown that restarted would jump back to its full length
    // and differ from the value kept below.
    runFrames(60);
    const float running = shown.getCountdown();
    for (int i = 0; i < 3; ++i) {
        deliver(2, EquipScreen::startedMessage);
        deliver(2, EquipScreen::setupMessage);
        deliver(7, EquipScreen::setupMessage);
    }
    // No frames run in the loop, so the value must be exactly the same.
    EXPECT_FLOAT_EQ(shown.getCountdown(), running) << "a later start restarts no countdown";
    const std::vector<std::string> rows = shown.playerRowTexts();
    ASSERT_EQ(rows.size(), 3u);
    // Player 2 stays ready although set-up messages came after the start, whereas player 7 sent
    // set-ups alone and is not marked.
    EXPECT_EQ(rows[1], "Ann - Ready!\nLevel: 3\nHero: None");
    EXPECT_EQ(rows[2], "Bob\nLevel: 3\nHero: None");
}

TEST_F(EquipScreenTest, AMessageFromAPlayerTheNetworkDoesNotListChangesNothing)
{
    EquipScreen& shown = openPage();
    const std::vector<std::string> before = shown.playerRowTexts();
    const std::size_t records = matchPlayerSetups().size();
    // Player 5 is not in the network's list. The level of 99 differs from the others, so it would
    // stand out in a row if the message were let through.
    deliver(5, EquipScreen::startedMessage, 99);
    deliver(5, EquipScreen::setupMessage, 99);
    EXPECT_EQ(shown.playerRowTexts(), before);
    // Zero means that no countdown has been started.
    EXPECT_EQ(shown.getCountdown(), 0.0f);
    EXPECT_TRUE(gameState().equipReadyFlags.empty());
    EXPECT_EQ(matchPlayerSetups().size(), records);
}

TEST_F(EquipScreenTest, TheCountdownRunsFrom29To00HeldWhileTheStoreIsOpenThenStartsOnce)
{
    menu = std::make_unique<StoreMenu>();
    EquipScreen& shown = openPage();
    deliver(2, EquipScreen::startedMessage);
    struct Case {
        int frames;
        bool storeOpen;
        const char* title;
    };
    // 30 frames a second: one frame in reads 29; a held second changes nothing.
    const std::vector<Case> cases = {
        { 1, false, "Choose your hero (29)" },
        { 30, false, "Choose your hero (28)" },
        { 90, true, "Choose your hero (28)" },
        { 28 * 30, false, "Choose your hero (00)" },
    };
    for (const Case& c : cases) {
        menu->storeOpen = c.storeOpen;
        // The frames that count are 1 + 30 + 840 = 871, just over 29 seconds, as the 90 with the
        // store open take nothing off. The title drops the fraction, so it reads 00 while part of
        // a second is still left.
        runFrames(c.frames);
        EXPECT_EQ(shown.getTitle()->getText(), c.title) << c.frames << " " << shown.getCountdown();
    }
    EXPECT_GT(shown.getCountdown(), 0.0f);
    const std::size_t sent = sentCodes().size();
    // Forty frames are more than a second, enough to pass the fraction that was left and go a
    // little beyond it.
    runFrames(40);
    // The finished value is a marker of its own, which keeps a countdown that has fired apart from
    // one that was never started.
    EXPECT_EQ(shown.getCountdown(), EquipScreen::countdownFinished);
    ASSERT_EQ(sentCodes().size(), sent + 1);
    EXPECT_EQ(sentCodes().back(), EquipScreen::startedMessage);
    // The other player's first start message arrives after the end, and it must neither start the
    // countdown again nor send a second start.
    deliver(7, EquipScreen::startedMessage);
    runFrames(40);
    EXPECT_EQ(shown.getCountdown(), EquipScreen::countdownFinished) << "a fired countdown never restarts";
    EXPECT_EQ(sentCodes().size(), sent + 1);
}

TEST_F(EquipScreenTest, BrowsingPreviewsDrawsNoSynchronisedNumberAndTakesNoSerialNumber)
{
    // Both counters are read before the page is made, so building it is covered too. In a lockstep
    // match every machine must draw the same numbers in the same order, and browsing happens on
    // one machine alone, so a single draw here would set them apart.
    const int32_t drawsBefore = syncedRandomCount();
    const int32_t serialBefore = currentSerialNumber();
    EquipScreen& shown = openPage();
    for (int32_t index = 0; index < shown.getChoiceToggles().getToggleCount(); ++index)
        shown.getChoiceToggles().selectByIndex(index, true);
    // The race step has its own toggles, and choosing among them previews a different set of
    // things.
    shown.setState(EquipStep::race);
    for (int32_t index = 0; index < shown.getChoiceToggles().getToggleCount(); ++index)
        shown.getChoiceToggles().selectByIndex(index, true);
    EXPECT_EQ(syncedRandomCount(), drawsBefore);
    EXPECT_EQ(currentSerialNumber(), serialBefore);
}

} // namespace

namespace {

// The army step's button opens the unit manager the main menu hosts; closing it rebuilds the
// page's list; the page's end takes the window with it.
TEST_F(EquipScreenTest, TheArmyStepOpensTheHostedUnitManagerAndItsClosingRebuildsTheList)
{
    network->live = false;
    // The menu must exist before the page is made, as the page places its unit manager in it.
    menu = std::make_unique<StoreMenu>();
    EquipScreen& shown = openPage();
    UnitManagerWindow* manager = shown.getUnitManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getHost(), menu.get());
    EXPECT_FALSE(manager->isOpen());
    shown.setState(EquipStep::army);
    List* list = shown.getChoiceList();
    LabelButton* units = nullptr;
    for (DisplayObject* item : list->getItems())
        if (auto* button = dynamic_cast<LabelButton*>(item);
            button != nullptr && button->getLabelText() == "Create/View Units")
            units = button;
    ASSERT_NE(units, nullptr);
    units->dispatch(ButtonEventType::click);
    EXPECT_TRUE(manager->isOpen());
    // The working copy exists while the window is open and is dropped on closing, as checked
    // below.
    EXPECT_NE(manager->getWorkingCopy(), nullptr);
    // Kept just to compare addresses after the rebuild; the item may be deleted by then and must
    // not be read.
    const DisplayObject* firstItem = list->getItems().front();
    manager->close(false);
    EXPECT_EQ(manager->getWorkingCopy(), nullptr);
    EXPECT_NE(list->getItems().front(), firstItem) << "the list was rebuilt";
    // The menu that hosts the window stays alive, so if the window is gone after the deferred
    // deletions, it was the page that took it down.
    WeakPointer<UnitManagerWindow> watched(manager);
    page.reset();
    Object::runPendingDeletions();
    EXPECT_EQ(watched.get(), nullptr);
}

} // namespace

namespace {

// The menu sizes a page with its own size, which is none until it has been laid out: shown,
// the page takes the menu's page size and places its list left of the middle and "Play" right
// of it.
TEST_F(EquipScreenTest, APageSizedToNothingTakesTheMenusPageSizeWhenShown)
{
    network->live = false;
    menu = std::make_unique<StoreMenu>();
    page = std::make_unique<EquipScreen>();
    // Set before showing, so that any size the page has later must have come from onShow.
    page->setSize(0.0f, 0.0f);
    page->onShow();
    const std::array<float, 2> size = menu->pageSize();
    ASSERT_GT(size[0], 0.0f);
    EXPECT_FLOAT_EQ(page->width, size[0]);
    EXPECT_FLOAT_EQ(page->height, size[1]);
    // Takes off the list's width as well as the gap, so the list's right edge ends one gap short
    // of the middle: on a page 400 wide that is 200 - listGap.
    EXPECT_FLOAT_EQ(page->getChoiceList()->x, size[0] / 2.0f - EquipScreen::listWidth - EquipScreen::listGap);
    // The button sits inside a column, and it is the column that is placed on the page, so its
    // parent's position is the one checked.
    const DisplayObject* column = page->getPlayButton()->getParent();
    ASSERT_NE(column, nullptr);
    EXPECT_FLOAT_EQ(column->x, size[0] / 2.0f + EquipScreen::listGap);
    EXPECT_GT(column->y, 0.0f) << "on the page, not below it";
}

} // namespace
