// The hero selection window: the race's listed heroes and their keys, what "Select" does for
// unlocked, locked and missing heroes, the unlock, and the per-hero lifts of the viewer.
#include "game/menus/HeroSelectWindow.h"

#include "engine/core/KeyTable.h"
#include "engine/core/Object.h"
#include "engine/display/Layer2D.h"
#include "engine/display/Model.h"
#include "engine/graphics/ModelData.h"
#include "engine/graphics/TextureData.h"
#include "engine/resources/BundleIndex.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ModelViewer.h"
#include "engine/ui/SolidButton.h"
#include "engine/ui/ToggleButton.h"
#include "engine/ui/Window.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/data/GameRace.h"
#include "game/data/HeroAbilityObject.h"
#include "game/data/NPCUnitType.h"
#include "game/data/UsableItemObject.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameScenario.h"
#include "game/flow/GameState.h"
#include "game/flow/MatchPlayerSetup.h"
#include "game/hud/TopLayerRZ.h"
#include "game/menus/MainMenu.h"
#include "game/units/PlayerCommander.h"
#include "tests/engine/ui/UIFixture.h"
#include "tests/game/menus/MenuCatalogues.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// A top layer that records its questions and keeps their listeners.
class AskingTop : public TopLayerRZ {
public:
    // Stands in for the paid question: it keeps the text, the price and the listener, then returns
    // null, so no window is built and the answer comes later from answerYes. The window level is
    // ignored.
    HostedWindow* showCostConfirm(
        const std::string& text, const GameCurrencyAmount& amount, const Functor& listener, int windowLevel) override
    {
        (void)windowLevel;
        costQuestions.push_back(text);
        // Just the rare_minerals part of the price is kept, and a later question overwrites it.
        askedPrice = amount.get("rare_minerals");
        listeners.push_back(listener);
        return nullptr;
    }
    // Plain alerts keep their text in a separate list but share the listener list with the cost
    // questions, so answerYes replies to whichever question came last, of either kind.
    HostedWindow* showAlertWithListener(const std::string& text, const Functor& listener, int windowLevel) override
    {
        (void)windowLevel;
        questions.push_back(text);
        listeners.push_back(listener);
        return nullptr;
    }
    // Plays the player's yes by firing the newest listener. The listener stays in the list, so a
    // second call without a new question would fire the same one again. The assertion leaves just
    // this helper, not the test that called it.
    void answerYes()
    {
        ASSERT_FALSE(listeners.empty());
        // The event lives on the stack, so it is valid only while callEvent runs.
        Event yes(Layer2DEvent::confirmed);
        listeners.back().callEvent(&yes);
    }
    std::vector<std::string> costQuestions;
    std::vector<std::string> questions;
    std::vector<Functor> listeners;
    int32_t askedPrice = 0;
};

// Counts the window's heroChosenEvent. The event's content is ignored, since the tests care how
// often a choice is announced and read the chosen hero from the commander.
struct Heard : ReferenceObject {
    int chosen = 0;
    void hear(Event*) { ++chosen; }
};

