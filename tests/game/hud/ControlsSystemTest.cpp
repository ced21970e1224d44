// The camera, system and sandbox controls: the sandbox's attack and day/night records and what
// every peer does when they execute, the view-level buttons, the quit text, the Show Teams key
// and the snapshot's pixels.
#include "engine/core/Event.h"
#include "engine/graphics/TextureData.h"
#include "game/hud/SaveGameWindowFactory.h"
#include "game/multiplayer/TurnList.h"
#include "tests/game/hud/HudFixture.h"

#include <filesystem>
#include <vector>

namespace {

// Calls the HUD controls' handlers directly and checks their effect on the match, the scene and
// the HUD. The attack and day/night tests follow a two-stage path: a click queues a record, and
// the test then executes that record to see the change. The other tests set the state a handler
// reads, call it and look at the result at once. Key table, save window factory and lockstep state
// outlive a single case, so the tests that change them in a loop or globally put them back.
class ControlsSystemTest : public HudFixture { };

TEST_F(ControlsSystemTest, TheAttackButtonQueuesARawForcedRecordOfTheLocalPlayer)
{
    play(GAME_TYPE_SANDBOX);
    // A full window refuses unforced records: the attack request still goes.
    lockstepState().turnWindow = 0;
    controls->onAttackClicked(nullptr);
    // The queue must hold exactly one record, so a click that queued a second one would fail here
    // as well as a click that was refused.
    const std::vector<ActionRecord> records = queuedRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].actionType, Controls::attackRequestActionType);
    EXPECT_EQ(records[0].subjectKind, ActionKind::player);
    EXPECT_EQ(records[0].player, gameState().localPlayerNumber);
    EXPECT_EQ(records[0].params, ActionParams {});
}

// The attack request as every peer carries it out: the HUD offers the attack options, the flow
// changes the sub-state.
TEST_F(ControlsSystemTest, AnAttackRequestStopsRunningAttacksOrOpensTheOptions)
{
    struct Case {
        const char* name;
        int32_t type;
        int32_t subState;
        int32_t subStateAfter;
        bool optionsOpen;
    };
    // A sandbox with running attacks goes to stopped and keeps the options closed. A stopped
    // sandbox keeps its sub-state and opens the options instead, while co-op starts without
    // asking. The campaign row shows that the request changes neither the sub-state nor the
    // window.
    const Case cases[] = {
        { "sandbox, attacks running: they stop", GAME_TYPE_SANDBOX, PLAY_ATTACKS_RUNNING, PLAY_ATTACKS_STOPPED, false },
        { "sandbox, attacks stopped: the options open", GAME_TYPE_SANDBOX, PLAY_ATTACKS_STOPPED, PLAY_ATTACKS_STOPPED,
            true },
        { "co-op, attacks stopped: they start", GAME_TYPE_COOP, PLAY_ATTACKS_STOPPED, PLAY_ATTACKS_RUNNING, false },
        { "campaign: nothing", GAME_TYPE_CAMPAIGN, PLAY_ATTACKS_STOPPED, PLAY_ATTACKS_STOPPED, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        play(c.type);
        setPlaySubState(c.subState);
        // Each pass gets its own window, so a window opened by the sandbox case cannot make a
        // later case look open.
        controls->attackOptionsWindow = addListedWindow<AttackOptionsWindow>();
        controls->onAttackClicked(nullptr);
        const std::vector<ActionRecord> records = queuedRecords();
        // The campaign click is expected to queue a record too, so it is the execution that
        // ignores it. The assertion also protects back(), which is undefined on an empty vector.
        ASSERT_FALSE(records.empty());
        execute(records.back());
        EXPECT_EQ(playSubState(), c.subStateAfter);
        EXPECT_EQ(controls->attackOptionsWindow->isOpen(), c.optionsOpen);
        // The window is hidden before the next pass replaces the pointer to it, and the lockstep
        // state is reset so that the next case works with its own record.
        controls->hideWindow(controls->attackOptionsWindow, false);
        resetLockstep();
    }
}

// The hour is simulation state: the button only queues the switch, which every peer carries out
// when the record executes; the icon follows the scene's hour.
TEST_F(ControlsSystemTest, TheDayNightSwitchChangesTheHourOnlyWhenItsRecordExecutes)
{
    struct Case {
        float hourBefore;
        float hourAfter;
        const char* icon;
    };
    // The switch jumps to a fixed hour and does not add twelve: 3.9 becomes 15.0, not 15.9, and
    // 10.5 becomes 3.0. The expected icon belongs to the hour after the switch, so 15.0 goes with
    // the night icon.
    const Case cases[] = {
        { 3.0f, 15.0f, Controls::nightIcon },
        { 3.9f, 15.0f, Controls::nightIcon },
        { 15.0f, 3.0f, Controls::dayIcon },
        { 10.5f, 3.0f, Controls::dayIcon },
    };
    play(GAME_TYPE_SANDBOX);
    Button* button = adopt(iconButton(Controls::nightIcon));
    controls->dayNightButton = button;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hourBefore);
        environment->hour = c.hourBefore;
        controls->onDayNightClicked(nullptr);
        EXPECT_EQ(environment->hour, c.hourBefore) << "the click alone changes nothing of the match";
        const std::vector<ActionRecord> records = queuedRecords();
        ASSERT_FALSE(records.empty());
        EXPECT_EQ(records.back().actionType, Controls::dayNightActionType);
        // Only the executed record may move the hour, which keeps the peers in step: they carry it
        // out at the same point of the match, whoever clicked.
        execute(records.back());
        EXPECT_EQ(environment->hour, c.hourAfter);
        // The icon is looked up by name again after execution, so the check holds even if the
        // switch replaces the child.
        DisplayObject* icon = button->getChildByName(Controls::namedIcon);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->getImageName(), c.icon);
        resetLockstep();
    }
}

