// More in-match windows drawn on llvmpipe over the plain battle stand-in: the sandbox's attack
// levels, the loading window with its bar and tip, text entry with its title and caret, a won
// mission's end window, the results while their rows still count up, the storage window's
// "Put" and "Get", a won co-op match with its rating row, and the help window with its topics
// and pages.
#include "tests/engine/ui/UIPictureTest.h"

#include "StartupAtlasTestRegions.h"

#include "engine/display/Fill.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SolidButton.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"
#include "engine/ui/Window.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameState.h"
#include "game/hud/AttackOptionsWindow.h"
#include "game/hud/BlockResourcesWindow.h"
#include "game/hud/GameEndGameWindow.h"
#include "game/hud/GameOverWindow.h"
#include "game/hud/InputTextFieldWindow.h"
#include "game/hud/LoadingWindow.h"
#include "game/hud/TutorialListWindow.h"
#include "game/multiplayer/GameAction.h"
#include "game/units/PlayerCommander.h"
#include "game/world/StorageBlock.h"
#include "game/world/Terrain.h"

#include <memory>

namespace {

constexpr float unitsWide = 480.0f;
constexpr float unitsHigh = 320.0f;

// A storage action that keeps what it would queue.
class KeptAction final : public GameAction {
public:
    explicit KeptAction(std::int32_t type)
        : GameAction(type)
    {
    }
    ActionRecord* queue(std::int32_t, const ActionParams&) override { return nullptr; }
};

class MatchWindowPicturesGl : public uipicture::UIPictureTest {
protected:
    using Base = uipicture::UIPictureTest;
    void SetUp() override
    {
        Base::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Window::resetWindowStatics();
        FocusManager::resetForTests();
        LoadingWindow::resetForTests();
        screenMetrics().stageWidth = unitsWide;
        screenMetrics().stageHeight = unitsHigh;
        screenMetrics().baseStageHeight = unitsHigh;
        registerStartupAtlasTestRegions();
        for (const char* style : { "tinyText", "subheader", "endStatLabelStyle", "endStatValueStyle" })
            TextStyleRegistry::instance().registerTextStyle(
                style, "CharriotDeluxe.ttf", 10, 0xFFFFFF, -1, false, 0, 0, 0, 0.6f, -1, -1);
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            root_.reset();
            Object::runPendingDeletions();
            resetCommandersForTests();
            resetGameStateForTests();
            LoadingWindow::resetForTests();
            Window::resetWindowStatics();
            FocusManager::resetForTests();
        }
        Base::TearDown();
    }
    // The battle under the windows: ground and two blocks.
    DisplayObject& battle()
    {
        DisplayObject& top = root(unitsWide);
        auto* ground = new Fill(0x405a30, unitsWide, 120.0f, 1.0f, 0.0f, 0.0f);
        top.addChild(ground);
        auto* blockA = new Fill(0x8a7a6a, 60.0f, 60.0f, 1.0f, 0.0f, 0.0f);
        blockA->setPosition(80.0f, 120.0f, 0.0f);
        top.addChild(blockA);
        auto* blockB = new Fill(0x6a6a8a, 60.0f, 90.0f, 1.0f, 0.0f, 0.0f);
        blockB->setPosition(330.0f, 120.0f, 0.0f);
        top.addChild(blockB);
        return top;
    }
    static void centre(Window& window)
    {
        window.setPosition((unitsWide - window.width) / 2.0f, (unitsHigh - window.height) / 2.0f, 0.0f);
    }
    // The end window's labels in an installed font.
    template <typename EndWindow> static void useInstalledFont(EndWindow& window)
    {
        for (TextField* label : window.getValueLabels())
            label->setFont("Arial.ttf", 10);
        for (TextField* label : window.getRowLabels())
            label->setFont("Arial.ttf", 10);
    }
};

TEST_P(MatchWindowPicturesGl, TheAttackWindowOffersItsThreeLevels)
{
    DisplayObject& top = battle();
    auto* window = new AttackOptionsWindow();
    for (int i = 0; i < 3; ++i)
        static_cast<LabelButton*>(window->getButtonRow()->getChildAt(i))->getLabel()->setFont("Arial.ttf", 6);
    centre(*window);
    top.addChild(window);
    step(3);
    expectPicture("hud_attack_options");
}

TEST_P(MatchWindowPicturesGl, TheLoadingWindowShowsItsBarAndATip)
{
    DisplayObject& top = battle();
    auto* window = new LoadingWindow();
    window->setProgress(60.0f);
    TextField* tip = window->getTipText();
    ASSERT_NE(tip, nullptr);
    tip->setFont("Arial.ttf", 10);
    tip->setText("Turrets need power: build them near a power block.");
    tip->setAlpha(1.0f);
    if (TextField* status = window->getStatusText(); status != nullptr) {
        status->setFont("Arial.ttf", 10);
        status->setText("Loading...");
    }
    top.addChild(window);
    step(3);
    expectPicture("hud_loading");
}

