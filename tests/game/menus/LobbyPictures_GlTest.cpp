// The match lobby and the hero window drawn on llvmpipe: the lobby page at the hero step with a
// hero chosen and its viewer, the same page in a live match with the players panel listing
// every player, and the hero window showing an unlocked hero beside a locked one's price and
// showing the locked hero with its "Unlock" button.
#include "engine/display/Fill.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/online/IGameNetwork.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/LabelToggle.h"
#include "engine/ui/SolidButton.h"
#include "engine/ui/Window.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/flow/GameState.h"
#include "game/flow/MatchPlayerSetup.h"
#include "game/menus/EquipScreen.h"
#include "game/menus/HeroSelectWindow.h"
#include "game/multiplayer/ActionControllerHooks.h"
#include "game/multiplayer/KMGameActionController.h"
#include "game/multiplayer/LockstepQueue.h"
#include "tests/engine/online/InstalledGameNetwork.h"
#include "tests/engine/ui/UIPictureTest.h"
#include "tests/game/hud/StartupAtlasTestRegions.h"
#include "tests/game/menus/MenuCatalogues.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float unitsWide = 480.0f;
constexpr float unitsHigh = 320.0f;
constexpr std::int32_t humans = 0;
constexpr std::int32_t localNumber = 1;
constexpr std::int32_t unlockPrice = 5000;

using LobbyPictureBase = uipicture::PictureTest<480, 320, 24, 160>;