TEST_F(ControlsSystemTest, TheIconShowsTheMoonFromTenToNineteenInclusive)
{
    Button* button = adopt(iconButton(Controls::dayIcon));
    controls->dayNightButton = button;
    // Both edges are tried from both sides: 9.9 is still day and 10.0 night, 19.9 is still night
    // and 20.0 day. Nineteen therefore counts up to, but not including, twenty.
    const std::pair<float, const char*> cases[] = { { 9.9f, Controls::dayIcon }, { 10.0f, Controls::nightIcon },
        { 19.9f, Controls::nightIcon }, { 20.0f, Controls::dayIcon }, { 3.0f, Controls::dayIcon } };
    for (const auto& [hour, icon] : cases) {
        SCOPED_TRACE(hour);
        environment->hour = hour;
        controls->updateDayNightIcon();
        EXPECT_EQ(button->getChildByName(Controls::namedIcon)->getImageName(), icon);
    }
}

TEST_F(ControlsSystemTest, PressingUpReleasesDownFirst)
{
    Button* up = adopt(std::make_unique<Button>());
    Button* down = adopt(std::make_unique<Button>());
    controls->upButton = up;
    controls->downButton = down;
    // The flag is set by hand because the handlers are called directly, without a touch that would
    // press the button.
    down->pressed = true;
    controls->onUpPressed(nullptr);
    EXPECT_FALSE(down->pressed);
    // The same rule in the other direction: the two buttons must not both stay pressed, or the
    // camera would be asked to go up and down at once.
    up->pressed = true;
    controls->onDownPressed(nullptr);
    EXPECT_FALSE(up->pressed);
}

// An action mapped to no key (-1) or to a key outside the table is never pressed.
TEST_F(ControlsSystemTest, AnActionKeyOutsideTheTableIsNeverHeld)
{
    KeyTable::setKeyboardAttached(true);
    // KEY_COUNT is the first index past the end of the table, and -1 lies just before its start.
    // The SHIFT row is the counter-check: it shows that a held key is reported, so the other rows
    // are false because of their index.
    const std::pair<int32_t, bool> cases[]
        = { { -1, false }, { KeyTable::KEY_COUNT, false }, { 100000, false }, { KeyTable::SHIFT, true } };
    for (const auto& [key, held] : cases) {
        SCOPED_TRACE(key);
        // The first pass enters the action and later passes reuse it, so only its key changes
        // between the cases.
        InputAction& action = findInputAction(Controls::showTeamsActionName) != nullptr
            ? *findInputAction(Controls::showTeamsActionName)
            : enterInputAction(Controls::showTeamsActionName);
        action.keyboardKey = key;
        // SHIFT is down in each case, also in those whose action points elsewhere. The write is
        // followed by a swap before the key is read.
        KeyTable::writeKey(KeyTable::SHIFT, true);
        KeyTable::swap();
        EXPECT_EQ(Controls::isActionKeyDown(Controls::showTeamsActionName), held);
        KeyTable::writeKey(KeyTable::SHIFT, false);
        KeyTable::swap();
    }
    // The key table is shared by the whole process, so the attached keyboard must not remain for
    // later tests.
    KeyTable::resetForTests();
}

