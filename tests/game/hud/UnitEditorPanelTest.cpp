// The unit equipment card: its slot buttons and empty-slot count, the barracks and spawn
// texts, the three modes with the struck-through item, the model that keeps its turning
// angle, the removal queued as action 15 for the next turn, and previews that leave the
// synchronised generator and the serial counter alone.
#include "game/hud/UnitEditorPanel.h"

#include "ReferenceWindowFixture.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/RandomGenerator.h"
#include "engine/platform/Device.h"
#include "engine/resources/SerialNumbers.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/SolidButton.h"
#include "game/data/CharacterEquipmentObject.h"
#include "game/data/EquipmentCatalogue.h"
#include "game/data/NPCUnitType.h"
#include "game/flow/CommanderList.h"
#include "game/multiplayer/KMGameAction.h"
#include "game/multiplayer/LockstepQueue.h"
#include "game/units/NPCUnit.h"
#include "game/units/PlayerCommander.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Inclusive end of the id scan in SetUp. The scan stops sooner once it has four buildable entries,
// so a catalogue with fewer runs to this id and then fails the size assertion.
constexpr std::int32_t lastItemId = 128;

// A commander that offers (or not) the removal action.
class RemovingCommander : public PlayerCommander {
public:
    RemovingCommander()
        : PlayerCommander(1)
    {
    }
    // The action returned is a member of the commander, so the caller gets a borrowed pointer that
    // lives as long as the commander. With `offers` off, even the removal type gives null.
    CommanderAction* findAction(int32_t type) override
    {
        return type == UnitEditorPanel::REMOVE_ACTION_TYPE && offers ? &offered : nullptr;
    }
    bool offers = true;
    CommanderAction offered;
};

class UnitEditorPanelTest : public HudWindowTest {
protected:
    void SetUp() override
    {
        HudWindowTest::SetUp();
        // The catalogue has to stand before the scan, since `items` keeps plain pointers to its
        // entries.
        buildEquipmentCatalogue();
        for (std::int32_t id = 0; id <= lastItemId && items.size() < 4; ++id) {
            CharacterEquipmentObject* entry = getCharacterEquipment(id);
            if (entry != nullptr && entry->kind == BUILDABLE_EQUIPMENT)
                items.push_back(entry);
        }
        ASSERT_EQ(items.size(), 4u);
        // Two right-hand items that replace each other, a body item and a slotless trait.
        const std::int32_t slots[] = { SLOT_RIGHT_HAND, SLOT_RIGHT_HAND, SLOT_BODY, SLOT_NONE };
        // Writes over the catalogue's own values, so what replaces what depends on this table
        // alone: items 0 and 1 compete for the right hand, 2 takes the body, and 3 has no slot and
        // is not exclusive.
        for (std::size_t i = 0; i < items.size(); ++i) {
            items[i]->slot = slots[i];
            items[i]->exclusive = slots[i] == SLOT_NONE ? 0 : 1;
            items[i]->linkedEquipment = -1;
        }
        // Kept as a plain pointer with no delete in the fixture; TearDown leaves the clearing to
        // resetCommandersForTests().
        commander = new RemovingCommander();
        setLocalCommander(commander);
    }
    // Runs against the order of SetUp: the commanders go before the catalogue, because their unit
    // types hold plain pointers to its entries.
    void TearDown() override
    {
        layer.reset();
        resetCommandersForTests();
        releaseEquipmentCatalogue();
        HudWindowTest::TearDown();
    }

    // A type of the commander with the slots and the items of `held` (indices into items).
    NPCUnitType& typeWith(std::int32_t slots, const std::vector<std::size_t>& held, std::int32_t requiredLevel = 1)
    {
        // The id is the list's size plus 7, so the first type gets 7 and the next 8. Ids stay
        // distinct while the list only grows, and start again at 7 once it is cleared.
        auto type = std::make_unique<NPCUnitType>(static_cast<std::int32_t>(commander->unitTypes.size()) + 7);
        type->slotCount = slots;
        type->requiredLevel = requiredLevel;
        // Nothing here holds the items to the slot count, so a type can carry two items with one
        // slot, as one case of the slot button test needs.
        for (const std::size_t index : held)
            type->equipment.push_back(items[index]);
        commander->unitTypes.push_back(std::move(type));
        // The list holds pointers to the types, so this reference outlives later additions to the
        // list, but not a clear() of it.
        return *commander->unitTypes.back();
    }

