// The match lobby and the hero window in one process, the application booted to its main
// menu. Against a game network that reports a live co-op match with two remote players, the
// `page` script line shows the lobby page and the remote players' lobby messages come through
// the game's action controller as the application wires it: choices send the set-up, "Play"
// sends the start and asks for the battle at once, a remote start marks the player ready and
// runs the countdown that asks for the battle at 0, and the back button asks its question. The
// hero window's "Unlock" asks through the application's top layer; the answer spends the price
// and saves the unlock with the player, or - with too few minerals - opens the store. By mouse,
// the lobby's step button leads to the army step, whose button opens the unit manager; a unit
// composed there is asked for, named through the text entry, and its save refused, as the game
// keeps no store of custom unit types.
#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/InputTextFieldContract.h"
#include "engine/core/Event.h"
#include "engine/core/FrameRate.h"
#include "engine/core/GlobalEvents.h"
#include "engine/graphics/TextureData.h"
#include "engine/online/IGameNetwork.h"
#include "engine/platform/Device.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptCommands.h"
#include "engine/platform/InputScriptRunner.h"
#include "engine/platform/ios/NativeTextFields.h"
#include "engine/core/KeyTable.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/resources/DataManager.h"
#include "engine/resources/FileSystem.h"
#include "engine/text/Text.h"
#include "engine/text/WordFilter.h"
#include "engine/ui/ConfirmWindow.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/LabelToggle.h"
#include "engine/ui/List.h"
#include "engine/ui/SolidButton.h"
#include "engine/ui/TopLayer.h"
#include "engine/ui/ToggleManager.h"
#include "game/Application.h"
#include "game/MatchTurnLoop.h"
#include "game/MenuScriptCommands.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameRace.h"
#include "game/data/NPCUnitType.h"
#include "game/data/Profile.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/flow/MatchPlayerSetup.h"
#include "game/menus/EquipScreen.h"
#include "game/menus/GameOpeningLoadingWindow.h"
#include "game/menus/HeroSelectWindow.h"
#include "game/menus/MainMenu.h"
#include "game/menus/UnitManagerWindow.h"
#include "game/StartupAtlases.h"
#include "tests/game/menus/MenuCatalogues.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/multiplayer/ActionControllerHooks.h"
#include "game/multiplayer/KMGameActionController.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/units/PlayerCommander.h"
#include "game/world/WorldSeams.h"
#include "tests/engine/display/MouseClick.h"
#include "tests/engine/online/InstalledGameNetwork.h"
#include "tests/engine/platform/IdleScriptTarget.h"
#include "tests/engine/resources/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int32_t localNumber = 1;
constexpr int32_t ann = 2;
constexpr int32_t bob = 7;
constexpr int32_t lobbyPage = 10;

// A live match (once `live` is set) with the local player 1 and named remote players.
class LobbyNetwork : public IGameNetwork {
public:
    bool isConnected() const override { return live; }
    bool isMatchActive() const override { return live; }
    int32_t localPlayerId() const override { return localNumber; }
    std::vector<int32_t> playerIds() const override
    {
        std::vector<int32_t> ids;
        if (live)
            for (const auto& [number, record] : remotes)
                ids.push_back(number);
        return ids;
    }
    const GamePlayerRecord* getPlayerByNumber(int32_t number, bool) const override
    {
        const auto found = remotes.find(number);
        return live && found != remotes.end() ? &found->second : nullptr;
    }
    void addRemote(int32_t number, const std::string& name)
    {
        GamePlayerRecord record;
        record.playerNumber = static_cast<uint8_t>(number);
        record.displayName = name;
        remotes[number] = record;
    }
    bool live = false;
    std::map<int32_t, GamePlayerRecord> remotes;
};

class ApplicationLobbyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetAll();
        // What the application saves goes to a folder of the test's own.
        setDocumentsPath(folder.path());
        network = &installGameNetwork<LobbyNetwork>();
        network->addRemote(ann, "Ann");
        network->addRemote(bob, "Bob");
        InputScriptCommands::resetForTests();
        MenuScriptCommands::addTo(InputScriptCommands::instance());
    }
    void TearDown() override
    {
        application.reset();
        CorvaneApplication::runDeferredDeletions();
        InputScriptCommands::resetForTests();
        NativeTextFields::resetForTests();
        InputTextFieldContract::resetForTests();
        resetGameNetworkForTests();
        resetAll();
    }
    static void resetAll()
    {
        resetActionControllerHooksForTests();
        GlobalEvents::resetForTests();
        DelayObject::resetForTests();
        Text::resetForTests();
        WordFilter::resetForTests();
        Device::resetForTests();
        GameOpeningLoadingWindow::resetLoadingForTests();
        resetGameFlowForTests();
        resetGameStateForTests();
        resetLockstepForTests();
        resetWorldSeamsForTests();
        resetInviteReceivedForTests();
        resetMatchPlayerSetupsForTests();
        resetProfilesForTests();
        // Every commander and catalogue goes, so that a second boot in the same process builds
        // each afresh: a local commander kept from the first boot would name the equipment that
        // the rebuilt catalogue has freed.
        releaseTestCommanders();
        releaseTestCatalogues();
        DataManager::resetForTests();
        resetFileSystemForTests();
        resetScreenMetricsForTests();
        TextureData::resetForTests();
        corvane::resetUIBoundsForTests();
        waitingForTurn() = false;
    }

    // The application from boot to its main menu, then a live co-op match and, through the
    // `page 10` line, the lobby page; null when a step did not come.
    // The application from boot to its main menu; null when the menu did not come.
    MainMenu* bootToMenu()
    {
        application = std::make_unique<Application>();
        application->setState(CorvaneApplication::FIRST_SCREEN);
        for (int i = 0; i < bootSteps && application->getState() != Application::LOADING_SCREEN; ++i)
            application->update();
        for (int i = 0; i < bootSteps && application->getState() != CorvaneApplication::FIRST_SCREEN; ++i)
            application->update();
        MainMenu* menu = MainMenu::current();
        return menu != nullptr && CorvaneApplication::screenLayer() == menu ? menu : nullptr;
    }

    EquipScreen* bootToLobby()
    {
        MainMenu* menu = bootToMenu();
        if (menu == nullptr)
            return nullptr;
        network->live = true;
        newGame(GAME_TYPE_COOP);
        buildCommanderList();
        if (getLocalCommander() == nullptr)
            return nullptr;
        getLocalCommander()->setRace(0);
        InputScriptError error;
        const std::optional<InputScript> script
            = InputScript::parse("frame 2 page 10\n", InputScriptCommands::instance(), error);
        if (!script.has_value())
            return nullptr;
        IdleScriptTarget target;
        InputScriptRunner runner(*script, target);
        for (int frame = 2; frame < 6 && !runner.finished(); ++frame) {
            runner.runFrame(frame);
            application->update();
        }
        return dynamic_cast<EquipScreen*>(menu->getShownPage());
    }

    // A remote player's lobby message as the controller receives it from the network.
    static void deliver(int32_t sender, int32_t code, int32_t hero)
    {
        MatchPlayerSetup setup = MatchPlayerSetup::placeholder(sender, false);
        setup.bytes[0] = 1;
        setup.setInt32At(MatchPlayerSetup::levelOffset, 2);
        setup.setInt32At(MatchPlayerSetup::heroOffset, hero);
        lockstepController()->onGameMessage(sender, code, setup.bytes);
    }

    // The codes of the reliable lobby messages sent so far, in order.
    static std::vector<int32_t> sentCodes()
    {
        std::vector<int32_t> codes;
        for (const auto& [sequence, code] : lockstepState().pendingControlMessages)
            codes.push_back(code);
        return codes;
    }

    // The race's unit type after `skipped` others of it.
    static int32_t typeOf(int32_t race, int skipped)
    {
        for (int32_t id = EquipScreen::firstUnitType; id <= EquipScreen::lastUnitType; ++id)
            if (const NPCUnitType* type = getNPCUnitType(id); type != nullptr && type->race == race && skipped-- == 0)
                return id;
        return -1;
    }

    // The top layer's open confirmation, or null.
    static ConfirmWindow* openConfirmation()
    {
        TopLayer* top = CorvaneApplication::topLayer();
        if (top == nullptr)
            return nullptr;
        for (HostedWindow* window : top->getWindows())
            if (auto* confirm = dynamic_cast<ConfirmWindow*>(window); confirm != nullptr && confirm->isOpen())
                return confirm;
        return nullptr;
    }

    // The messages of the top layer's open windows.
    static std::vector<std::string> openMessages()
    {
        std::vector<std::string> messages;
        if (TopLayer* top = CorvaneApplication::topLayer(); top != nullptr)
            for (HostedWindow* window : top->getWindows())
                if (window->isOpen())
                    messages.push_back(window->getMessage());
        return messages;
    }

    static void click(EventDispatcher* button)
    {
        ButtonEvent clicked(ButtonEventType::click, button);
        button->dispatchEvent(&clicked);
    }

    // Frames of the application with its animations, so windows opened animated arrive.
    void runFrames(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            application->update();
            defaultAnimator().update(AnimatorObject::ALL_GROUPS);
        }
    }

    static constexpr int bootSteps = 60;
    TempFolder folder;
    LobbyNetwork* network = nullptr;
    std::unique_ptr<Application> application;
};

