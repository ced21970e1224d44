// The generic pause menu and the match's pause window: nested pauses on the application's
// "paused" property, destroyed pause windows, the one-time content, the match window that
// takes no pause of its own, its button row by game type, the equipment sorted by level, the
// three unit cards on keys 1-3, equipping as a forced record of action 14, and the open scale.
#include "game/hud/PauseWindow.h"

#include "ReferenceWindowFixture.h"
#include "engine/core/InputEvent.h"
#include "engine/core/KeyTable.h"
#include "engine/core/RandomGenerator.h"
#include "engine/online/IGameNetwork.h"
#include "engine/resources/SerialNumbers.h"
#include "engine/ui/Button.h"
#include "engine/ui/List.h"
#include "engine/ui/SolidButton.h"
#include "engine/ui/SolidToggleButton.h"
#include "engine/ui/ToggleManager.h"
#include "engine/ui/UIPanel.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameBehavior.h"
#include "game/data/NPCUnitType.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameFlow.h"
#include "game/hud/UnitEditorPanel.h"
#include "game/multiplayer/KMGameAction.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/units/CommanderWorld.h"
#include "game/units/PlayerCommander.h"
#include "tests/engine/display/MouseClick.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr const char* paused = "paused";

// A commander that offers the equip action (and, with `offersRemoval`, the removal).
class EquippingCommander : public PlayerCommander {
public:
    EquippingCommander()
        : PlayerCommander(1)
    {
    }
    CommanderAction* findAction(int32_t type) override
    {
        const bool offered = (type == PauseWindow::EQUIP_ACTION_TYPE && offers)
            || (type == UnitEditorPanel::REMOVE_ACTION_TYPE && offersRemoval);
        return offered ? &offeredAction : nullptr;
    }
    bool offers = true;
    bool offersRemoval = false;
    CommanderAction offeredAction;
};

class PauseWindowTest : public HudWindowTest {
protected:
    void SetUp() override
    {
        HudWindowTest::SetUp();
        GamePauseWindow::resetPauseCountForTests();
        resetGamePausedForTests();
    }
    void TearDown() override
    {
        layer.reset();
        pauseWindowHooks() = PauseWindowHooks {};
        resetCommandersForTests();
        releaseEquipmentCatalogue();
        GamePauseWindow::resetPauseCountForTests();
        resetGamePausedForTests();
        HudWindowTest::TearDown();
    }
    static int pausedValue() { return CorvaneApplication::globalDispatcher().getIntProperty(paused); }
    // A catalogue in which only the given ids are offered (to any race), with their levels.
    static void offerOnly(const std::vector<std::pair<std::int32_t, std::int32_t>>& idsAndLevels)
    {
        buildEquipmentCatalogue();
        for (std::int32_t id = 0; id <= PauseWindow::LAST_EQUIPMENT_ID; ++id) {
            if (CharacterEquipmentObject* entry = getCharacterEquipment(id))
                entry->hidden = true;
        }
        for (const auto& [id, level] : idsAndLevels) {
            CharacterEquipmentObject* entry = getCharacterEquipment(id);
            ASSERT_NE(entry, nullptr) << id;
            entry->hidden = false;
            entry->race = RACE_ANY;
            entry->unlocked = true;
            entry->requiredLevel = level;
        }
    }
    // The first catalogue ids that exist.
    static std::vector<std::int32_t> existingIds(std::size_t count)
    {
        buildEquipmentCatalogue();
        std::vector<std::int32_t> ids;
        for (std::int32_t id = 0; id <= PauseWindow::LAST_EQUIPMENT_ID && ids.size() < count; ++id) {
            const CharacterEquipmentObject* entry = getCharacterEquipment(id);
            if (entry != nullptr && entry->kind == BUILDABLE_EQUIPMENT)
                ids.push_back(id);
        }
        return ids;
    }
};