TEST_P(MatchWindowPicturesGl, TextEntryShowsItsTitleTheTextAndTheCaret)
{
    DisplayObject& top = battle();
    auto* window = new InputTextFieldWindow();
    window->setTitle("Name your saved game", "");
    window->setText("Ridge defence", "");
    window->getTextDisplay()->setFont("Arial.ttf", 12);
    window->layoutContents();
    centre(*window);
    top.addChild(window);
    step(3);
    expectPicture("hud_text_entry");
}

// The results title is made in the application's default font, the first font slot's, so that
// it measures its text and draws, as the program shows it without any font set on it; a title
// made without a font measured nothing and never showed.
TEST_P(MatchWindowPicturesGl, TheResultsTitleIsInTheDefaultFontAndMeasuresItsText)
{
    FontSlots::instance().setFontSlots("CharriotDeluxe.ttf", "", "", "");
    const auto window = std::make_unique<GameOverWindow>();
    TextField* title = window->getTitleText();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->fontName, "CharriotDeluxe.ttf");
    title->setText("You were overwhelmed!");
    EXPECT_GT(title->getTextWidth(false), 0.0f);
    EXPECT_GT(title->getTextHeight(), 0.0f);
    FontSlots::resetForTests();
}

// The rows of the results sit under the title whatever its words: the first row ("Time:")
// starts at the title's lower edge, so the title never draws over it.
TEST_P(MatchWindowPicturesGl, TheResultsRowsHangBelowTheTitle)
{
    struct Case {
        std::int32_t scenario;
        bool defeated;
        const char* title;
    };
    const Case cases[] = {
        { 3, false, "Mission complete!" },
        { 3, true, "Mission failed!" },
        { 1, true, "You were overwhelmed!" },
    };
    storeGameType(0);
    gameState().matchSeconds = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        gameState().currentScenarioId = c.scenario;
        auto* commander = new PlayerCommander(1);
        if (c.defeated)
            commander->EventDispatcher::setState(GameOverWindow::DEFEATED_STATE);
        setLocalCommander(commander);
        const auto window = std::make_unique<GameOverWindow>();
        TextField* title = window->getTitleText();
        title->setFont("Arial.ttf", 16);
        window->onShow();
        ASSERT_EQ(title->getText(), c.title);
        const float titleHeight = title->getTextHeight();
        ASSERT_GT(titleHeight, 0.0f);
        // The title keeps its place 30 below the top, its text block centred on it.
        EXPECT_FLOAT_EQ(title->y, window->height - 30.0f);
        const float titleBottom = title->y - titleHeight / 2.0f;
        Layout* rows = window->getStatLayout();
        const DisplayObject* first = rows->getChildByName("0");
        ASSERT_NE(first, nullptr);
        EXPECT_NEAR(rows->y + first->y + first->height, titleBottom, 0.01f) << "the first row under the title";
        resetCommandersForTests();
    }
}

// A won campaign mission of a single-player game: its title and rows, "EXIT" only.
TEST_P(MatchWindowPicturesGl, TheGameOverWindowOfAWonMission)
{
    DisplayObject& top = battle();
    storeGameType(0);
    gameState().currentScenarioId = 3;
    gameState().matchSeconds = 200;
    auto* commander = new PlayerCommander(1);
    commander->unitsKilled = 31;
    commander->blocksLost = 2;
    setLocalCommander(commander);
    auto* window = new GameOverWindow();
    window->getTitleText()->setFont("Arial.ttf", 16);
    window->getExitButton()->getLabel()->setFont("Arial.ttf", 10);
    window->getRestartButton()->getLabel()->setFont("Arial.ttf", 10);
    window->onShow();
    useInstalledFont(*window);
    for (int i = 0; i < 3; ++i)
        window->advanceStep(nullptr);
    window->updateStatTexts(nullptr);
    top.addChild(window);
    step(30);
    expectPicture("hud_game_over_won");
}

// A won co-op match of two rated sides: its rows end with the earned bonus and the automatch
// score with its change.
TEST_P(MatchWindowPicturesGl, TheGameOverWindowOfAWonCoopMatchShowsItsRatingRow)
{
    DisplayObject& top = battle();
    // The bonus's currency as the game registers it, whatever earlier tests left.
    resetCurrenciesForTests();
    registerCurrency(GameOverWindow::bonusCurrency, "Rare Minerals", "", "icon_rare", 0, 1000000);
    storeGameType(1);
    gameState().currentScenarioId = 3;
    gameState().matchSeconds = 90;
    auto* commander = new PlayerCommander(1);
    commander->team = 2;
    commander->rating = 1200;
    commander->unitsKilled = 12;
    setLocalCommander(commander);
    PlayerCommander opponent(2);
    opponent.team = 3;
    opponent.rating = 1100;
    commanders() = { commander, &opponent };
    auto* window = new GameOverWindow();
    window->getTitleText()->setFont("Arial.ttf", 16);
    window->getExitButton()->getLabel()->setFont("Arial.ttf", 10);
    window->getRestartButton()->getLabel()->setFont("Arial.ttf", 10);
    window->onShow();
    ASSERT_TRUE(window->getAppliedRating().has_value());
    useInstalledFont(*window);
    for (int i = 0; i < 3; ++i)
        window->advanceStep(nullptr);
    window->updateStatTexts(nullptr);
    top.addChild(window);
    step(30);
    expectPicture("hud_game_over_coop");
    root_.reset();
    Object::runPendingDeletions();
    commanders().clear();
    resetCurrenciesForTests();
}