// A live match with the local player 1 and two named remote players.
class PictureNetwork : public IGameNetwork {
public:
    bool isConnected() const override { return live; }
    bool isMatchActive() const override { return live; }
    int32_t localPlayerId() const override { return localNumber; }
    std::vector<int32_t> playerIds() const override
    {
        std::vector<int32_t> ids;
        for (const auto& [number, record] : remotes)
            ids.push_back(number);
        return ids;
    }
    const GamePlayerRecord* getPlayerByNumber(int32_t number, bool) const override
    {
        const auto found = remotes.find(number);
        return found != remotes.end() ? &found->second : nullptr;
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

class LobbyPicturesGl : public LobbyPictureBase {
protected:
    void SetUp() override
    {
        LobbyPictureBase::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Window::resetWindowStatics();
        // The usable area is the picture, so that the lobby's list clips to it.
        screenMetrics().stageWidth = unitsWide;
        screenMetrics().stageHeight = unitsHigh;
        corvane::uiBounds().publishInsetRect();
        registerStartupAtlasTestRegions();
        registerLobbyTextStyles();
        resetCommandersForTests();
        resetMatchPlayerSetupsForTests();
        resetActionControllerHooksForTests();
        resetLockstepForTests();
        setModelScaleHook([](const std::string&, float) {});
        buildTestCatalogues();
        network = &installGameNetwork<PictureNetwork>();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            root_.reset();
            page = nullptr;
            Object::runPendingDeletions();
            releaseTestCommanders();
            resetMatchPlayerSetupsForTests();
            resetActionControllerHooksForTests();
            resetLockstepForTests();
            gameState().equipReadyFlags.clear();
            releaseTestCatalogues();
            resetGameNetworkForTests();
            resetGameStateForTests();
            Window::resetWindowStatics();
        }
        LobbyPictureBase::TearDown();
    }

    // The commanders of a game of the type, the local one of the humans.
    static void startGame(int32_t gameType)
    {
        gameState().gameType = gameType;
        buildCommanderList();
        getLocalCommander()->race = humans;
    }

    // The human heroes the window lists, in id order.
    static std::vector<int32_t> humanHeroes()
    {
        std::vector<int32_t> ids;
        for (int32_t id = HeroSelectWindow::firstHeroId; id <= HeroSelectWindow::lastHeroId; ++id)
            if (const NPCUnitType* type = getNPCUnitType(id); type != nullptr && type->race == humans && !type->hidden)
                ids.push_back(id);
        return ids;
    }

    static void lock(int32_t id)
    {
        NPCUnitType* type = getNPCUnitType(id);
        type->unlocked = false;
        GameCurrencyAmount amount;
        amount.set("rare_minerals", unlockPrice);
        type->unlockPrice->clear();
        type->unlockPrice->addAll(amount);
    }

    // The lobby page over a plain background, sized to the picture and shown.
    EquipScreen& showPage()
    {
        DisplayObject& top = root(unitsWide);
        top.addChild(new Fill(0x20303a, unitsWide, unitsHigh, 1.0f, 0.0f, 0.0f));
        page = new EquipScreen();
        page->setSize(unitsWide, unitsHigh);
        top.addChild(page);
        ActionControllerHooks& hooks = actionControllerHooks();
        hooks.currentScreenId = [] { return KMGameActionController::EQUIP_SCREEN_ID; };
        hooks.currentScreenClassName = [] { return std::string(EquipScreen::pageClassName); };
        hooks.equipScreenOnPlayerStarted = [this](int32_t player) { page->onPlayerStarted(player); };
        hooks.equipScreenRefreshPlayers = [this] { page->refreshPlayers(); };
        page->onShow();
        return *page;
    }

    // The hero window over a plain background, shown with the first listed hero.
    HeroSelectWindow& showHeroWindow()
    {
        DisplayObject& top = root(unitsWide);
        top.addChild(new Fill(0x20303a, unitsWide, unitsHigh, 1.0f, 0.0f, 0.0f));
        auto* window = new HeroSelectWindow();
        window->setPosition((unitsWide - window->width) / 2.0f, (unitsHigh - window->height) / 2.0f, 0.0f);
        top.addChild(window);
        // Opened as its host would open it, without the animation.
        window->onOpen();
        window->onOpenAnimationDone(nullptr);
        return *window;
    }

    PictureNetwork* network = nullptr;
    EquipScreen* page = nullptr;
};

TEST_P(LobbyPicturesGl, TheLobbyPageAtTheHeroStepWithTheChosenHero)
{
    startGame(GAME_TYPE_SANDBOX);
    const std::vector<int32_t> heroes = humanHeroes();
    ASSERT_GE(heroes.size(), 2u);
    getNPCUnitType(heroes[1])->unlocked = true;
    EquipScreen& shown = showPage();
    ASSERT_EQ(shown.getState(), EquipStep::hero);
    ASSERT_TRUE(shown.getChoiceToggles().selectById(heroes[1], true));
    ASSERT_EQ(getLocalCommander()->heroTypes.size(), 1u);
    ASSERT_EQ(shown.getPlayersPanel(), nullptr) << "no panel outside a live match";
    step(60);
    expectPicture("menu_lobby_hero_step");
}

TEST_P(LobbyPicturesGl, TheLiveLobbyListsEveryPlayerWithTheReadyOne)
{
    network->live = true;
    network->addRemote(2, "Ann");
    network->addRemote(7, "Bob");
    installLockstepController(std::make_unique<KMGameActionController>());
    startGame(GAME_TYPE_COOP);
    EquipScreen& shown = showPage();
    // Ann has chosen and started: her row reads ready and the countdown runs. The panel is
    // dropped open to show the rows.
    MatchPlayerSetup setup = MatchPlayerSetup::placeholder(2, false);
    setup.bytes[0] = 1;
    setup.setInt32At(MatchPlayerSetup::levelOffset, 4);
    setup.setInt32At(MatchPlayerSetup::heroOffset, humanHeroes().front());
    lockstepController()->onGameMessage(2, EquipScreen::startedMessage, setup.bytes);
    ASSERT_EQ(shown.playerRowTexts().size(), 3u);
    // The local row shows the hero the page chose for the local commander.
    EXPECT_EQ(shown.playerRowTexts().front(), "You\nLevel: 1\nHero: " + getNPCUnitType(humanHeroes().front())->name);
    ASSERT_NE(shown.getPlayersPanel(), nullptr);
    shown.togglePlayersPanel();
    ASSERT_TRUE(shown.isPanelExpanded());
    step(60);
    ASSERT_FLOAT_EQ(shown.getPlayersPanel()->alpha, 1.0f);
    expectPicture("menu_lobby_players_panel");
}

TEST_P(LobbyPicturesGl, TheHeroWindowShowsAnUnlockedHeroBesideALockedOnesPrice)
{
    startGame(GAME_TYPE_CAMPAIGN);
    const std::vector<int32_t> heroes = humanHeroes();
    ASSERT_GE(heroes.size(), 3u);
    for (const int32_t id : heroes)
        getNPCUnitType(id)->unlocked = true;
    lock(heroes[1]);
    HeroSelectWindow& window = showHeroWindow();
    ASSERT_EQ(window.getShownHero(), heroes[0]);
    ASSERT_EQ(window.getSelectButton()->getLabelText(), HeroSelectWindow::selectText);
    step(60);
    expectPicture("menu_hero_window_unlocked");
}

TEST_P(LobbyPicturesGl, TheHeroWindowShowsALockedHeroToUnlock)
{
    startGame(GAME_TYPE_CAMPAIGN);
    const std::vector<int32_t> heroes = humanHeroes();
    ASSERT_GE(heroes.size(), 3u);
    for (const int32_t id : heroes)
        getNPCUnitType(id)->unlocked = true;
    lock(heroes[1]);
    HeroSelectWindow& window = showHeroWindow();
    window.getHeroToggles().selectById(heroes[1], true);
    window.showHero(heroes[1]);
    ASSERT_EQ(window.getShownHero(), heroes[1]);
    ASSERT_EQ(window.getSelectButton()->getLabelText(), HeroSelectWindow::unlockText);
    step(60);
    expectPicture("menu_hero_window_locked");
}

INSTANTIATE_TEST_SUITE_P(Contexts, LobbyPicturesGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