TEST_F(PauseWindowTest, NestedPauseWindowsKeepTheGamePausedUntilTheLastHides)
{
    auto* first = host(std::make_unique<GamePauseWindow>());
    auto* second = host(std::make_unique<GamePauseWindow>());
    EXPECT_EQ(GamePauseWindow::instance(), second) << "the newest one is the current pause window";
    EXPECT_EQ(pausedValue(), 0);
    show(first, 1);
    EXPECT_EQ(pausedValue(), 1);
    EXPECT_TRUE(isGamePaused());
    show(second, 1);
    EXPECT_EQ(GamePauseWindow::pauseCount(), 2);
    layer->hideWindow(first, false);
    EXPECT_EQ(pausedValue(), 1) << "another pause window is still shown";
    EXPECT_TRUE(isGamePaused());
    layer->hideWindow(second, false);
    EXPECT_EQ(pausedValue(), 0);
    EXPECT_FALSE(isGamePaused());
}

TEST_F(PauseWindowTest, DestroyingTheOpenCurrentPauseWindowReleasesItsPause)
{
    auto* window = host(std::make_unique<GamePauseWindow>());
    show(window, 1);
    ASSERT_EQ(pausedValue(), 1);
    layer->destroyWindow(window);
    Object::runPendingDeletions();
    EXPECT_EQ(GamePauseWindow::instance(), nullptr);
    EXPECT_EQ(pausedValue(), 0);
    EXPECT_EQ(GamePauseWindow::pauseCount(), 0);
    EXPECT_FALSE(isGamePaused());
}

TEST_F(PauseWindowTest, TheContentIsBuiltOnceAndTheButtonsStackFromTheTop)
{
    auto* window = host(std::make_unique<GamePauseWindow>());
    show(window, 1);
    ASSERT_TRUE(window->contentBuilt);
    LabelButton* resume = window->resumeButton;
    const int children = window->getNumChildren();
    window->buildContent();
    EXPECT_EQ(window->resumeButton, resume);
    EXPECT_EQ(window->getNumChildren(), children);
    EXPECT_EQ(window->width, 360.0f);
    EXPECT_EQ(window->height, 240.0f);
    EXPECT_EQ(window->resumeButton->y, 180.0f);
    EXPECT_EQ(window->optionsButton->y, 135.0f);
    EXPECT_EQ(window->retryButton->y, 90.0f);
    EXPECT_EQ(window->quitButton->y, 45.0f);
    EXPECT_EQ(window->resumeButton->x, 120.0f);
}

TEST_F(PauseWindowTest, TheMatchPauseWindowTakesNoPauseAndDoesNotReleaseAnother)
{
    auto* generic = host(std::make_unique<GamePauseWindow>());
    auto* match = host(std::make_unique<PauseWindow>());
    EXPECT_EQ(GamePauseWindow::instance(), match);
    show(generic, 1);
    show(match, 1);
    EXPECT_EQ(GamePauseWindow::pauseCount(), 1);
    layer->destroyWindow(match);
    Object::runPendingDeletions();
    EXPECT_EQ(pausedValue(), 1) << "the generic menu still holds the game";
    EXPECT_TRUE(isGamePaused());
}