// Gives each test a freshly built world: currencies, catalogues, a campaign commander of race 0,
// and a hero window that is added to a layer but not yet opened. Tests change catalogue entries in
// place and then open the window, so the teardown has to release all of that shared state again.
class HeroSelectWindowTest : public UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        screen(480.0f, 320.0f);
        // The window statics and the commander and setup lists are global, so they are cleared
        // before anything here fills them.
        Window::resetWindowStatics();
        resetCommandersForTests();
        resetMatchPlayerSetupsForTests();
        registerCurrency("minerals", "Minerals", "", "", 0, -1);
        registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1);
        buildRaceCatalogue();
        buildBuildableCatalogue();
        buildUsableItemCatalogue();
        buildHeroAbilityCatalogue();
        // Replaces the model scale hook with one that does nothing, so model scales reported while
        // the tests run have no effect.
        setModelScaleHook([](const std::string&, float) {});
        buildEquipmentCatalogue();
        buildUnitTypeCatalogue();
        gameState().gameType = GAME_TYPE_CAMPAIGN;
        buildCommanderList();
        // The window lists heroes of the local commander's race, which is why the tests compare it
        // with heroesOf(0).
        getLocalCommander()->race = 0;
        layer = std::make_unique<Layer2D>();
        window = new HeroSelectWindow();
        layer->addWindow(window);
        window->addEventListener(HeroSelectWindow::heroChosenEvent, Functor(&heard, &Heard::hear));
    }
    void TearDown() override
    {
        KeyTable::resetForTests();
        // The layer with its window goes first, then the menu, and the top layer last, because the
        // application must stop pointing at the top layer before that object is destroyed.
        layer.reset();
        menu.reset();
        CorvaneApplication::setTopLayerForTests(nullptr);
        top.reset();
        // Deletions that were put off run now, while the catalogues and commanders released
        // further down still exist.
        Object::runPendingDeletions();
        // Only the test that loads real model files sets this flag; the others skip the model and
        // texture resets and leave the bundle path alone.
        if (readsBuiltAssets) {
            ModelData::resetForTest();
            TextureData::resetForTests();
            setBundlePath("/");
        }
        resetScenariosForTests();
        releaseTestCommanders();
        resetMatchPlayerSetupsForTests();
        releaseTestCatalogues();
        Window::resetWindowStatics();
        UIFixture::TearDown();
    }
    // The listable heroes of the race, in id order.
    static std::vector<int32_t> heroesOf(int32_t race)
    {
        // Both ends of the id range are included, and ids without a type are skipped. The hidden
        // flag is read at the time of the call, so a test that hides heroes must take this list
        // first. Locked heroes are included.
        std::vector<int32_t> ids;
        for (int32_t id = HeroSelectWindow::firstHeroId; id <= HeroSelectWindow::lastHeroId; ++id)
            if (const NPCUnitType* type = getNPCUnitType(id); type != nullptr && type->race == race && !type->hidden)
                ids.push_back(id);
        return ids;
    }

    // A type of the race, locked, at that price of rare minerals.
    NPCUnitType* lockedAt(int32_t price)
    {
        // Changes the catalogue's own entry for the first hero of race 0, so the window sees the
        // new lock and price. It needs that race to have at least one listable hero, as front() on
        // an empty list is undefined.
        NPCUnitType* type = getNPCUnitType(heroesOf(0).front());
        type->unlocked = false;
        GameCurrencyAmount amount;
        amount.set("rare_minerals", price);
        // Cleared first so that the price is exactly the given amount and not added to the
        // catalogue's own.
        type->unlockPrice->clear();
        type->unlockPrice->addAll(amount);
        return type;
    }
    AskingTop& askingTop()
    {
        // The fixture keeps ownership and the application gets a bare pointer, which TearDown
        // takes back before freeing the object.
        top = std::make_unique<AskingTop>();
        CorvaneApplication::setTopLayerForTests(top.get());
        return *top;
    }

    std::unique_ptr<AskingTop> top;
    std::unique_ptr<MainMenu> menu;
    bool readsBuiltAssets = false;
    std::unique_ptr<Layer2D> layer;
    HeroSelectWindow* window = nullptr;
    Heard heard;
};

TEST_F(HeroSelectWindowTest, TheListHoldsTheRacesUnhiddenHeroesWithKeysFrom32)
{
    KeyTable::setKeyboardAttached(true);
    const std::vector<int32_t> heroes = heroesOf(0);
    ASSERT_GE(heroes.size(), 2u);
    // The ids were collected before this, so the vector still holds the hidden hero. With three
    // heroes the window must show two toggles, and as the last one is hidden, the remaining
    // indexes still line up.
    getNPCUnitType(heroes.back())->hidden = true;
    window->open(false);
    ToggleManager& toggles = window->getHeroToggles();
    ASSERT_EQ(toggles.getToggleCount(), static_cast<int32_t>(heroes.size()) - 1);
    for (int32_t index = 0; index < toggles.getToggleCount(); ++index) {
        EXPECT_EQ(toggles.getToggleAt(index)->buttonId, heroes[static_cast<std::size_t>(index)]);
        EXPECT_EQ(toggles.getToggleAt(index)->hotKey, HeroSelectWindow::firstHeroKey + index);
    }
    EXPECT_EQ(window->getShownHero(), heroes.front());
}

