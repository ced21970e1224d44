// The unit manager window: a fresh working copy on every show, the race's equipment with its
// levels and locks, items replacing each other, ranks keeping the items, the statistics, the
// save path that asks, names at most 12 characters and fails without a stored id, the delete
// that changes nothing, and previews that leave the synchronised generator alone.
#include "game/menus/UnitManagerWindow.h"

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Layer2D.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/resources/SerialNumbers.h"
#include "engine/text/Text.h"
#include "engine/text/TextField.h"
#include "engine/ui/InputTextField.h"
#include "engine/ui/LabelToggle.h"
#include "engine/ui/Layout.h"
#include "engine/ui/List.h"
#include "engine/ui/ModelViewer.h"
#include "engine/ui/SolidButton.h"
#include "engine/ui/TopLayer.h"
#include "game/data/BuildableCatalogue.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameRace.h"
#include "game/data/HeroAbilityObject.h"
#include "game/data/NPCUnitType.h"
#include "game/data/UsableItemObject.h"
#include "game/flow/CommanderList.h"
#include "game/flow/GameState.h"
#include "game/flow/MatchPlayerSetup.h"
#include "game/hud/InputTextFieldWindow.h"
#include "game/units/PlayerCommander.h"
#include "tests/engine/ui/UIFixture.h"
#include "tests/engine/ui/UITime.h"
#include "tests/game/menus/MenuCatalogues.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The local commander is given this race, and the helper that collects the offered items filters
// by it.
constexpr std::int32_t humans = 0;

// A top layer that records its alerts and keeps their listeners.
class RecordingTop : public TopLayer {
public:
    // No window is created and null is returned; the text is only recorded, so a test can read the
    // latest alert at the end of the list.
    HostedWindow* showAlert(const std::string& text, int windowLevel) override
    {
        (void)windowLevel;
        alerts.push_back(text);
        return nullptr;
    }
    HostedWindow* showAlertWithListener(const std::string& text, const Functor& listener, int windowLevel) override
    {
        (void)windowLevel;
        alerts.push_back(text);
        // The listener is stored in the order of the questions and stays there after an answer.
        // One question can therefore be answered twice, which the saving test uses for a no
        // followed by a yes.
        listeners.push_back(listener);
        return nullptr;
    }
    // The last question answered with yes (or no).
    void answer(bool yes)
    {
        // Calling back() on an empty vector is undefined, so a question that was never asked has
        // to stop here.
        ASSERT_FALSE(listeners.empty());
        Event answer(yes ? Layer2DEvent::confirmed : Layer2DEvent::cancelled);
        listeners.back().callEvent(&answer);
    }
    std::vector<std::string> alerts;
    std::vector<Functor> listeners;
};