// The results a few frames into their count: the first row partly counted, the rest waiting.
TEST_P(MatchWindowPicturesGl, TheResultsWhileTheyCount)
{
    DisplayObject& top = battle();
    auto* window = new GameEndGameWindow(GameEndGameWindow::CLOSE_INSTEAD);
    window->getTitleText()->setFont("Arial.ttf", 16);
    window->labelStyle = "";
    window->addStat(0, "Units Killed:", 0, 120.0f);
    window->addStat(0, "Blocks Lost:", 0, 30.0f);
    window->onShow();
    useInstalledFont(*window);
    TextField* title = window->getTitleText();
    title->setPosition(window->width / 2.0f, window->height - title->getTextHeight() - 15.0f, 0.0f);
    window->advanceStep(nullptr);
    window->advanceStep(nullptr);
    top.addChild(window);
    step(12);
    window->updateStatTexts(nullptr);
    ASSERT_FALSE(window->getShownValues().empty());
    EXPECT_LT(window->getShownValues().front(), 120.0f) << "still counting";
    expectPicture("hud_results_counting");
}

// The storage window on a block holding 120 of its 250 minerals and 30 gas, with the player
// holding 80 minerals and 10 gas: "Put" with its status line, then "Get" with its reversed sliders.
TEST_P(MatchWindowPicturesGl, TheStorageWindowPutsAndGets)
{
    resetCurrenciesForTests();
    for (const char* name : { "minerals", "gas" }) {
        GameCurrency* currency = registerCurrency(name, name, "", "", 0, -1);
        currency->category = CURRENCY_CATEGORY_MATCH;
        currency->prefix = std::string(name).substr(0, 1) + ": ";
    }
    createPlayerWallet(0, nullptr);
    setPlayerCurrency("minerals", 80, 0);
    setPlayerCurrency("gas", 10, 0);
    Terrain terrain { 4, 2, 4 };
    StorageBlock storage(nullptr, StorageBlock::storageType);
    storage.terrain = &terrain;
    GameCurrencyAmount* stored = storage.getStored();
    stored->capacity = -1;
    stored->set("minerals", 120);
    stored->set("gas", 30);
    stored->capacity = 250;
    KeptAction put(BlockResourcesWindow::putActionType);
    KeptAction get(BlockResourcesWindow::getActionType);
    for (const auto& [action, name] : { std::pair { &put, "hud_storage_put" }, std::pair { &get, "hud_storage_get" } }) {
        SCOPED_TRACE(name);
        DisplayObject& top = battle();
        auto* window = new BlockResourcesWindow();
        window->playerNumber = 0;
        window->setBlockAction(&storage, action);
        if (Slider* slider = window->getSlider("minerals"); slider != nullptr)
            slider->setValue(true, 20.0);
        window->getStatusText()->setFont("Arial.ttf", 8);
        window->getHeading()->setFont("Arial.ttf", 8);
        window->updateStatus(nullptr);
        centre(*window);
        top.addChild(window);
        step(3);
        expectPicture(name);
    }
    root_.reset();
    Object::runPendingDeletions();
    clearPlayerWallets();
    resetCurrenciesForTests();
}

TEST_P(MatchWindowPicturesGl, TheHelpWindowShowsItsTopicsAndTheChosenTopicsPages)
{
    DisplayObject& top = battle();
    auto* window = new TutorialListWindow();
    window->topicLabelStyle = "tinyText";
    window->headingStyle = "subheader";
    window->bodyStyle = "tinyText";
    window->addEntry(1, 7, "Walls", "Build walls around the barracks to keep the raiders out.", "");
    window->addEntry(2, 7, "Towers", "Towers shoot at the raiders that come near.", "");
    window->addEntry(3, 9, "Heroes", "Your hero fights beside the troops.", "");
    centre(*window);
    top.addChild(window);
    // The picture has no layer to open the window in: it is filled as showing it fills it.
    window->onShow();
    step(40);
    expectPicture("hud_help");
}

INSTANTIATE_TEST_SUITE_P(Contexts, MatchWindowPicturesGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