TEST_F(ApplicationLobbyTest, ChoicesSendTheSetUpAndPlaySendsTheStartAndAsksForTheBattleAtOnce)
{
    EquipScreen* page = bootToLobby();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(MainMenu::current()->getState(), lobbyPage);
    EXPECT_EQ(MainMenu::current()->getBackButtonId(), EquipScreen::matchBackButtonId);
    EXPECT_EQ(MainMenu::current()->getBackButtonText(), EquipScreen::matchBackText);
    ASSERT_FALSE(sentCodes().empty());
    EXPECT_EQ(sentCodes().back(), EquipScreen::setupMessage);

    const int32_t hero = typeOf(0, 1);
    ASSERT_GE(hero, 0);
    getNPCUnitType(hero)->unlocked = true;
    const std::size_t before = sentCodes().size();
    ASSERT_TRUE(page->getChoiceToggles().selectById(hero, true));
    EXPECT_EQ(sentCodes().size(), before + 1);
    EXPECT_EQ(sentCodes().back(), EquipScreen::setupMessage);

    ButtonEvent click(ButtonEventType::click, page->getPlayButton());
    page->getPlayButton()->dispatchEvent(&click);
    EXPECT_EQ(sentCodes().back(), EquipScreen::startedMessage);
    EXPECT_EQ(application->pendingScreen, EquipScreen::battleScreen);
}

TEST_F(ApplicationLobbyTest, ARemoteStartReachesThePanelAndItsCountdownAsksForTheBattleAtZero)
{
    EquipScreen* page = bootToLobby();
    ASSERT_NE(page, nullptr);
    const int32_t hero = typeOf(0, 0);
    deliver(ann, EquipScreen::setupMessage, hero);
    deliver(bob, EquipScreen::setupMessage, -1);
    const std::vector<std::string> rows = page->playerRowTexts();
    ASSERT_EQ(rows.size(), 3u);
    for (const std::string& row : rows)
        EXPECT_EQ(row.find(EquipScreen::readyText), std::string::npos) << row;
    EXPECT_FLOAT_EQ(page->getCountdown(), 0.0f);

    deliver(ann, EquipScreen::startedMessage, hero);
    EXPECT_EQ(gameState().equipReadyFlags[ann], EquipScreen::startedFlag);
    int readyRows = 0;
    for (const std::string& row : page->playerRowTexts())
        if (row.find(std::string("Ann") + EquipScreen::readyText) != std::string::npos)
            ++readyRows;
    EXPECT_EQ(readyRows, 1);
    EXPECT_FLOAT_EQ(page->getCountdown(), EquipScreen::countdownSeconds);

    // The countdown runs on the frame clock and asks for the battle once it reaches 0.
    const int frames = static_cast<int>(EquipScreen::countdownSeconds / frameTime()) + 2;
    ASSERT_EQ(application->pendingScreen, CorvaneApplication::NO_SCREEN);
    for (int i = 0; i < frames && application->pendingScreen != EquipScreen::battleScreen; ++i) {
        Event tick(GlobalEvent::updateEvent);
        GlobalEvents::dispatchEvent(&tick);
    }
    EXPECT_EQ(application->pendingScreen, EquipScreen::battleScreen);
    EXPECT_FLOAT_EQ(page->getCountdown(), EquipScreen::countdownFinished);
    EXPECT_EQ(sentCodes().back(), EquipScreen::startedMessage);
}