TEST_F(HeroSelectWindowTest, SelectGivesTheShownHeroOrNoneAndAlwaysAnnouncesTheChoiceUnlessLocked)
{
    struct Case {
        const char* what;
        bool locked;
        bool emptyList;
        bool hasHero;
        int announced;
    };
    // Taken once before the loop, because the last case hides all of these heroes and a later call
    // would return nothing.
    const std::vector<int32_t> heroes = heroesOf(0);
    ASSERT_FALSE(heroes.empty());
    for (const Case& c : { Case { "unlocked", false, false, true, 1 }, Case { "locked", true, false, false, 0 },
             Case { "an empty list", false, true, false, 1 } }) {
        SCOPED_TRACE(c.what);
        heard.chosen = 0;
        for (const int32_t id : heroes) {
            getNPCUnitType(id)->unlocked = !c.locked;
            getNPCUnitType(id)->hidden = c.emptyList;
        }
        // Each pass starts with a hero set on the commander, so an empty heroTypes afterwards is
        // not merely the starting state.
        getLocalCommander()->setHeroType(heroes.front());
        window->open(false);
        window->rebuildList();
        window->onSelectClicked();
        PlayerCommander* commander = getLocalCommander();
        EXPECT_EQ(!commander->heroTypes.empty(), c.hasHero);
        // EXPECT does not stop the test, so this guard keeps front() away from an empty list.
        if (c.hasHero) {
            EXPECT_EQ(commander->heroTypes.front()->id, window->getShownHero());
        }
        // With an empty list the choice is still announced once, with no hero; a locked hero
        // announces nothing.
        EXPECT_EQ(heard.chosen, c.announced);
        window->close(false);
    }
}

TEST_F(HeroSelectWindowTest, AnUnlockSpendsThePriceAndTheButtonReadsSelectOnlyWhenItWasPaid)
{
    const std::vector<int32_t> heroes = heroesOf(0);
    NPCUnitType* type = getNPCUnitType(heroes.front());
    type->unlocked = false;
    GameCurrencyAmount price;
    price.set("rare_minerals", 50);
    type->unlockPrice->clear();
    type->unlockPrice->addAll(price);
    window->open(false);
    ASSERT_EQ(window->getShownHero(), type->id);
    EXPECT_EQ(window->getSelectButton()->getLabelText(), HeroSelectWindow::unlockText);
    // Too few minerals: the spend fails and the hero stays locked.
    setPlayerCurrency("rare_minerals", 10, GLOBAL_CURRENCY_PLAYER);
    // Calls the confirmation directly and skips the question, so the price check inside the unlock
    // itself is tested.
    window->onUnlockConfirmed();
    EXPECT_FALSE(type->unlocked);
    // Sets the balance and does not add to it: 80 less the price of 50 leaves the 30 expected
    // below.
    setPlayerCurrency("rare_minerals", 80, GLOBAL_CURRENCY_PLAYER);
    window->onUnlockConfirmed();
    EXPECT_TRUE(type->unlocked);
    EXPECT_EQ(getPlayerCurrency("rare_minerals", GLOBAL_CURRENCY_PLAYER), 30);
    EXPECT_EQ(window->getSelectButton()->getLabelText(), HeroSelectWindow::selectText);
}