// Builds the catalogues, a local commander and a recording top layer, then puts a unit manager
// window on a layer without opening it. Tests can therefore still change catalogue items before
// the window reads them.
class UnitManagerWindowTest : public UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        screen(480.0f, 320.0f);
        Window::resetWindowStatics();
        Text::initialize(std::make_unique<Text>());
        displayHooks().deleteLater = [](Object* object) { object->destroy(false); };
        resetCommandersForTests();
        resetMatchPlayerSetupsForTests();
        resetSyncedRandomForTests();
        resetSerialNumbers();
        registerCurrency("minerals", "Minerals", "", "", 0, -1);
        registerCurrency("rare_minerals", "Rare Minerals", "", "", 0, -1);
        buildRaceCatalogue();
        buildBuildableCatalogue();
        buildUsableItemCatalogue();
        buildHeroAbilityCatalogue();
        // The scale hook is replaced by one that does nothing before the equipment and unit types
        // are built.
        setModelScaleHook([](const std::string&, float) {});
        buildEquipmentCatalogue();
        buildUnitTypeCatalogue();
        gameState().gameType = GAME_TYPE_SANDBOX;
        buildCommanderList();
        // The local commander exists only once the list is built, so its race is set after that
        // and before the window is constructed.
        getLocalCommander()->race = humans;
        top = std::make_unique<RecordingTop>();
        CorvaneApplication::setTopLayerForTests(top.get());
        // With this hook a request for text input creates a real entry window, which entryWindow()
        // then looks for among the top layer's children.
        topLayerHooks().createTextInputWindow = &InputTextFieldWindow::createForTopLayer;
        layer = std::make_unique<Layer2D>();
        window = new UnitManagerWindow();
        layer->addWindow(window);
    }
    void TearDown() override
    {
        // The order matters: the layer goes first while the top layer is still registered, then
        // the registration is cleared before its object is freed. Pending deletions run before the
        // hooks and catalogues are taken away.
        layer.reset();
        CorvaneApplication::setTopLayerForTests(nullptr);
        top.reset();
        Object::runPendingDeletions();
        topLayerHooks() = TopLayerHooks {};
        displayHooks() = DisplayHooks {};
        releaseTestCommanders();
        resetMatchPlayerSetupsForTests();
        releaseTestCatalogues();
        Text::resetForTests();
        Window::resetWindowStatics();
        UIFixture::TearDown();
    }

    // The race's items the composer offers, in id order.
    static std::vector<CharacterEquipmentObject*> offered()
    {
        std::vector<CharacterEquipmentObject*> items;
        // The last id is included. Ids without an item give null and are skipped, as are items of
        // other races and hidden ones.
        for (std::int32_t id = 0; id <= UnitManagerWindow::lastEquipmentId; ++id)
            if (CharacterEquipmentObject* item = getCharacterEquipment(id);
                item != nullptr && item->race == humans && !item->hidden)
                items.push_back(item);
        return items;
    }
    // Finds a toggle by the item's id, which it carries as its button id, and returns null for an
    // item that is not listed. Tests look a toggle up again on every use, because a change of rank
    // rebuilds the list and a kept pointer would be stale.
    LabelToggle* itemToggle(std::int32_t id) const
    {
        for (DisplayObject* entry : window->getEquipmentList()->getItems())
            if (auto* toggle = dynamic_cast<LabelToggle*>(entry); toggle != nullptr && toggle->buttonId == id)
                return toggle;
        return nullptr;
    }
    void click(std::int32_t id)
    {
        // An ASSERT leaves only this helper; the calling test carries on after the recorded
        // failure.
        LabelToggle* toggle = itemToggle(id);
        ASSERT_NE(toggle, nullptr) << id;
        Event clicked(ButtonEventType::click, static_cast<EventDispatcher*>(toggle));
        toggle->dispatchEvent(&clicked);
    }
    // Collects the ids in list order, not in the order of the clicks, so a comparison with a fixed
    // vector also depends on how the list is sorted.
    std::vector<std::int32_t> selectedItems() const
    {
        std::vector<std::int32_t> ids;
        for (DisplayObject* entry : window->getEquipmentList()->getItems())
            if (auto* toggle = dynamic_cast<LabelToggle*>(entry); toggle != nullptr && toggle->isSelected())
                ids.push_back(toggle->buttonId);
        return ids;
    }
    // Two offered, unlinked items that compete for one place, and one that competes with
    // neither.
    void pickItems(
        CharacterEquipmentObject*& first, CharacterEquipmentObject*& second, CharacterEquipmentObject*& other)
    {
        // If fewer than three items are offered, the helper returns early and leaves the caller's
        // pointers as they were, which is null in these tests.
        const std::vector<CharacterEquipmentObject*> items = offered();
        ASSERT_GE(items.size(), 3u);
        first = items[0];
        second = items[1];
        other = items[2];
        // The catalogue's own items are changed, not copies, so the window sees the new slots.
        // SetUp builds the catalogue anew for each test, which keeps the change from spreading.
        first->slot = second->slot = SLOT_RIGHT_HAND;
        other->slot = SLOT_BODY;
        for (CharacterEquipmentObject* item : { first, second, other }) {
            // Exclusive items in the same slot push each other out, and a link of -1 means that no
            // second item comes along to disturb the selection.
            item->exclusive = 1;
            item->linkedEquipment = -1;
        }
    }

    // Returns the first entry window on the top layer, or null. The saving test also uses the null
    // to show that no name was asked for.
    InputTextFieldWindow* entryWindow() const
    {
        for (int i = 0; i < top->getNumChildren(); ++i)
            if (auto* entry = dynamic_cast<InputTextFieldWindow*>(top->getChildAt(i)))
                return entry;
        return nullptr;
    }

    std::unique_ptr<RecordingTop> top;
    std::unique_ptr<Layer2D> layer;
    // A plain pointer for the tests; the fixture does not delete the window through it.
    UnitManagerWindow* window = nullptr;
};