    static std::vector<std::string> buttonTexts(const UnitEditorPanel& panel)
    {
        std::vector<std::string> texts;
        const Layout* slots = panel.getSlotLayout();
        // Keeps the layout's order and passes over children that are not solid buttons. The
        // empty-slot count is gathered too, as it is such a button itself.
        for (int i = 0; i < slots->getNumChildren(); ++i)
            if (const auto* button = dynamic_cast<const SolidButton*>(slots->getChildAt(i)))
                texts.push_back(button->getLabelText());
        return texts;
    }
    static bool struck(const SolidButton* button)
    {
        return button->getChildByName(UnitEditorPanel::lineName) != nullptr;
    }
    // Counts the lines where struck() only finds one, so a second line drawn over the first shows
    // up as 2.
    static int lines(SolidButton* button)
    {
        int count = 0;
        for (int i = 0; i < button->getNumChildren(); ++i)
            if (button->getChildAt(i)->getName() == UnitEditorPanel::lineName)
                ++count;
        return count;
    }
    static void step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            defaultAnimator().update(AnimatorObject::ALL_GROUPS);
    }
    // An event whose target is the button. The tests hand it straight to onRemoveEquipment(), so
    // no pointer input or event dispatch takes part.
    static Event clickOn(SolidButton* button)
    {
        return Event(ButtonEventType::click, static_cast<EventDispatcher*>(button));
    }

    // Borrowed catalogue entries, in the order of the slot table in SetUp. Tests name them by
    // index, so a change of that table changes what every index means.
    std::vector<CharacterEquipmentObject*> items;
    RemovingCommander* commander = nullptr;
};

TEST_F(UnitEditorPanelTest, SlotButtonsForFilledSlotsAndACountOfTheEmptyOnes)
{
    struct Case {
        std::int32_t slots;
        std::vector<std::size_t> held;
        std::size_t itemButtons;
        std::string emptyText;
    };
    // The count is the slots less the items: 3 slots with one item leave 2, a single one drops the
    // plural, and none at all leaves the button out.
    const std::vector<Case> cases {
        { 3, { 0 }, 1, "2 empty slots" },
        { 2, { 0 }, 1, "1 empty slot" },
        { 3, {}, 0, "3 empty slots" },
        { 2, { 0, 2 }, 2, "" },
        // Items past the slot count are not shown.
        { 1, { 0, 2 }, 1, "" },
    };
    for (const Case& c : cases) {
        UnitEditorPanel panel;
        NPCUnitType& type = typeWith(c.slots, c.held);
        panel.setUnitType(&type);
        // Has to be fatal, because the loop below indexes the buttons up to this count.
        ASSERT_EQ(panel.getEquipmentButtons().size(), c.itemButtons) << c.slots;
        std::vector<std::string> expected;
        for (std::size_t i = 0; i < c.itemButtons; ++i) {
            expected.push_back(items[c.held[i]]->name);
            EXPECT_EQ(panel.getEquipmentButtons()[i]->buttonId, items[c.held[i]]->id);
        }
        if (!c.emptyText.empty())
            expected.push_back(c.emptyText);
        EXPECT_EQ(buttonTexts(panel), expected) << c.slots;
        const Layout* slots = panel.getSlotLayout();
        // The layout ends one spacing before the tap area. Its own height is part of the sum, so
        // it can only be placed once its buttons have given it that height.
        EXPECT_FLOAT_EQ(slots->y, panel.getTapArea()->y - slots->height - slots->spacing);
    }
}

TEST_F(UnitEditorPanelTest, TheBarracksAndSpawnTextsFollowTheTechLevelAndTheType)
{
    NPCUnitType& type = typeWith(2, {}, 2);
    type.spawnTime = 24.4f;
    UnitEditorPanel panel;
    // One level below the type's required 2, so the requirement shows. The spawn time of 24.4 is
    // shown as whole seconds, 24.
    commander->techLevel = 1;
    panel.setUnitType(&type);
    EXPECT_EQ(panel.getBarracksText()->getText(), "L.2 Barracks\nRequired");
    EXPECT_EQ(panel.getSpawnText()->getText(), "Level 2\n24s spawn time");
    commander->techLevel = 2;
    panel.refresh();
    EXPECT_EQ(panel.getBarracksText()->getText(), "Active");
    setLocalCommander(nullptr);
    panel.refresh();
    EXPECT_EQ(panel.getBarracksText()->getText(), "") << "no commander, no requirement";
    // The commander comes back first, so that what follows is the effect of the missing type
    // alone.
    setLocalCommander(commander);
    panel.setUnitType(nullptr);
    EXPECT_EQ(panel.getModel(), nullptr);
    EXPECT_FALSE(panel.getInfoButton()->isEnabled());
    EXPECT_EQ(panel.getInfoButton()->alpha, 0.0f);
}

