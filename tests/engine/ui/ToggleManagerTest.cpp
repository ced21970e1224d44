// Toggle groups: radio groups and the selection rule as a table of player actions, the
// selection event, lookup by name, id and index, ordering with wide keys, weakly held members,
// and which members receive the switch keys and hints.
#include "engine/ui/ToggleManager.h"

#include "FocusTestSupport.h"
#include "engine/ui/ToggleButton.h"

#include <functional>

namespace {

// Records the "index" of each selection event.
struct SelectionLog : ReferenceObject {
    std::vector<int> indices;
    void hear(Event* event)
    {
        // The cast is only used once the next line has confirmed the kind of event. The assertion
        // leaves this function on failure, so the index is not read from another event.
        auto* data = static_cast<DataEvent*>(event);
        ASSERT_TRUE(event->isDataEvent());
        indices.push_back(data->ints.at(ToggleGroupEvent::indexKey));
    }
};

class ToggleManagerTest : public FocusTest {
protected:
    void SetUp() override
    {
        FocusTest::SetUp();
        // The hooks are shared by all tests and can capture a test's locals, so they are cleared
        // on both sides of each test.
        keyMappingHooks() = {};
    }
    void TearDown() override
    {
        // The group goes before the base fixture takes the toggles down, and while the log it
        // reports to still exists.
        group.reset();
        keyMappingHooks() = {};
        FocusTest::TearDown();
    }
    ToggleButton* toggle(const std::string& name, std::int32_t id = -1)
    {
        auto* button = new ToggleButton();
        button->setName(name);
        button->buttonId = id;
        root->addChild(button);
        return button;
    }
    // A group of the named members, listened to.
    void makeGroup(std::int32_t maximum, bool required, const std::vector<std::string>& names)
    {
        // Assigning the new group destroys the old one only now. Callers may have destroyed its
        // members already, which works because a group holds them weakly.
        group = std::make_unique<ToggleManager>(maximum, required);
        // Listening starts before the members are added, so an event sent by addToggle would be
        // caught in the log.
        group->addEventListener(ToggleGroupEvent::selectionChanged, Functor(&log, &SelectionLog::hear));
        members.clear();
        for (std::size_t i = 0; i < names.size(); ++i) {
            members.push_back(toggle(names[i], static_cast<std::int32_t>(10 * (i + 1))));
            group->addToggle(members.back());
        }
    }
    // The names are joined in the group's order, so one string tells both who is selected and how
    // many: "BC" is two members, an empty string none.
    std::string selectedNames() const
    {
        std::string out;
        for (ToggleButton* member : group->getToggles())
            if (member->isSelected())
                out += member->getName();
        return out;
    }
    std::string lockedNames() const
    {
        std::string out;
        for (ToggleButton* member : group->getToggles())
            if (member->groupLocked)
                out += member->getName();
        return out;
    }
    std::string order() const
    {
        std::string out;
        for (ToggleButton* member : group->getToggles())
            out += member->getName();
        return out;
    }