TEST_F(PauseWindowTest, TheButtonRowFollowsTheGameType)
{
    struct Case {
        std::int32_t gameType;
        bool save;
        bool restart;
        float optionsX;
        float helpX;
        float closeX;
    };
    const Case cases[] = {
        { 0, false, true, 140.0f, 205.0f, 235.0f },
        { 1, false, false, 75.0f, 140.0f, 170.0f },
        { 2, false, true, 140.0f, 205.0f, 235.0f },
        { 3, true, true, 140.0f, 205.0f, 235.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("game type " + std::to_string(c.gameType));
        storeGameType(c.gameType);
        auto* window = host(std::make_unique<PauseWindow>());
        EXPECT_EQ(window->getSaveButton() != nullptr, c.save);
        EXPECT_EQ(window->getRestartButton() != nullptr, c.restart);
        if (c.save) {
            EXPECT_EQ(window->getSaveButton()->x, -65.0f);
        }
        if (c.restart) {
            EXPECT_EQ(window->getRestartButton()->x, 75.0f);
        }
        EXPECT_EQ(window->getQuitRowButton()->x, 10.0f);
        EXPECT_EQ(window->getOptionsButton()->x, c.optionsX);
        EXPECT_EQ(window->getHelpButton()->x, c.helpX);
        EXPECT_EQ(window->getCloseRowButton()->x, c.closeX);
        EXPECT_EQ(window->retryButton, window->getRestartButton());
        layer->destroyWindow(window);
        Object::runPendingDeletions();
    }
}

TEST_F(PauseWindowTest, EquipmentIsSortedByRequiredLevelKeepingCatalogueOrderForEqualLevels)
{
    const std::vector<std::int32_t> ids = existingIds(4);
    ASSERT_EQ(ids.size(), 4u);
    offerOnly({ { ids[0], 2 }, { ids[1], 1 }, { ids[2], 2 }, { ids[3], 1 } });
    auto* window = host(std::make_unique<PauseWindow>());
    std::vector<std::int32_t> order;
    for (DisplayObject* item : window->getEquipmentList()->getItems()) {
        if (const auto* toggle = dynamic_cast<const SolidToggleButton*>(item))
            order.push_back(toggle->buttonId);
    }
    EXPECT_EQ(order, (std::vector<std::int32_t> { ids[1], ids[3], ids[0], ids[2] }));
}

TEST_F(PauseWindowTest, ThreeCardsOnKeysOneToThreeEmptyPastTheCommandersUnitTypes)
{
    KeyTable::setKeyboardAttached(true);
    auto* commander = new EquippingCommander();
    commander->unitTypes.push_back(std::make_unique<NPCUnitType>(7));
    setLocalCommander(commander);
    auto* window = host(std::make_unique<PauseWindow>());
    const std::vector<UnitEditorPanel*>& panels = window->getUnitPanels();
    ASSERT_EQ(panels.size(), 3u);
    for (std::size_t i = 0; i < panels.size(); ++i)
        EXPECT_EQ(panels[i]->getTapArea()->getHotKey(), 32 + static_cast<std::int32_t>(i));
    EXPECT_EQ(panels[0]->getUnitType(), commander->unitTypes[0].get());
    EXPECT_EQ(panels[1]->getUnitType(), nullptr);
    EXPECT_EQ(panels[2]->getUnitType(), nullptr);
    KeyTable::setKeyboardAttached(false);
}

TEST_F(PauseWindowTest, TappingACardWithEquipmentSelectedQueuesTheEquipRecord)
{
    const std::vector<std::int32_t> ids = existingIds(1);
    ASSERT_EQ(ids.size(), 1u);
    offerOnly({ { ids[0], 1 } });
    auto* commander = new EquippingCommander();
    commander->unitTypes.push_back(std::make_unique<NPCUnitType>(7));
    commander->unitTypes.push_back(std::make_unique<NPCUnitType>(8));
    setLocalCommander(commander);
    network.localPlayer = 1;
    auto* window = host(std::make_unique<PauseWindow>());
    show(window, 1);
    ASSERT_TRUE(window->getEquipmentToggles().selectById(ids[0], true));
    EXPECT_EQ(window->getUnitPanels()[1]->getState(), UnitEditorPanel::MODE_EQUIPPING);
    EXPECT_EQ(window->getUnitPanels()[2]->getState(), UnitEditorPanel::MODE_NORMAL);
    window->getUnitPanels()[1]->onTapAreaClicked(nullptr);

    const std::vector<ActionRecord> records = queuedRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].actionType, PauseWindow::EQUIP_ACTION_TYPE);
    EXPECT_EQ(records[0].player, 1);
    EXPECT_EQ(records[0].params, (ActionParams { 1.0f, static_cast<float>(ids[0]), 0.0f, 0.0f, 0.0f }));
    EXPECT_EQ(window->getEquipmentToggles().getSelectedToggle(), nullptr) << "the selection is cleared";
    EXPECT_EQ(window->getUnitPanels()[1]->getState(), UnitEditorPanel::MODE_NORMAL);

    // Without the commander's offered action nothing is queued.
    commander->offers = false;
    window->getEquipmentToggles().selectById(ids[0], true);
    window->getUnitPanels()[0]->onTapAreaClicked(nullptr);
    EXPECT_EQ(queuedRecords().size(), 1u);
    // A card without a unit type queues nothing and keeps the selection.
    commander->offers = true;
    window->getUnitPanels()[2]->onTapAreaClicked(nullptr);
    EXPECT_EQ(queuedRecords().size(), 1u);
}