TEST_F(UnitEditorPanelTest, TheModesShowTheirMessagesAndTheTapAreaOnlyWithAnEmptySlot)
{
    struct Case {
        std::int16_t mode;
        std::vector<std::size_t> held;
        std::int32_t deviceType;
        std::string message;
        bool tapShown;
        std::int32_t preview;
        std::int32_t pendingAfter;
    };
    const std::int32_t pending = items[2]->id;
    // In the full case the slotless item 3 still uses up one of the two slots. There the preview
    // is -1 but the pending item stays, while the normal and level-too-low modes drop the pending
    // item to -1 as well.
    const std::vector<Case> cases {
        { UnitEditorPanel::MODE_EQUIPPING, { 0 }, Device::DEVICE_TYPE_TABLET, "Tap to equip", true, pending, pending },
        { UnitEditorPanel::MODE_EQUIPPING, { 0 }, Device::DEVICE_TYPE_POINTER, "Click to equip", true, pending,
            pending },
        { UnitEditorPanel::MODE_EQUIPPING, { 0, 3 }, Device::DEVICE_TYPE_TABLET, "No empty slots", false, -1, pending },
        { UnitEditorPanel::MODE_LEVEL_TOO_LOW, { 0 }, Device::DEVICE_TYPE_TABLET, "Level too low", false, -1, -1 },
        { UnitEditorPanel::MODE_NORMAL, { 0 }, Device::DEVICE_TYPE_TABLET, "", false, -1, -1 },
    };
    for (const Case& c : cases) {
        // Set before the panel is made and its mode chosen, since the wording, tap or click,
        // follows the device type.
        Device::setDeviceType(c.deviceType);
        UnitEditorPanel panel;
        panel.setUnitType(&typeWith(2, c.held));
        // Goes before setState(), which turns it into the preview or clears it, depending on the
        // mode and the empty slots.
        panel.pendingEquipment = pending;
        EXPECT_TRUE(panel.setState(c.mode));
        EXPECT_EQ(panel.getState(), c.mode);
        EXPECT_EQ(panel.getMessageText()->getText(), c.message) << c.mode;
        EXPECT_EQ(panel.getTapArea()->isVisible(), c.tapShown) << c.message;
        EXPECT_EQ(panel.previewEquipment, c.preview) << c.message;
        EXPECT_EQ(panel.pendingEquipment, c.pendingAfter) << c.message;
        // Without a message the spawn text takes the message's own place; with one it stands 12
        // units further down.
        const float spawnY = c.message.empty() ? panel.getMessageText()->y : panel.getMessageText()->y + 12.0f;
        EXPECT_FLOAT_EQ(panel.getSpawnText()->y, spawnY) << c.message;
    }
}

TEST_F(UnitEditorPanelTest, EquippingStrikesThroughTheItemThatWouldBeReplacedOnly)
{
    UnitEditorPanel panel;
    panel.setUnitType(&typeWith(3, { 0, 2 }));
    // The second right-hand item is pending against a held right-hand item and a body item. Two of
    // three slots are filled, so equipping is still possible.
    panel.pendingEquipment = items[1]->id;
    panel.setState(UnitEditorPanel::MODE_EQUIPPING);
    ASSERT_EQ(panel.getEquipmentButtons().size(), 2u);
    EXPECT_TRUE(struck(panel.getEquipmentButtons()[0])) << "the other right-hand item goes";
    EXPECT_FALSE(struck(panel.getEquipmentButtons()[1])) << "the body item stays";
    // Setting the mode again draws the line again, once.
    panel.setState(UnitEditorPanel::MODE_EQUIPPING);
    EXPECT_EQ(lines(panel.getEquipmentButtons()[0]), 1);
    // A slotless pending item replaces nothing; leaving the mode removes the lines.
    panel.pendingEquipment = items[3]->id;
    panel.setState(UnitEditorPanel::MODE_EQUIPPING);
    EXPECT_FALSE(struck(panel.getEquipmentButtons()[0]));
    // Brings the line back before the mode is left. The slotless item had already removed it, so
    // without this step the last check would pass even if leaving the mode removed nothing.
    panel.pendingEquipment = items[1]->id;
    panel.setState(UnitEditorPanel::MODE_EQUIPPING);
    panel.setState(UnitEditorPanel::MODE_NORMAL);
    EXPECT_FALSE(struck(panel.getEquipmentButtons()[0]));
}