TEST_F(UnitManagerWindowTest, EveryShowStartsFromAFreshCopyOfTheRacesLeaderAndHidingDropsIt)
{
    window->open(false);
    NPCUnitType* first = window->getWorkingCopy();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, getRaceBaseUnitTypeId(humans));
    EXPECT_EQ(window->getTypeToggles().getToggleCount(), 1) << "only \"Create New\" is listed";
    EXPECT_EQ(window->getTypeToggles().getSelectedToggle(), window->getCreateToggle());
    EXPECT_EQ(window->getCreateToggle()->getOnLabelText(), "Create New");
    EXPECT_EQ(window->getNameText()->getText(), "New Unit");
    EXPECT_NE(window->getViewer()->getModel(), nullptr);
    // Visibility is checked through alpha: with "Create New" chosen, ranks and the save button are
    // shown and the delete button is not.
    EXPECT_EQ(window->getRankLayout()->alpha, 1.0f);
    EXPECT_EQ(window->getSaveButton()->alpha, 1.0f);
    EXPECT_EQ(window->getDeleteButton()->alpha, 0.0f);
    window->close(false);
    // Closing drops the copy, so the pointer taken above must not be used from here on. The second
    // copy is not compared with it either, since a new object may get the same address.
    EXPECT_EQ(window->getWorkingCopy(), nullptr);
    window->open(false);
    EXPECT_NE(window->getWorkingCopy(), nullptr);
    EXPECT_TRUE(window->getWorkingCopy()->equipment.empty());
}

TEST_F(UnitManagerWindowTest, TheRacesUnhiddenItemsAreListedWithTheirLevelOrALock)
{
    std::vector<CharacterEquipmentObject*> items = offered();
    ASSERT_GE(items.size(), 2u);
    // The items are prepared before the window opens, because the list takes its levels and locks
    // from them at that point.
    items[0]->unlocked = true;
    items[0]->requiredLevel = 3;
    items[1]->unlocked = false;
    CharacterEquipmentObject* hidden = items.back();
    hidden->hidden = true;
    window->open(false);
    // The items were collected before the last one was hidden, hence the minus one: with five
    // collected, four toggles are expected.
    ASSERT_EQ(window->getEquipmentToggles().getToggleCount(), static_cast<std::int32_t>(items.size()) - 1);
    LabelToggle* level = itemToggle(items[0]->id);
    LabelToggle* locked = itemToggle(items[1]->id);
    ASSERT_NE(level, nullptr);
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(itemToggle(hidden->id), nullptr);
    EXPECT_EQ(level->getChildByName(UnitManagerWindow::lockName), nullptr);
    bool shown = false;
    // The level is an unnamed text among the toggle's children, so it is found by its content: a
    // required level of 3 gives "L.3".
    for (int i = 0; i < level->getNumChildren(); ++i)
        if (const auto* text = dynamic_cast<const TextField*>(level->getChildAt(i));
            text != nullptr && text->getText() == "L.3")
            shown = true;
    EXPECT_TRUE(shown) << "an unlocked item shows its level";
    EXPECT_NE(locked->getChildByName(UnitManagerWindow::lockName), nullptr);
}