// The equip record of a card and the removal record of a card's item name the local player's
// commander as their subject: the turn loop hands a record to the commander of its subject,
// and a record without one reaches no commander on any peer. The removal goes through the
// layer's touch walk as a mouse click on the item.
TEST_F(PauseWindowTest, TheEquipAndRemovalRecordsNameTheLocalCommanderAsTheirSubject)
{
    const std::vector<std::int32_t> ids = existingIds(2);
    ASSERT_EQ(ids.size(), 2u);
    offerOnly({ { ids[0], 1 }, { ids[1], 1 } });
    auto* commander = new EquippingCommander();
    commander->offersRemoval = true;
    for (const std::int32_t id : { 7, 8 }) {
        commander->unitTypes.push_back(std::make_unique<NPCUnitType>(id));
        commander->unitTypes.back()->slotCount = 3;
    }
    commander->unitTypes[1]->equipment.push_back(getCharacterEquipment(ids[1]));
    setLocalCommander(commander);
    network.localPlayer = 2;
    gameState().localPlayerNumber = 2;
    auto* window = host(std::make_unique<PauseWindow>());
    show(window, 1);
    ASSERT_TRUE(window->getEquipmentToggles().selectById(ids[0], true));
    window->getUnitPanels()[0]->onTapAreaClicked(nullptr);
    // The window, which takes every touch on the screen, goes before the card alone is clicked.
    layer->destroyWindow(window);

    auto card = std::make_unique<UnitEditorPanel>();
    card->setUnitType(commander->unitTypes[1].get());
    UnitEditorPanel* shown = card.get();
    layer->addChild(card.release());
    ASSERT_EQ(shown->getEquipmentButtons().size(), 1u);
    clickWithMouse(*layer, *shown->getEquipmentButtons().front());

    const std::vector<ActionRecord> records = queuedRecords();
    ASSERT_EQ(records.size(), 2u) << "the card's tap and the click on the item";
    EXPECT_EQ(records[0].actionType, PauseWindow::EQUIP_ACTION_TYPE);
    EXPECT_EQ(records[0].params, (ActionParams { 0.0f, static_cast<float>(ids[0]), 0.0f, 0.0f, 0.0f }));
    EXPECT_EQ(records[1].actionType, UnitEditorPanel::REMOVE_ACTION_TYPE);
    EXPECT_EQ(records[1].params, (ActionParams { 1.0f, static_cast<float>(ids[1]), 0.0f, 0.0f, 0.0f }));
    for (const ActionRecord& record : records) {
        SCOPED_TRACE(static_cast<int>(record.actionType));
        EXPECT_EQ(record.player, 2);
        EXPECT_EQ(record.subjectKind, ActionKind::player);
        EXPECT_EQ(record.subjectId, 2);
    }
}