TEST_F(HeroSelectWindowTest, TheShownHeroListsItsAbilitiesAfterItsDescription)
{
    window->open(false);
    const int32_t hero = window->getShownHero();
    ASSERT_GE(hero, 0);
    // Rebuilds both texts from the catalogue. Two abilities A and B give the names "A\nB\n", with
    // a closing line break, while the description gains a blank line before each ability. A hero
    // without abilities keeps the bare description and an empty name list.
    std::string expected = getNPCUnitType(hero)->description;
    std::string names;
    for (const HeroAbilityObject* ability : getHeroAbilitiesOfHeroType(hero)) {
        expected += "\n\n" + ability->name + " - " + ability->description;
        names += ability->name + "\n";
    }
    EXPECT_EQ(window->getDescription()->getText(), expected);
    EXPECT_EQ(window->getAbilityNames()->getText(), names);
}

TEST_F(HeroSelectWindowTest, TheViewerLiftsTheLowerStandingHeroes)
{
    // The last two ids, 3 and 29, stand for heroes without a lift and must give zero.
    const std::vector<std::pair<int32_t, float>> cases = {
        { 0, 5.0f },
        { 1, 15.0f },
        { 7, 6.0f },
        { 14, 15.0f },
        { 18, 25.0f },
        { 26, 10.0f },
        { 3, 0.0f },
        { 29, 0.0f },
    };
    for (const auto& [id, lift] : cases)
        EXPECT_FLOAT_EQ(HeroSelectWindow::heroLift(id), lift) << id;
}

// Unlocking with enough minerals asks with the price; with too few it asks whether to get
// more, and a yes opens the main menu's store over the window.
TEST_F(HeroSelectWindowTest, TheUnlockIsAskedWithItsPriceAndTooFewMineralsOpenTheStoreOverTheWindow)
{
    AskingTop& asking = askingTop();
    menu = std::make_unique<MainMenu>(-1);
    NPCUnitType* type = lockedAt(50);
    window->open(false);
    ASSERT_EQ(window->getShownHero(), type->id);
    setPlayerCurrency("rare_minerals", 80, GLOBAL_CURRENCY_PLAYER);
    window->onSelectClicked();
    ASSERT_EQ(asking.costQuestions, std::vector<std::string> { HeroSelectWindow::unlockQuestion });
    EXPECT_EQ(asking.askedPrice, 50);
    asking.answerYes();
    EXPECT_TRUE(type->unlocked);
    EXPECT_EQ(heard.chosen, 0) << "unlocking chooses no hero";

    // Locks the hero again by hand, so the same window can be asked a second time, now with 10
    // minerals against a price of 50.
    type->unlocked = false;
    setPlayerCurrency("rare_minerals", 10, GLOBAL_CURRENCY_PLAYER);
    window->onSelectClicked();
    ASSERT_EQ(asking.questions, std::vector<std::string> { HeroSelectWindow::moreMineralsQuestion });
    EXPECT_FALSE(menu->isStoreWindowOpen());
    // Two listeners are stored by now; the newest belongs to the question about more minerals, so
    // this yes opens the store and buys nothing.
    asking.answerYes();
    EXPECT_TRUE(menu->isStoreWindowOpen());
    EXPECT_TRUE(window->isOpen()) << "the hero window stays open beneath the store";
    EXPECT_FALSE(type->unlocked);
}