TEST_F(UnitManagerWindowTest, ChoosingAnItemForATakenPlaceTurnsTheReplacedOneOffAndRanksKeepTheItems)
{
    CharacterEquipmentObject* first = nullptr;
    CharacterEquipmentObject* second = nullptr;
    CharacterEquipmentObject* other = nullptr;
    pickItems(first, second, other);
    window->open(false);
    window->getWorkingCopy()->setRank(2);
    click(first->id);
    click(other->id);
    // The right hand and the body are different places, so both items stay selected.
    EXPECT_EQ(selectedItems(), (std::vector<std::int32_t> { first->id, other->id }));
    // This item wants the right hand too. The first one must leave both the working copy and the
    // toggles, while the item on the body is untouched.
    click(second->id);
    EXPECT_TRUE(window->getWorkingCopy()->hasEquipment(second->id));
    EXPECT_FALSE(window->getWorkingCopy()->hasEquipment(first->id)) << "replaced";
    EXPECT_FALSE(itemToggle(first->id)->isSelected());
    EXPECT_TRUE(itemToggle(second->id)->isSelected());
    EXPECT_TRUE(itemToggle(other->id)->isSelected());

    // Rank 3 rebuilds the list with the held items still selected, and more slots.
    ASSERT_TRUE(window->getRankToggles().selectById(3, true));
    // The slot count is read from the same working copy, so the change of rank has to reach the
    // copy as well as the list.
    EXPECT_EQ(window->getWorkingCopy()->slotCount, 4);
    EXPECT_TRUE(itemToggle(second->id)->isSelected());
    EXPECT_TRUE(itemToggle(other->id)->isSelected());
    EXPECT_FALSE(itemToggle(first->id)->isSelected());

    // Clicking a held item takes it off.
    click(other->id);
    EXPECT_FALSE(window->getWorkingCopy()->hasEquipment(other->id));
    EXPECT_FALSE(itemToggle(other->id)->isSelected());
}

TEST_F(UnitManagerWindowTest, TheStatsListTheSquadSpawnAndTheUnitsValues)
{
    window->open(false);
    const std::string stats = window->getStatsText()->getText();
    const NPCUnitType& copy = *window->getWorkingCopy();
    // A reverse search limited to position 0 can only match at the very start, which makes it a
    // test for a prefix. A squad of 4 would have to begin with "Squad: 4 Units" and go on with the
    // spawn line.
    EXPECT_EQ(stats.rfind("Squad: " + std::to_string(copy.squadSize) + " Units\nSpawn: ", 0), 0u) << stats;
    EXPECT_EQ(stats.find("Level: "), std::string::npos) << "the working copy is no catalogue type";
    // The leading line break ties each label to the start of a line, so the same letters inside
    // another line do not count.
    for (const char* line : { "\nHP: ", "\nSpeed: ", "\nDodge: ", "\nArmor: ", "\nDamage: ", "\nAOE: " })
        EXPECT_NE(stats.find(line), std::string::npos) << line;
    EXPECT_NE(stats.find(" Block"), std::string::npos) << stats;
}