TEST_F(ApplicationLobbyTest, TheHeroWindowsUnlockIsAnsweredThenSpentAndSavedOrOpensTheStoreWhenTooFew)
{
    struct Case {
        const char* name;
        int32_t minerals;
        bool unlocked;
        int32_t left;
        bool store;
    };
    constexpr int32_t engineer = 1;
    for (const Case& c : { Case { "enough", 6000, true, 1000, false }, Case { "too few", 10, false, 10, true } }) {
        SCOPED_TRACE(c.name);
        // Each case boots afresh over a data folder of its own.
        application.reset();
        CorvaneApplication::runDeferredDeletions();
        resetAll();
        const TempFolder data;
        setDocumentsPath(data.path());
        MainMenu* menu = bootToMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menu->heroSelectWindow, nullptr);
        if (getLocalCommander() == nullptr)
            buildCommanderList();
        ASSERT_NE(getLocalCommander(), nullptr);
        getLocalCommander()->setRace(0);
        NPCUnitType* type = getNPCUnitType(engineer);
        ASSERT_NE(type, nullptr);
        ASSERT_FALSE(type->unlocked) << "a priced hero starts locked";
        setPlayerCurrency("rare_minerals", c.minerals, GLOBAL_CURRENCY_PLAYER);

        HeroSelectWindow& window = *menu->heroSelectWindow;
        window.open(false, MainMenu::windowLevel);
        ASSERT_TRUE(window.getHeroToggles().selectById(engineer, true));
        ASSERT_EQ(window.getShownHero(), engineer);
        EXPECT_EQ(window.getSelectButton()->getLabelText(), HeroSelectWindow::unlockText);
        click(window.getSelectButton());
        ConfirmWindow* question = openConfirmation();
        ASSERT_NE(question, nullptr) << "the unlock asks first";
        EXPECT_EQ(question->getMessage(),
            c.unlocked ? HeroSelectWindow::unlockQuestion : HeroSelectWindow::moreMineralsQuestion);
        EXPECT_FALSE(type->unlocked) << "nothing before the answer";
        click(question->getConfirmButton());

        EXPECT_EQ(type->unlocked, c.unlocked);
        EXPECT_EQ(getPlayerCurrency("rare_minerals", GLOBAL_CURRENCY_PLAYER), c.left);
        EXPECT_EQ(menu->isStoreWindowOpen(), c.store);
        EXPECT_TRUE(window.isOpen());
        // The saved player lists the unlocked hero.
        bool saved = false;
        for (int32_t k = 0; k < DataManager::getInt("units"); ++k)
            saved = saved || DataManager::getInt("unit" + std::to_string(k) + ".type") == engineer;
        EXPECT_EQ(saved, c.unlocked);
        // The application goes before its data folder.
        application.reset();
        CorvaneApplication::runDeferredDeletions();
    }
}