    std::unique_ptr<ToggleManager> group;
    // In order of creation, whatever the group's own order is after a sort. These are plain
    // pointers and do not notice when a toggle is destroyed.
    std::vector<ToggleButton*> members;
    SelectionLog log;
};

TEST_F(ToggleManagerTest, ARadioGroupSelectsAndLocksItsFirstMember)
{
    makeGroup(1, true, { "A", "B", "C" });
    // Nothing was selected by hand: a group that requires a selection takes the first member
    // added.
    EXPECT_EQ(selectedNames(), "A");
    EXPECT_EQ(lockedNames(), "A");
    EXPECT_EQ(group->getSelectedIndex(), 0);
    EXPECT_EQ(group->getSelectedName(), "A");
    EXPECT_EQ(group->getSelectedId(), 10);
    EXPECT_TRUE(log.indices.empty()) << "adding sends no event";
}

// One row of the table: how the group is set up, the operation, and what must hold afterwards. The
// names are joined strings in group order, and events lists the index reported by each
// notification, with -1 for no selection.
struct Action {
    const char* title;
    std::int32_t maximum;
    bool required;
    bool lockSelected;
    std::function<bool(ToggleManager&, std::vector<ToggleButton*>&)> act;
    bool result;
    const char* selectedAfter;
    const char* lockedAfter;
    std::vector<int> events;
};

// Members A, B, C (ids 10, 20, 30); `act` answers the operation's result (true for presses).
std::vector<Action> actions()
{
    // Makes an action for one member. The inner function copies the index, as it runs long after
    // this call has returned.
    auto click = [](std::size_t i) {
        return [i](ToggleManager&, std::vector<ToggleButton*>& m) {
            m[i]->animateClick(nullptr);
            return true;
        };
    };
    return {
        { "pressing B moves the selection and the lock, one event", 1, true, true, click(1), true, "B", "B", { 1 } },
        { "pressing the locked selection does nothing", 1, true, true, click(0), true, "A", "A", {} },
        { "selecting the selected member again is refused", 1, true, true,
            [](ToggleManager& g, std::vector<ToggleButton*>& m) { return g.selectToggle(m[0], true); }, false, "A", "A",
            {} },
        { "without the lock the selected member is selected again", 1, true, false, click(0), true, "A", "", { 0 } },
        { "an index past the end selects nothing", 1, true, true,
            [](ToggleManager& g, std::vector<ToggleButton*>&) { return g.selectByIndex(3, true); }, false, "A", "A",
            {} },
        { "a negative index selects nothing", 1, true, true,
            [](ToggleManager& g, std::vector<ToggleButton*>&) { return g.selectByIndex(-1, true); }, false, "A", "A",
            {} },
        { "selection by index notifies", 1, true, true,
            [](ToggleManager& g, std::vector<ToggleButton*>&) { return g.selectByIndex(2, true); }, true, "C", "C",
            { 2 } },
        { "selection by name", 1, true, true,
            [](ToggleManager& g, std::vector<ToggleButton*>&) { return g.selectByName("B", false); }, true, "B", "B",
            {} },
        { "an unknown name selects nothing", 1, true, true,
            [](ToggleManager& g, std::vector<ToggleButton*>&) { return g.selectByName("Z", true); }, false, "A", "A",
            {} },
        { "selection by button id", 1, true, true,
            [](ToggleManager& g, std::vector<ToggleButton*>&) { return g.selectById(30, true); }, true, "C", "C",
            { 2 } },
        { "a null toggle clears a group of one", 1, true, true,
            [](ToggleManager& g, std::vector<ToggleButton*>&) { return g.selectToggle(nullptr, true); }, true, "", "",
            { -1 } },
        { "removing the selected member selects the first unselected one", 1, true, true,
            [](ToggleManager& g, std::vector<ToggleButton*>& m) {
                // B is selected without notifying, so the empty event list shows that the removal
                // sends nothing either. B keeps its own selected state once out of the group, and
                // A takes its place.
                g.selectToggle(m[1], false);
                g.removeToggle(m[1]);
                return g.getToggleCount() == 2 && m[1]->isSelected();
            },
            true, "A", "A", {} },
        { "deselecting all leaves a required group empty", 1, true, true,
            [](ToggleManager& g, std::vector<ToggleButton*>&) {
                // The requirement is not enforced here: no member steps in, the index reads -1,
                // and no event is sent.
                g.deselectAll();
                return g.getSelectedToggle() == nullptr && g.getSelectedIndex() == -1;
            },
            true, "", "", {} },
        { "a free group of two evicts the oldest", 2, false, true,
            [](ToggleManager&, std::vector<ToggleButton*>& m) {
                // With room for two, pressing C pushes out A. Each press sends one event and the
                // eviction none of its own. The lock setting is on, yet a free group locks nobody.
                m[0]->animateClick(nullptr);
                m[1]->animateClick(nullptr);
                m[2]->animateClick(nullptr);
                return true;
            },
            true, "BC", "", { 0, 1, 2 } },
        { "pressing a selected member of a free group deselects it", 1, false, true,
            [](ToggleManager&, std::vector<ToggleButton*>& m) {
                // The event for the deselection carries the index of the member pressed, 1 again,
                // and not -1.
                m[1]->animateClick(nullptr);
                m[1]->animateClick(nullptr);
                return true;
            },
            true, "", "", { 1, 1 } },
    };
}

TEST_F(ToggleManagerTest, TheSelectionRuleAsATableOfActions)
{
    for (const Action& a : actions()) {
        SCOPED_TRACE(a.title);
        // The old members die before the old group, which is let go two lines down. The log is
        // emptied so that each row counts only its own events.
        root->destroyAllChildren();
        log.indices.clear();
        group.reset();
        group = std::make_unique<ToggleManager>(a.maximum, a.required);
        // Must be set before members are added, since the first one added to a required group is
        // selected, and locked if this is on, at that moment.
        group->lockSelected = a.lockSelected;
        members.clear();
        for (const char* name : { "A", "B", "C" }) {
            // The argument is worked out before the vector grows, so the ids are 10, 20 and 30.
            members.push_back(toggle(name, static_cast<std::int32_t>(10 * (members.size() + 1))));
            group->addToggle(members.back());
        }
        group->addEventListener(ToggleGroupEvent::selectionChanged, Functor(&log, &SelectionLog::hear));
        EXPECT_EQ(a.act(*group, members), a.result);
        EXPECT_EQ(selectedNames(), a.selectedAfter);
        EXPECT_EQ(lockedNames(), a.lockedAfter);
        EXPECT_EQ(log.indices, a.events);
    }
}

TEST_F(ToggleManagerTest, ASortByButtonIdUsesWideKeysAndAMissingParentKeepsTheOrder)
{
    struct Case {
        std::int32_t kind;
        std::vector<std::int32_t> ids;
        bool detachLast;
        const char* order;
    };
    // The wide row fails if keys are cut to 32 bits: 3000000000 and 2500000000 would turn negative
    // and the order would be "CAB". The last row uses a kind that names no sort, which leaves the
    // order alone.
    const Case cases[] = {
        { ToggleManager::sortByButtonId, { 30, 10, 20 }, false, "BCA" },
        // 3000000 x 1000 does not fit in 32 bits.
        { ToggleManager::sortByButtonId, { 3000000, 2000000, 2500000 }, false, "BCA" },
        { ToggleManager::sortByChildIndex, { 1, 2, 3 }, true, "ABC" },
        { 7, { 30, 10, 20 }, false, "ABC" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        root->destroyAllChildren();
        makeGroup(1, true, { "A", "B", "C" });
        // The ids are changed after the members joined, so the sort has to read them when it runs.
        for (std::size_t i = 0; i < members.size(); ++i)
            members[i]->buttonId = c.ids[i];
        // Moving A to the end makes the parent's order differ from the group's. An unchanged "ABC"
        // then proves that the sort was given up, not that the orders happened to agree.
        if (c.detachLast)
            root->setChildIndex(members[0], 2);
        // Owns the detached toggle, which the root no longer holds, until the end of this row, so
        // it is alive during the sort and the check.
        std::unique_ptr<ToggleButton> loose;
        if (c.detachLast)
            loose.reset(static_cast<ToggleButton*>(root->removeChild(members[2])));
        group->sortToggles(c.kind);
        EXPECT_EQ(order(), c.order);
    }
}

TEST_F(ToggleManagerTest, ASortByChildIndexFollowsTheParentsOrderAndByActionIdTheCommand)
{
    makeGroup(1, true, { "A", "B", "C" });
    root->setChildIndex(members[0], 2);
    group->sortToggles(ToggleManager::sortByChildIndex);
    EXPECT_EQ(order(), "BCA");
    // The commands 1, 3 and 2 give A, C, B, starting from the order B, C, A that the first sort
    // left.
    members[0]->commandId = 1;
    members[1]->commandId = 3;
    members[2]->commandId = 2;
    group->sortToggles(ToggleManager::sortByActionId);
    EXPECT_EQ(order(), "ACB");
}

TEST_F(ToggleManagerTest, ADeadMemberIsSkippedAndDropped)
{
    makeGroup(1, true, { "A", "B", "C" });
    members[0]->destroy(false);
    EXPECT_EQ(group->getToggleCount(), 2);
    // Destroying the selected member leaves the group without a selection. Unlike removeToggle, it
    // does not bring in a replacement.
    EXPECT_EQ(group->getSelectedToggle(), nullptr);
    // The dead member has left no gap: B has moved up to index 0, which is also the index in the
    // event.
    EXPECT_TRUE(group->selectByIndex(0, true));
    EXPECT_EQ(selectedNames(), "B");
    EXPECT_EQ(log.indices, (std::vector<int> { 0 }));
}

TEST_F(ToggleManagerTest, RemovingAllMembersUnlocksAndForgetsThem)
{
    makeGroup(1, true, { "A", "B" });
    group->removeAllToggles();
    EXPECT_EQ(group->getToggleCount(), 0);
    // Leaving the group lifts the lock, so A can be toggled on its own again, but it does not
    // deselect it.
    EXPECT_FALSE(members[0]->groupLocked);
    EXPECT_TRUE(members[0]->isSelected()) << "members keep their own state";
    members[1]->animateClick(nullptr);
    EXPECT_TRUE(log.indices.empty()) << "the manager no longer listens";
}

// Destroys the group it listens to when it hears the selection event.
struct GroupBreaker : ReferenceObject {
    // Points at the fixture's own owner of the group, so hear() destroys the manager while the
    // manager is still sending the event.
    std::unique_ptr<ToggleManager>* group = nullptr;
    void hear(Event*) { group->reset(); }
};

TEST_F(ToggleManagerTest, AListenerThatDestroysTheGroupOnItsEventEndsTheSelectionSafely)
{
    makeGroup(1, true, { "A", "B" });
    // With switch keys set, a selection has keys to hand on as well as an event to send, so more
    // of the manager's work surrounds the listener's call.
    group->setSwitchHotKeys(62, 75);
    GroupBreaker breaker;
    breaker.group = &group;
    group->addEventListener(ToggleGroupEvent::selectionChanged, Functor(&breaker, &GroupBreaker::hear));
    // The first half reaches the event through a member's click, the second through selectByIndex,
    // whose result must still be true although the group is gone when it returns.
    members[1]->animateClick(nullptr);
    EXPECT_EQ(group, nullptr);
    EXPECT_TRUE(members[1]->isSelected());
    makeGroup(1, true, { "C", "D" });
    breaker.group = &group;
    group->addEventListener(ToggleGroupEvent::selectionChanged, Functor(&breaker, &GroupBreaker::hear));
    EXPECT_TRUE(group->selectByIndex(1, true));
    EXPECT_EQ(group, nullptr);
}

// The tests pass this as the key for the previous member and the next constant as the key for the
// following one.
constexpr std::int32_t tabKey = 62;
constexpr std::int32_t escapeKey = 75;

class SwitchKeysTest : public ToggleManagerTest {
protected:
    void SetUp() override
    {
        ToggleManagerTest::SetUp();
        // A keyboard and no pad: the hot keys and hints checked below are then those of the
        // keyboard.
        KeyTable::setKeyboardAttached(true);
        testPad->connected = false;
    }
};

TEST_F(SwitchKeysTest, InAGroupOfTwoTheUnselectedMemberGetsTheSwitchByItsPlace)
{
    struct Case {
        std::size_t selected;
        std::size_t other;
        std::int32_t otherKey;
    };
    // In a pair the other member is both the previous and the next one, so its place decides: the
    // first gets the previous key, the second the next key.
    const Case cases[] = { { 1, 0, tabKey }, { 0, 1, escapeKey } };
    for (const Case& c : cases) {
        root->destroyAllChildren();
        makeGroup(1, true, { "A", "B" });
        group->selectByIndex(static_cast<std::int32_t>(c.selected), false);
        group->setSwitchHotKeys(tabKey, escapeKey);
        EXPECT_EQ(members[c.other]->hotKey, c.otherKey) << c.selected;
    }
}

TEST_F(SwitchKeysTest, TheNeighboursOfTheSelectionGetTheSwitchesAndTheEndsShowTheHints)
{
    makeGroup(1, true, { "A", "B", "C", "D" });
    group->selectByIndex(1, false);
    group->setSwitchHotKeys(tabKey, escapeKey);
    EXPECT_EQ(members[0]->hotKey, tabKey);
    EXPECT_EQ(members[2]->hotKey, escapeKey);
    EXPECT_EQ(members[1]->hotKey, -1);
    EXPECT_EQ(members[3]->hotKey, escapeKey) << "the last end is no neighbour and receives the next switch";
    EXPECT_EQ(members[0]->hintKeyCode, tabKey);
    EXPECT_EQ(members[3]->hintKeyCode, escapeKey);
    // A and C, beside the selected B, answer their keys, while the hints stand at the ends, A and
    // D. D therefore has a key and a shown hint but does not react to the key.
    const bool keys[] = { true, false, true, false };
    const bool hints[] = { true, false, false, true };
    for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i]->keysEnabled, keys[i]) << i;
        EXPECT_EQ(members[i]->keyHintShown, hints[i]) << i;
    }
    // Pressing C moves the switches along, wrapping at the end.
    members[2]->animateClick(nullptr);
    // With C selected, the previous key passes to B and the next key to D. C, now the selection,
    // loses the one it had.
    EXPECT_EQ(members[1]->hotKey, tabKey);
    EXPECT_EQ(members[3]->hotKey, escapeKey);
    EXPECT_EQ(members[2]->hotKey, -1);
    group->clearSwitchKeys();
    for (ToggleButton* member : members)
        EXPECT_EQ(member->hotKey, -1);
}