TEST_F(UnitManagerWindowTest, SavingAsksForANameOfAtMost12CharactersAndFailsWithoutAStoredId)
{
    window->open(false);
    window->getSaveButton()->dispatch(ButtonEventType::click);
    ASSERT_EQ(top->alerts.size(), 1u);
    EXPECT_EQ(top->alerts[0], "Save this combination as a new unit type?");
    top->answer(false);
    EXPECT_EQ(entryWindow(), nullptr) << "a no asks for no name";
    // The listener of the first question is called again, this time with a yes, so no second click
    // on the save button is needed.
    top->answer(true);
    InputTextFieldWindow* entry = entryWindow();
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->maxLength, UnitManagerWindow::nameMaxLength);
    // Typed through the window's own field once it has opened: the 13th character does not get in.
    advanceUiTime(0.5f);
    ASSERT_NE(entry->getNativeField(), nullptr);
    entry->getNativeField()->setText("Thirteen char");
    // The event still carries all 13 characters, while the name stored below has 12: "Thirteen
    // char" ends up as "Thirteen cha". The limit therefore holds for the name that reaches the
    // working copy.
    DataEvent ended(InputTextFieldContract::EDITING_ENDED, &InputTextField::events());
    ended.strings["text"] = "Thirteen char";
    InputTextField::events().dispatchEvent(&ended);
    EXPECT_EQ(top->alerts.back(), "There was an error saving this unit!");
    ASSERT_NE(window->getWorkingCopy(), nullptr);
    // The name is set on the copy even though saving failed, and the copy itself survives the
    // failure.
    EXPECT_EQ(window->getWorkingCopy()->name, "Thirteen cha");

    const std::int32_t tableSize = getUnitTypeTableSize();
    const NPCUnitType* base = getNPCUnitType(getRaceBaseUnitTypeId(humans));
    // The name is copied into a string of its own. Reading it later through the same pointer alone
    // would compare the object with itself and miss a change made in place.
    const std::string baseName = base->name;
    struct Case {
        std::string name;
        std::string alert;
    };
    // An empty name is turned down with its own message. "Brutes" is well within 12 characters and
    // gets as far as the save, which then fails.
    for (const Case& c : { Case { "", "You must specify a name for your unit." },
             Case { "Brutes", "There was an error saving this unit!" } }) {
        DataEvent entered(TopLayerEvent::textEntered);
        entered.strings["text"] = c.name;
        // The handler is called directly, without the question and the entry window before it.
        window->onNameEntered(&entered);
        EXPECT_EQ(top->alerts.back(), c.alert) << c.name;
    }
    // A failed save must leave the catalogue as it was: the same number of types, the same base
    // object and the same name in it.
    EXPECT_EQ(getUnitTypeTableSize(), tableSize);
    EXPECT_EQ(getNPCUnitType(getRaceBaseUnitTypeId(humans)), base);
    EXPECT_EQ(base->name, baseName);
    EXPECT_EQ(window->getTypeToggles().getToggleCount(), 1) << "nothing new is listed";
}

TEST_F(UnitManagerWindowTest, DeletingAsksAndChangesNothing)
{
    window->open(false);
    // The pointer, the number of items and the number of list entries are noted before the click,
    // to be compared once the question has been answered with yes.
    NPCUnitType* copy = window->getWorkingCopy();
    const std::size_t items = copy->equipment.size();
    const int entries = window->getTypeList()->getItemCount();
    window->getDeleteButton()->dispatch(ButtonEventType::click);
    ASSERT_EQ(top->alerts.size(), 1u);
    EXPECT_EQ(top->alerts[0], "Are you sure you want to delete this unit type?");
    top->answer(true);
    EXPECT_EQ(window->getWorkingCopy(), copy);
    EXPECT_EQ(copy->equipment.size(), items);
    EXPECT_EQ(window->getTypeList()->getItemCount(), entries);
    // The yes brings up no further alert, neither an error nor a confirmation.
    EXPECT_EQ(top->alerts.size(), 1u);
}

TEST_F(UnitManagerWindowTest, ComposingDrawsNoSynchronisedNumberAndTakesNoSerialNumber)
{
    CharacterEquipmentObject* first = nullptr;
    CharacterEquipmentObject* second = nullptr;
    CharacterEquipmentObject* other = nullptr;
    pickItems(first, second, other);
    // Both counters are read after SetUp has built the catalogues and commanders, so only what the
    // window itself does is measured.
    const std::int32_t draws = syncedRandomCount();
    const std::int32_t serial = currentSerialNumber();
    window->open(false);
    click(first->id);
    click(second->id);
    window->getRankToggles().selectById(2, true);
    window->close(false);
    // Opening again makes a second working copy and preview, so the check covers repeated shows as
    // well. One draw from the synchronised generator would shift every later number taken from it.
    window->open(false);
    EXPECT_EQ(syncedRandomCount(), draws);
    EXPECT_EQ(currentSerialNumber(), serial);
}

} // namespace