// Two runs of one seeded match in one process: in the first the player equips by choosing an
// item in the window and tapping a card, and takes items off by the cards' item buttons, the
// cards being rebuilt (with their preview units) whenever a record changes their type; in the
// second the same records are queued by hand with no window at all. Executed in turn order,
// both give the same per-turn state: the synchronised draws, the serial counter and every
// unit type's items.
TEST_F(PauseWindowTest, EquippingAndRemovingByTheWindowLeaveTheSameTurnsAsTheirRecordsAlone)
{
    const std::vector<std::int32_t> ids = existingIds(3);
    ASSERT_EQ(ids.size(), 3u);
    offerOnly({ { ids[0], 1 }, { ids[1], 1 }, { ids[2], 1 } });
    network.localPlayer = 1;
    gameState().localPlayerNumber = 1;
    constexpr int turns = 12;
    const auto play = [&](bool withWindow) {
        resetLockstepForTests();
        installLockstepController(std::make_unique<RecordingController>());
        advanceLatestTurn();
        resetSyncedRandomForTests();
        setSyncedRandomSeed(11);
        resetSerialNumbers();
        resetCommandersForTests();
        auto* commander = new PlayerCommander(1);
        for (const std::int32_t id : { 7, 8 }) {
            commander->unitTypes.push_back(std::make_unique<NPCUnitType>(id));
            commander->unitTypes.back()->slotCount = 3;
        }
        setLocalCommander(commander);
        PauseWindow* window = nullptr;
        if (withWindow) {
            window = host(std::make_unique<PauseWindow>());
            show(window, 1);
            commanderWorld().refreshUnitPanels = [window](NPCUnitType* type) { window->refreshUnitPanels(type); };
        }
        std::vector<std::string> hashes;
        std::size_t executed = 0;
        int equips = 0;
        for (int turn = 0; turn < turns; ++turn) {
            // The world's own draw of the turn.
            syncedRandomInt(0, 100);
            const std::size_t index = static_cast<std::size_t>(turn % 2);
            NPCUnitType& type = *commander->unitTypes[index];
            const std::int32_t item = ids[static_cast<std::size_t>(turn) % 3];
            // Every turn one item goes onto the type and, from the third turn on, the type's
            // first item comes off again.
            if (withWindow) {
                EXPECT_TRUE(window->getEquipmentToggles().selectById(item, true));
                window->getUnitPanels()[index]->onTapAreaClicked(nullptr);
            } else {
                queueEquipmentRecord(CommanderActionType::giveEquipment, index, item);
            }
            if (turn >= 2 && !type.equipment.empty()) {
                if (withWindow) {
                    UnitEditorPanel& card = *window->getUnitPanels()[index];
                    if (card.getEquipmentButtons().empty()) {
                        ADD_FAILURE() << "the card shows no item at turn " << turn;
                        break;
                    }
                    Event click(
                        ButtonEventType::click, static_cast<EventDispatcher*>(card.getEquipmentButtons().front()));
                    card.onRemoveEquipment(&click);
                } else {
                    queueEquipmentRecord(CommanderActionType::takeEquipment, index, type.equipment.front()->id);
                }
            }
            equips += performQueuedRecords(*commander, executed);
            hashes.push_back(equipmentTurnState(*commander));
        }
        EXPECT_EQ(equips, turns) << "every turn's item was equipped through a record";
        commanderWorld().refreshUnitPanels = nullptr;
        if (window != nullptr)
            layer->destroyWindow(window);
        return hashes;
    };
    const std::vector<std::string> byWindow = play(true);
    const std::vector<std::string> byHand = play(false);
    ASSERT_EQ(byWindow.size(), static_cast<std::size_t>(turns));
    EXPECT_EQ(byWindow, byHand);
    EXPECT_NE(byWindow[1], byWindow.back()) << "the items change over the match";
}

// Quitting a networked match leaves it as a defeat: the network is told, the commander is
// defeated and the match is over; the window closes.
TEST_F(PauseWindowTest, QuittingANetworkedMatchDisconnectsAndEndsItAsADefeat)
{
    auto* commander = new EquippingCommander();
    setLocalCommander(commander);
    network.matchActive = true;
    auto* window = host(std::make_unique<PauseWindow>());
    show(window, 1);
    window->onQuitConfirmed(nullptr);
    EXPECT_EQ(network.disconnects, std::vector<std::int32_t> { IGameNetwork::REASON_PLAYER_REQUEST });
    EXPECT_EQ(commander->getState(), 7655);
    EXPECT_EQ(gamePhase(), 7);
    EXPECT_FALSE(window->isOpen());
}

// A save started by "save and quit" that ends without a saved game does not quit.
TEST_F(PauseWindowTest, SaveAndQuitWithACancelledSaveStaysInTheMatch)
{
    auto* save = host(std::make_unique<Window>());
    pauseWindowHooks().saveGameWindow = [save] { return save; };
    auto* window = host(std::make_unique<PauseWindow>());
    window->saveAndQuit(nullptr);
    EXPECT_TRUE(save->isOpen());
    EXPECT_TRUE(window->quitAfterSave);
    layer->hideWindow(save, false);
    EXPECT_FALSE(window->gameSaved);
    // Saved this time: the save window's event 890, then its close.
    window->saveAndQuit(nullptr);
    save->dispatch(PauseWindow::GAME_SAVED);
    EXPECT_TRUE(window->gameSaved);
    EXPECT_TRUE(topLayer->alerts.empty()) << "no success alert when quitting after the save";
    window->onSaveButton(nullptr);
    EXPECT_FALSE(window->gameSaved) << "each save starts unsaved";
    save->dispatch(PauseWindow::GAME_SAVED);
    EXPECT_EQ(topLayer->alerts, std::vector<std::string> { "Your game was saved successfully!" });
}