TEST_F(UnitEditorPanelTest, TheModelTurnsUntexturedAndKeepsItsAngleAcrossRefreshes)
{
    UnitEditorPanel panel;
    NPCUnitType& type = typeWith(2, { 0 });
    panel.setUnitType(&type);
    NPCUnit* first = panel.getModel();
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->rotationY, 180.0f);
    EXPECT_EQ(panel.getChildAt(1), first) << "just above the background";
    step(5);
    // The angle is copied out because the next setUnitType() may replace the model; `first` is not
    // read after that.
    const float turned = first->rotationY;
    EXPECT_NE(turned, 180.0f) << "it turns by itself";
    panel.setUnitType(&type);
    NPCUnit* second = panel.getModel();
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->rotationY, turned);
    EXPECT_EQ(panel.getChildAt(1), second);
    EXPECT_FLOAT_EQ(second->animationSpeed, 0.8f);
}

TEST_F(UnitEditorPanelTest, ClickingAnItemQueuesItsRemovalForTheNextTurnOnlyForTheCommandersType)
{
    network.localPlayer = 1;
    gameState().localPlayerNumber = 1;
    // Only there to push the type under test to index 1, so that the first parameter of the record
    // is told apart from a default 0.
    typeWith(2, { 0 });
    NPCUnitType& second = typeWith(2, { 2, 3 });
    UnitEditorPanel panel;
    panel.setUnitType(&second);
    ASSERT_EQ(panel.getEquipmentButtons().size(), 2u);
    Event click = clickOn(panel.getEquipmentButtons()[1]);
    panel.onRemoveEquipment(&click);
    std::vector<ActionRecord> records = queuedRecords();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].actionType, UnitEditorPanel::REMOVE_ACTION_TYPE);
    EXPECT_EQ(records[0].player, 1);
    // The first parameter is the type's index in the commander's list and the second the item's
    // id, both as floats; the other three stay 0.
    EXPECT_EQ(records[0].params, (ActionParams { 1.0f, static_cast<float>(items[3]->id), 0.0f, 0.0f, 0.0f }));
    EXPECT_EQ(second.equipment.size(), 2u) << "the item goes only when the action runs";

    // Not offered, or a type outside the commander's list: nothing is queued.
    commander->offers = false;
    panel.onRemoveEquipment(&click);
    // Offered again, so that the only thing left to stop the next click is that its type is not in
    // the commander's list.
    commander->offers = true;
    NPCUnitType stranger(40);
    stranger.slotCount = 2;
    stranger.equipment.push_back(items[0]);
    UnitEditorPanel other;
    other.setUnitType(&stranger);
    Event strangerClick = clickOn(other.getEquipmentButtons()[0]);
    other.onRemoveEquipment(&strangerClick);
    EXPECT_EQ(queuedRecords().size(), 1u);
}

TEST_F(UnitEditorPanelTest, TheInfoPanelReplacesTheTextsAndGoesAgain)
{
    UnitEditorPanel panel;
    panel.setUnitType(&typeWith(2, { 0 }));
    panel.toggleInfo();
    ASSERT_TRUE(panel.isInfoShown());
    DisplayObject* info = panel.getInfoPanel();
    ASSERT_NE(info, nullptr);
    EXPECT_FLOAT_EQ(info->scaleX, 0.75f);
    // The texts fade over animator updates, so their alpha is read only after some frames, while
    // the info panel itself is there, or gone, right after the toggle.
    step(10);
    EXPECT_EQ(panel.getBarracksText()->alpha, 0.0f);
    panel.refresh();
    EXPECT_NE(panel.getInfoPanel(), nullptr) << "a refresh rebuilds the shown panel";
    panel.toggleInfo();
    EXPECT_FALSE(panel.isInfoShown());
    EXPECT_EQ(panel.getInfoPanel(), nullptr);
    step(10);
    EXPECT_GE(panel.getBarracksText()->alpha, 0.8f);
}