TEST_F(ApplicationLobbyTest, AUnitComposedInTheLobbysUnitManagerIsNamedAndItsSaveRefused)
{
    // The native text fields with their keyboard, as the platform makes them.
    InputTextFieldContract::resetForTests();
    NativeTextFields::resetForTests();
    NativeTextFields::createDelegate();
    // A screen for the mouse to click on: the menu and its pages take its size.
    screenMetrics().stageWidth = 480.0f;
    screenMetrics().stageHeight = 360.0f;
    corvane::uiBounds().publishInsetRect();
    MainMenu* menu = bootToMenu();
    ASSERT_NE(menu, nullptr);
    // The shared atlas as the graphics device loads it, so that the windows made from here on
    // take their sizes from its regions, which the boot registered.
    TextureData* shared = TextureData::getOrCreate(StartupAtlases::sharedFile);
    shared->loaded = true;
    shared->textureWidth = shared->textureHeight = StartupAtlases::sharedSize;
    shared->imageWidth = shared->imageHeight = StartupAtlases::sharedSize;
    newGame(GAME_TYPE_SANDBOX);
    buildCommanderList();
    ASSERT_NE(getLocalCommander(), nullptr);
    getLocalCommander()->setRace(0);
    menu->setState(lobbyPage);
    auto* page = dynamic_cast<EquipScreen*>(menu->getShownPage());
    ASSERT_NE(page, nullptr);
    // By mouse: the step button under "Play" to the army step, then its "Create/View Units".
    ASSERT_EQ(page->getState(), EquipStep::hero);
    ASSERT_NE(page->getStepButton(), nullptr);
    EXPECT_EQ(page->getStepButton()->getLabelText(), EquipScreen::armyStepText);
    clickWithMouse(*menu, *page->getStepButton());
    ASSERT_EQ(page->getState(), EquipStep::army) << "the step button leads to the army step";
    LabelButton* units = nullptr;
    for (DisplayObject* item : page->getChoiceList()->getItems())
        if (auto* button = dynamic_cast<LabelButton*>(item);
            button != nullptr && button->getLabelText() == EquipScreen::unitsButtonText)
            units = button;
    ASSERT_NE(units, nullptr);
    runFrames(2);
    clickWithMouse(*menu, *units);
    UnitManagerWindow* manager = page->getUnitManager();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(manager->isOpen()) << "the army step's button opens the unit manager";
    runFrames(20);

    // Two of the race's items held: the first in the right hand, the second on the body.
    std::vector<LabelToggle*> toggles;
    for (DisplayObject* entry : manager->getEquipmentList()->getItems())
        if (auto* toggle = dynamic_cast<LabelToggle*>(entry))
            toggles.push_back(toggle);
    ASSERT_GE(toggles.size(), 2u);
    const std::int32_t places[] = { SLOT_RIGHT_HAND, SLOT_BODY };
    for (std::size_t i = 0; i < 2; ++i) {
        CharacterEquipmentObject* item = getCharacterEquipment(toggles[i]->buttonId);
        ASSERT_NE(item, nullptr);
        item->slot = places[i];
        item->linkedEquipment = -1;
        clickWithMouse(*menu, *toggles[i]);
    }
    ASSERT_TRUE(toggles[0]->isSelected());
    ASSERT_TRUE(toggles[1]->isSelected());

    clickWithMouse(*menu, *manager->getSaveButton());
    ConfirmWindow* question = openConfirmation();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getMessage(), UnitManagerWindow::saveQuestion);
    runFrames(20);
    clickWithMouse(*CorvaneApplication::topLayer(), *question->getConfirmButton());
    // The name is typed into the text entry the answer opened, and Enter ends it.
    for (int i = 0; i < bootSteps && !NativeTextFields::isEditing(); ++i) {
        application->update();
        defaultAnimator().update(AnimatorObject::ALL_GROUPS);
        NativeTextFields::sync();
    }
    ASSERT_TRUE(NativeTextFields::isEditing()) << "the name is asked for";
    NativeTextFields::typeText("Rocketeer");
    NativeTextFields::editingKey(KeyTable::ENTER, true);
    NativeTextFields::editingKey(KeyTable::ENTER, false);
    NativeTextFields::sync();
    application->update();
    const std::vector<std::string> messages = openMessages();
    EXPECT_NE(std::find(messages.begin(), messages.end(), UnitManagerWindow::saveErrorText), messages.end());
    EXPECT_EQ(std::find(messages.begin(), messages.end(), UnitManagerWindow::savedText("Rocketeer")), messages.end());
    // Nothing was entered into the catalogue under the name.
    for (int32_t id = 0; id < getUnitTypeTableSize(); ++id) {
        if (const NPCUnitType* type = getNPCUnitType(id); type != nullptr) {
            EXPECT_NE(type->name, "Rocketeer") << id;
        }
    }
}

} // namespace