// A hero whose mission the current scenario completed is marked; a locked one shows its price.
TEST_F(HeroSelectWindowTest, CompletedHeroesAreMarkedAndLockedOnesShowTheirPrice)
{
    const std::vector<int32_t> heroes = heroesOf(0);
    // Three heroes are needed, one per case: the first completed, the second locked, the third
    // neither.
    ASSERT_GE(heroes.size(), 3u);
    loadScenarioRegistry();
    GameScenario* scenario = findScenario(1);
    ASSERT_NE(scenario, nullptr);
    gameState().currentScenarioId = 1;
    // Keyed by hero id, not by position in the list.
    scenario->heroesCompleted[heroes[0]] = true;
    for (const int32_t id : heroes)
        getNPCUnitType(id)->unlocked = true;
    NPCUnitType* locked = getNPCUnitType(heroes[1]);
    locked->unlocked = false;
    window->open(false);
    // Looks for the completion text among the toggle's direct children; deeper text is not
    // searched.
    const auto marked = [&](int32_t index) {
        auto* toggle = dynamic_cast<DisplayObject*>(window->getHeroToggles().getToggleAt(index));
        for (int i = 0; i < toggle->getNumChildren(); ++i)
            if (const auto* text = dynamic_cast<const TextField*>(toggle->getChildAt(i));
                text != nullptr && text->getText() == HeroSelectWindow::completeText)
                return true;
        return false;
    };
    // A Layout child of the toggle counts as the price display; the amount in it is not read.
    const auto priced = [&](int32_t index) {
        auto* toggle = dynamic_cast<DisplayObject*>(window->getHeroToggles().getToggleAt(index));
        for (int i = 0; i < toggle->getNumChildren(); ++i)
            if (dynamic_cast<const Layout*>(toggle->getChildAt(i)) != nullptr)
                return true;
        return false;
    };
    EXPECT_TRUE(marked(0));
    EXPECT_FALSE(priced(0));
    EXPECT_FALSE(marked(1)) << "a locked hero is not marked";
    EXPECT_TRUE(priced(1));
    EXPECT_FALSE(marked(2));
    EXPECT_FALSE(priced(2));
}

// The info button shows the shown unit's statistics and a second press takes them away.
TEST_F(HeroSelectWindowTest, TheInfoPanelComesAndGoes)
{
    window->open(false);
    // The panel describes the shown unit, so a model must be in the viewer before the first press.
    ASSERT_NE(window->getViewer()->getModel(), nullptr);
    window->toggleInfoPanel();
    ASSERT_NE(window->getInfoPanel(), nullptr);
    EXPECT_FLOAT_EQ(window->getInfoPanel()->scaleX, 0.75f);
    window->toggleInfoPanel();
    EXPECT_EQ(window->getInfoPanel(), nullptr);
}

// Every hero each race's window lists shows the model the build generated for it: loaded from
// the program's assets with its bones and its standing and walking clips.
TEST_F(HeroSelectWindowTest, EveryListedHeroOfEveryRaceLoadsItsBuiltModelWithIdleAndWalk)
{
    // Set before the path changes, so TearDown restores the state even when an assertion ends the
    // test early.
    readsBuiltAssets = true;
    setBundlePath(KM_BINARY_DIR "/game/assets/");
    std::set<std::string> shown;
    for (int32_t race = 0; race < 5; ++race) {
        SCOPED_TRACE(race);
        const std::vector<int32_t> heroes = heroesOf(race);
        EXPECT_EQ(heroes.size(), 3u);
        // The race has to be set before open, and the window is closed at the end of each pass so
        // that the next open picks up the new one.
        getLocalCommander()->race = race;
        window->open(false);
        ASSERT_EQ(window->getRace(), race);
        for (const int32_t id : heroes) {
            SCOPED_TRACE(id);
            window->showHero(id);
            ASSERT_EQ(window->getShownHero(), id);
            auto* model = dynamic_cast<Model*>(window->getViewer()->getModel());
            ASSERT_NE(model, nullptr);
            EXPECT_EQ(model->getName(), getNPCUnitType(id)->model);
            // The name check above can pass without a file, so this asserts that model data was
            // really loaded before the skeleton and clips are asked for.
            ASSERT_NE(model->getActiveModel(), nullptr) << "no model file " << getNPCUnitType(id)->model;
            EXPECT_TRUE(model->hasSkeleton());
            EXPECT_GT(model->getAnimationFrames("idle"), 0u);
            EXPECT_GT(model->getAnimationFrames("walk"), 0u);
            // A set drops repeated names, so two heroes sharing a model would bring the final
            // count below five races times three heroes.
            shown.insert(model->getName());
        }
        window->close(false);
    }
    // Fifteen heroes, each of its own model.
    EXPECT_EQ(shown.size(), 15u);
}

} // namespace