TEST_F(UnitEditorPanelTest, PreviewsDrawNoSynchronisedNumberAndTakeNoSerialNumber)
{
    // Both counters are read after SetUp, so only the work of the card is measured.
    const std::int32_t draws = syncedRandomCount();
    const std::int32_t serial = currentSerialNumber();
    UnitEditorPanel panel;
    NPCUnitType& type = typeWith(3, { 0, 2 });
    // A real range of sizes, so a preview that picked its size from the synchronised generator
    // would have to draw a number and be noticed.
    type.sizeMin = 0.5f;
    type.sizeMax = 1.5f;
    for (int i = 0; i < 3; ++i)
        panel.setUnitType(&type);
    panel.toggleInfo();
    panel.pendingEquipment = items[1]->id;
    panel.setState(UnitEditorPanel::MODE_EQUIPPING);
    EXPECT_EQ(syncedRandomCount(), draws);
    EXPECT_EQ(currentSerialNumber(), serial);
}

// Two runs of one seeded match in one process: in the first the players' removals come from
// clicks on cards that are rebuilt every turn (each rebuild makes preview units), in the
// second the same records are queued by hand with no card at all. Executed in turn order,
// both give the same per-turn state: the synchronised draws, the serial counter and every
// unit type's items.
TEST_F(UnitEditorPanelTest, CardsThatRemoveItemsLeaveTheSameTurnsAsTheirRecordsAlone)
{
    network.localPlayer = 1;
    gameState().localPlayerNumber = 1;
    constexpr int turns = 12;
    for (CharacterEquipmentObject* item : items)
        item->race = RACE_NONE;
    const auto play = [&](bool withCards) {
        // Each run starts from the same queue, turn, seed and serial counter. If one were left
        // over from the first run, the second could differ without any card being the cause.
        resetLockstepForTests();
        installLockstepController(std::make_unique<RecordingController>());
        advanceLatestTurn();
        resetSyncedRandomForTests();
        setSyncedRandomSeed(11);
        resetSerialNumbers();
        commander->unitTypes.clear();
        typeWith(3, {});
        typeWith(3, {});
        std::vector<std::string> hashes;
        // Declared outside the turn loop, so performQueuedRecords() gets the same variable every
        // turn, and starts from 0 in each run.
        std::size_t executed = 0;
        for (int turn = 0; turn < turns; ++turn) {
            // The world's own draw of the turn.
            syncedRandomInt(0, 100);
            // The types alternate while the items go round in threes: turn 0 gives item 0 to type
            // 0, turn 1 item 1 to type 1, turn 2 item 2 to type 0, which then also loses its first
            // item.
            const std::size_t index = static_cast<std::size_t>(turn % 2);
            NPCUnitType& type = *commander->unitTypes[index];
            // Every turn one item goes onto the type (as the pause window queues it) and, from
            // the third turn on, the type's first item comes off again.
            queueEquipmentRecord(
                CommanderActionType::giveEquipment, index, items[static_cast<std::size_t>(turn) % 3]->id);
            // The item given above is only queued, so `equipment` still holds what earlier turns
            // left. The emptiness test guards both calls of front() below.
            if (turn >= 2 && !type.equipment.empty()) {
                if (withCards) {
                    UnitEditorPanel card;
                    card.setUnitType(&type);
                    Event click = clickOn(card.getEquipmentButtons().front());
                    card.onRemoveEquipment(&click);
                } else {
                    queueEquipmentRecord(CommanderActionType::takeEquipment, index, type.equipment.front()->id);
                }
            }
            // Both branches only queue, so the items change here and the state is taken
            // afterwards. The card is already destroyed by then.
            performQueuedRecords(*commander, executed);
            hashes.push_back(equipmentTurnState(*commander));
        }
        return hashes;
    };
    const std::vector<std::string> byCards = play(true);
    const std::vector<std::string> byHand = play(false);
    ASSERT_EQ(byCards.size(), static_cast<std::size_t>(turns));
    EXPECT_EQ(byCards, byHand);
    // Two runs in which nothing happened would be equal as well; this shows that the records had
    // an effect.
    EXPECT_NE(byCards.front(), byCards.back()) << "the items change over the match";
}

} // namespace