// The equipment panel shows 150 units from the usable area's left edge and the 400-wide units
// panel follows it: on a screen narrower than that the window is scaled down until both fit
// inside the usable area; on a wide screen it keeps scale 1 and the panels' own places.
TEST_F(PauseWindowTest, TheWindowFitsItsFixedSizePanelsInsideTheUsableArea)
{
    constexpr float panelWidth = 400.0f;
    constexpr float panelHeight = 240.0f;
    constexpr float tolerance = 0.01f;
    fakeImage("ui_window_big_new", panelWidth, panelHeight);
    struct Case {
        float width;
        float height;
        float leftInset;
        float rightInset;
        float scale;
    };
    const Case cases[] = {
        { 480.0f, 360.0f, 0.0f, 0.0f, 480.0f / 552.0f },
        { 480.0f, 320.0f, 0.05f, 0.05f, 432.0f / 552.0f },
        { 569.0f, 320.0f, 0.0f, 0.0f, 1.0f },
        { 552.0f, 320.0f, 0.0f, 0.0f, 1.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        screen(c.width, c.height, c.leftInset, c.rightInset);
        auto* window = host(std::make_unique<PauseWindow>());
        show(window, 1);
        const float s = window->scaleX;
        EXPECT_NEAR(s, c.scale, tolerance);
        EXPECT_EQ(window->scaleY, s);
        // Scaled, the window covers the screen.
        EXPECT_NEAR(window->width * s, c.width, tolerance);
        EXPECT_NEAR(window->height * s, c.height, tolerance);
        const corvane::UIBounds& bounds = corvane::uiBounds();
        const UIPanel* units = window->getUnitsPanel();
        const DisplayObject* equipment = window->getEquipmentList()->getParent();
        ASSERT_NE(equipment, nullptr);
        const List* list = window->getEquipmentList();
        const float listLeft = window->x + s * (equipment->x + list->x);
        const float unitsRight = window->x + s * (units->x + units->width);
        const float buttonsRight = window->x + s * (window->getButtonPanel()->x + window->getCloseRowButton()->x
                                                        + window->getCloseRowButton()->width);
        EXPECT_GE(listLeft, bounds.getLeft() - tolerance);
        EXPECT_LE(unitsRight, c.width - bounds.getRightMargin() + tolerance);
        EXPECT_LE(buttonsRight, c.width - bounds.getRightMargin() + tolerance);
        EXPECT_GE(window->x + s * units->x, listLeft + s * list->width);
        layer->destroyWindow(window);
        Object::runPendingDeletions();
    }
}

// The open scale divides by the viewport's pixels per screen unit; a zero width on either side
// keeps 1 instead of dividing by zero.
TEST_F(PauseWindowTest, TheOpenScaleKeepsOneForAZeroViewportOrScreenWidth)
{
    struct Case {
        bool pointer;
        bool scaling;
        float viewport;
        float screenWidth;
        float scale;
    };
    const Case cases[] = {
        { true, true, 960.0f, 480.0f, 1.0f },
        { true, true, 1920.0f, 480.0f, 0.5f },
        { true, true, 0.0f, 480.0f, 1.0f },
        { true, true, 960.0f, 0.0f, 1.0f },
        { false, true, 1920.0f, 480.0f, 1.0f },
        { true, false, 1920.0f, 480.0f, 1.0f },
    };
    for (const Case& c : cases) {
        const float s = PauseWindow::openScale(c.pointer, c.scaling, 2.0f, c.viewport, c.screenWidth);
        EXPECT_EQ(s, c.scale) << c.viewport << " / " << c.screenWidth;
        EXPECT_TRUE(std::isfinite(s));
    }
    // Through the window on a pointer device whose viewport is not known yet.
    Device::setDeviceType(2);
    screenMetrics().screenViewport = { 0, 0, 0, 0 };
    auto* window = host(std::make_unique<PauseWindow>());
    show(window, 1);
    EXPECT_EQ(window->scaleX, 1.0f);
}

} // namespace