// The snapshot's pixels are outside input: used only when they hold width x height RGB pixels.
TEST_F(ControlsSystemTest, ASnapshotMakesAThumbnailOnlyFromWholePixelsOfASavedGame)
{
    struct Case {
        const char* name;
        std::string savedGameId;
        int32_t width;
        int32_t height;
        int32_t byteCount;
        bool thumbnail;
    };
    // Whole pixels means 2 x 2 x 3 = 12 bytes, and 11 is one short. The zero width matches its
    // byte count, 0 x 2 x 3 = 0, so comparing the product is not enough and the sizes must be
    // positive too. The last row has good pixels but no saved game to belong to.
    const Case cases[] = {
        { "whole pixels", "7", 2, 2, 12, true },
        { "too few bytes", "7", 2, 2, 11, false },
        { "a zero width", "7", 0, 2, 0, false },
        { "a negative height", "7", 2, -2, 12, false },
        { "no saved game", "", 2, 2, 12, false },
    };
    // The buffer has 12 bytes in all cases; only the sizes announced in the event differ. The
    // event carries a bare pointer to it, so it must outlive the calls.
    std::vector<uint8_t> pixels(12, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gameState().savedGameId = c.savedGameId;
        DataEvent delivery(3);
        delivery.pointers["pixels"] = pixels.data();
        delivery.ints["width"] = c.width;
        delivery.ints["height"] = c.height;
        delivery.ints["byteCount"] = c.byteCount;
        controls->onSnapshotCaptured(&delivery);
        const std::string file = documentsPath() + "game" + c.savedGameId;
        EXPECT_EQ(controls->snapshotThumbnail.get() != nullptr, c.thumbnail);
        // Without an id the path ends in plain "game", which could exist for another reason, so
        // the file counts only when there is an id.
        EXPECT_EQ(std::filesystem::exists(file) && !c.savedGameId.empty(), c.thumbnail);
        if (DisplayObject* thumbnail = controls->snapshotThumbnail.get(); thumbnail != nullptr) {
            // The thumbnail and its file are removed before the next case, which would otherwise
            // find them and seem to have made its own.
            controls->destroyChild(thumbnail);
            CorvaneApplication::runDeferredDeletions();
            std::filesystem::remove(file);
        }
    }
}

TEST_F(ControlsSystemTest, TheThumbnailShowsInTheTopLeftCornerThenSlidesOutAfterTwoSecondsAndIsGone)
{
    gameState().savedGameId = "3";
    // One RGB pixel, 1 x 1 x 3 = 3 bytes, is the smallest snapshot that is accepted.
    std::vector<uint8_t> pixels(3, 90);
    DataEvent delivery(3);
    delivery.pointers["pixels"] = pixels.data();
    delivery.ints["width"] = 1;
    delivery.ints["height"] = 1;
    delivery.ints["byteCount"] = 3;
    controls->onSnapshotCaptured(&delivery);
    ASSERT_NE(controls->snapshotThumbnail.get(), nullptr);
    // In the layer's top-left corner, however few pixels the snapshot has.
    EXPECT_EQ(controls->snapshotThumbnail->y, controls->height - Controls::thumbnailSize - Controls::thumbnailMargin);
    // The time is turned into whole frames. After 1.9 s the thumbnail must still stand at its
    // margin; 0.4 s more makes 2.3 s, which leaves about 0.3 s for the slide after the two
    // seconds.
    step(static_cast<int>(1.9f / frameSeconds));
    ASSERT_NE(controls->snapshotThumbnail.get(), nullptr);
    EXPECT_EQ(controls->snapshotThumbnail->x, Controls::thumbnailMargin);
    step(static_cast<int>(0.4f / frameSeconds));
    // Removal is deferred, so the pending deletions have to run before the pointer can be expected
    // to be null.
    CorvaneApplication::runDeferredDeletions();
    EXPECT_EQ(controls->snapshotThumbnail.get(), nullptr);
}

TEST_F(ControlsSystemTest, TheSaveWindowComesFromTheInstalledFactoryOnly)
{
    controls->makeSaveGameWindow();
    EXPECT_EQ(controls->saveGameWindow, nullptr);
    // Opening without a window must simply do nothing, since a game with no factory installed
    // reaches this call with a null pointer.
    controls->openSaveGameWindow();
    saveGameWindowFactory() = [] { return std::make_unique<Window>(); };
    controls->makeSaveGameWindow();
    ASSERT_NE(controls->saveGameWindow, nullptr);
    controls->openSaveGameWindow();
    EXPECT_TRUE(controls->saveGameWindow->isOpen());
    // The factory is global, so it is taken out again to leave later tests without one.
    saveGameWindowFactory() = nullptr;
}

} // namespace