TEST_F(SwitchKeysTest, HiddenMembersAreNoNeighboursAndTheSecondEndMirrorsTheHintPlacement)
{
    makeGroup(1, true, { "A", "B", "C" });
    members[1]->setVisible(false);
    members[1]->setAlpha(0.0f);
    // C lies to the right of A at the same height, so the two ends differ only horizontally and
    // only that part of the hint placement is mirrored.
    members[2]->setPosition2D(100.0f, 0.0f);
    // For the second end the horizontal alignment 2 becomes 3, and the offset 5.7 loses its
    // fraction and changes sign, giving -5. The vertical values 0 and 3 carry over.
    group->setKeyHintPlacement(2, 0, false, 5.7f, 3.0f);
    group->setSwitchHotKeys(tabKey, escapeKey);
    EXPECT_EQ(members[2]->hotKey, escapeKey) << "next skips the hidden B";
    EXPECT_EQ(members[2]->keyHintAlignH, 3);
    EXPECT_EQ(members[2]->keyHintOffsetX, -5.0f);
    EXPECT_EQ(members[2]->keyHintAlignV, 0) << "same height: the vertical placement is kept";
    EXPECT_EQ(members[2]->keyHintOffsetY, 3.0f);
}

TEST_F(SwitchKeysTest, ActionNamesReplaceTheKeysAndTheirMappingGivesTheHintCodes)
{
    EventDispatcher table;
    // The hooks below refer to this map and to the dispatcher, not to copies. A key changed here
    // is therefore what the next lookup finds.
    std::map<std::string, InputActionBinding> actionsByName;
    actionsByName["tabPrevious"].key = 30;
    actionsByName["tabNext"].key = 31;
    keyMappingHooks().find = [&actionsByName](const std::string& name) -> std::optional<InputActionBinding> {
        const auto found = actionsByName.find(name);
        if (found == actionsByName.end())
            return std::nullopt;
        return found->second;
    };
    keyMappingHooks().dispatcher = [&table] { return &table; };
    makeGroup(1, true, { "A", "B", "C" });
    group->selectByIndex(1, false);
    group->setSwitchActions("tabPrevious", "tabNext");
    EXPECT_EQ(members[0]->getActionId(), "tabPrevious");
    // The members are given names only; the hot key 30 comes from looking the name up through the
    // find hook.
    EXPECT_EQ(members[0]->hotKey, 30);
    EXPECT_EQ(members[2]->getActionId(), "tabNext");
    EXPECT_EQ(members[0]->hintKeyCode, 30);
    EXPECT_EQ(members[2]->hintKeyCode, 31);
    // Changing the map reaches no button by itself. The event on the next line is what makes the
    // bindings and hints be read again.
    actionsByName["tabNext"].key = 40;
    table.dispatch(KeyMappingHooks::mappingChanged);
    EXPECT_EQ(members[2]->hotKey, 40);
    EXPECT_EQ(members[2]->hintKeyCode, 40);
    // The group and the hooks refer to the two locals of this test, so both are let go before the
    // body ends and not left to TearDown.
    group.reset();
    keyMappingHooks() = {};
}

TEST_F(SwitchKeysTest, WithoutAKeyboardNoHotKeyIsBound)
{
    KeyTable::setKeyboardAttached(false);
    makeGroup(1, true, { "A", "B", "C" });
    group->setSwitchHotKeys(tabKey, escapeKey);
    // B follows the selected A and would otherwise have received the next key.
    EXPECT_EQ(members[1]->hotKey, -1);
}

} // namespace
