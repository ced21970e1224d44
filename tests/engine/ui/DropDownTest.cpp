// The drop-down: its label from the chosen option, the events of opening, closing and choosing,
// the group that never locks its chosen option, the list's placement, fitting and lifetime.
#include "engine/ui/DropDown.h"

#include "FocusTestSupport.h"
#include "UITime.h"
#include "UITouch.h"
#include "engine/display/Sprite.h"
#include "engine/text/TextField.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/LabelToggle.h"
#include "engine/ui/Layout.h"
#include "engine/ui/List.h"
#include "engine/ui/ScrollPane.h"

#include <string>
#include <vector>

namespace {

// An option toggle whose on label (child 0) shows the text.
LabelToggle* option(const std::string& name, const std::string& text, float height = 20.0f)
{
    // Returned as a plain pointer for the caller to hand to a drop-down; a toggle never added
    // anywhere would have no owner.
    auto* made = new LabelToggle();
    made->setName(name);
    made->setOnLabelText(text);
    // Both labels get the same text, so a text check gives the same answer whether the toggle is
    // on or off.
    made->setOffLabelText(text);
    made->setWidth(80.0f);
    // At the default height of 20, three options stack to 60, the least height the fitted-list
    // test accepts. The scrolling tests pass 40 instead.
    made->setHeight(height);
    return made;
}

// Fixture with one drop-down of 100 by 30 directly under the root. Its parent is therefore the
// root, which is where an opened list is expected to appear.
class DropDownTest : public FocusTest {
protected:
    void SetUp() override
    {
        FocusTest::SetUp();
        dropDown = new DropDown();
        dropDown->setWidth(100.0f);
        dropDown->setHeight(30.0f);
        root->addChild(dropDown);
        // Listening starts before any option is added, so an event sent by the automatic choice of
        // the first option would be heard too.
        for (const int type : { DropDownEvent::selectionChanged, DropDownEvent::listOpened, DropDownEvent::listClosed })
            dropDown->addEventListener(type, Functor(&heard, &HeardEvents::hear));
    }
    void TearDown() override
    {
        // Destruction can leave objects queued, so the queue is emptied here, while the base
        // fixture is still set up.
        root->destroyAllChildren();
        Object::runPendingDeletions();
        FocusTest::TearDown();
    }
    // Three options "a", "b", "c" showing "Alpha", "Beta", "Gamma".
    void addThree()
    {
        // Names and texts differ on purpose: a label of "a" would show that the name was used
        // where the text was expected.
        options = { option("a", "Alpha"), option("b", "Beta"), option("c", "Gamma") };
        for (LabelToggle* made : options)
            dropDown->addOption(made, true);
    }
    // Reads the on label only; the first test also compares the off label with it.
    std::string label() const { return dropDown->getOnLabelText(); }

    DropDown* dropDown = nullptr;
    // Plain pointers in the order of adding. They don't keep the toggles alive, so a test that
    // removes an option must not use its pointer after the pending deletions have run.
    std::vector<LabelToggle*> options;
    HeardEvents heard;
};

TEST_F(DropDownTest, ANewDropDownShowsNothingAndItsFirstOptionWithoutASelectionEvent)
{
    EXPECT_EQ(label(), "");
    // With no options, -1 stands for "no choice" both as index and as id, and the name is empty.
    EXPECT_EQ(dropDown->getSelectedIndex(), -1);
    EXPECT_EQ(dropDown->getSelectedId(), -1);
    EXPECT_EQ(dropDown->getSelectedOptionName(), "");
    addThree();
    // The first option became the choice when it was added; adding "b" and "c" afterwards left it
    // alone.
    EXPECT_EQ(label(), "Alpha");
    EXPECT_EQ(dropDown->getOffLabelText(), "Alpha");
    EXPECT_EQ(dropDown->getSelectedIndex(), 0);
    EXPECT_EQ(dropDown->getOptionCount(), 3);
    // The automatic choice is silent: an owner that fills the drop-down gets no selection event
    // for it.
    EXPECT_EQ(heard.count(DropDownEvent::selectionChanged), 0);
}

TEST_F(DropDownTest, OpeningAttachesTheListUnderTheParentAndSendsTheOpenedEvent)
{
    addThree();
    List* list = dropDown->getOptionList();
    ASSERT_NE(list, nullptr);
    // The list exists from the start but has no parent until the drop-down opens.
    EXPECT_EQ(list->getParent(), nullptr);
    dropDown->setSelected(true);
    EXPECT_TRUE(dropDown->isOpen());
    // The list becomes a sibling of the drop-down, not its child, so its position is given in the
    // parent's space.
    EXPECT_EQ(list->getParent(), root.get());
    EXPECT_TRUE(list->getFocusManager()->isActive());
    EXPECT_EQ(heard.types, std::vector<int>({ DropDownEvent::listOpened }));
    // The fade-in runs on UI time; 0.2 seconds is enough for it to end at full alpha.
    advanceUiTime(0.2f);
    EXPECT_FLOAT_EQ(list->alpha, 1.0f);
}

TEST_F(DropDownTest, ChoosingAnOptionShowsItClosesTheListAndSendsTheSelectionEvent)
{
    addThree();
    dropDown->setSelected(true);
    advanceUiTime(0.2f);
    // Drops the opened event, so the exact comparison below covers only what the choice itself
    // sends.
    heard.types.clear();
    // Toggling the option itself takes the same path as a user's press, through the option group
    // rather than the select methods.
    options[1]->toggle();
    EXPECT_EQ(label(), "Beta");
    EXPECT_EQ(dropDown->getSelectedIndex(), 1);
    EXPECT_FALSE(dropDown->isOpen());
    // The order matters: a listener to the selection event finds the list already closed.
    EXPECT_EQ(heard.types, std::vector<int>({ DropDownEvent::listClosed, DropDownEvent::selectionChanged }));
    List* list = dropDown->getOptionList();
    // Focus leaves the list at once, while the detaching waits for the end of the fade.
    EXPECT_FALSE(list->getFocusManager()->isActive());
    // Still shown while it fades out, then detached.
    EXPECT_EQ(list->getParent(), root.get());
    advanceUiTime(0.2f);
    EXPECT_EQ(list->getParent(), nullptr);
    EXPECT_FLOAT_EQ(list->alpha, 0.0f);
}

TEST_F(DropDownTest, PressingTheChosenOptionAgainCountsAsAChoiceAndKeepsIt)
{
    addThree();
    dropDown->setSelected(true);
    heard.types.clear();
    // Toggling a toggle that is on would normally turn it off. Here the option must stay on, and
    // the press still counts as a choice that closes the list.
    options[0]->toggle();
    EXPECT_TRUE(options[0]->isSelected());
    EXPECT_EQ(dropDown->getSelectedIndex(), 0);
    EXPECT_EQ(label(), "Alpha");
    EXPECT_FALSE(dropDown->isOpen());
    EXPECT_EQ(heard.count(DropDownEvent::selectionChanged), 1);
    // The chosen option is not locked by its group; a locked one could not be pressed a second
    // time.
    EXPECT_FALSE(options[0]->groupLocked);
}

TEST_F(DropDownTest, SelectionByTheOwnerSendsTheEventOnlyWhenAskedTo)
{
    addThree();
    // The id differs from the option's index 2, so a lookup that mixed up ids and indexes would
    // fail.
    options[2]->buttonId = 42;
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; drop-down and
        // notify flag come in as arguments.
        bool (*select)(DropDown&, bool);
        bool notify;
        const char* label;
        int events;
    };
    // The cases build on each other: the choice goes from "a" to "c", "b", "a" and back to "c".
    // Each one changes the label, and the checks after the loop rely on the last one.
    const Case cases[] = {
        { "index 2 quietly", [](DropDown& d, bool n) { return d.selectOptionByIndex(2, n); }, false, "Gamma", 0 },
        { "index 1 told", [](DropDown& d, bool n) { return d.selectOptionByIndex(1, n); }, true, "Beta", 1 },
        { "name a told", [](DropDown& d, bool n) { return d.selectOptionByName("a", n); }, true, "Alpha", 1 },
        { "id 42 quietly", [](DropDown& d, bool n) { return d.selectOptionById(42, n); }, false, "Gamma", 0 },
    };
    for (const Case& c : cases) {
        heard.types.clear();
        EXPECT_TRUE(c.select(*dropDown, c.notify)) << c.what;
        EXPECT_EQ(label(), c.label) << c.what;
        EXPECT_EQ(heard.count(DropDownEvent::selectionChanged), c.events) << c.what;
    }
    EXPECT_EQ(dropDown->getSelectedId(), 42);
    EXPECT_EQ(dropDown->getSelectedOptionName(), "c");
    // An unknown index or name returns false and leaves the earlier choice in place, even when an
    // event was asked for.
    EXPECT_FALSE(dropDown->selectOptionByIndex(7, true));
    EXPECT_FALSE(dropDown->selectOptionByName("zz", false));
    EXPECT_EQ(dropDown->getSelectedIndex(), 2);
}

TEST_F(DropDownTest, TheLabelComesFromTheFirstTextChildByIdOrElseTheName)
{
    struct Case {
        const char* what;
        // Child id and text, in the order of adding.
        std::vector<std::pair<std::int32_t, const char*>> children;
        bool fromName;
        const char* label;
    };
    // Where two children compete, the one that should lose is added first, so the result can't
    // come from the order of adding. The last case has a usable text child and still shows the
    // name, because the flag asks for it.
    const Case cases[] = {
        { "child 1 only", { { 1, "One" } }, false, "One" },
        { "child 1001 only", { { 1001, "Label" } }, false, "Label" },
        { "0 before 1", { { 1, "One" }, { 0, "Zero" } }, false, "Zero" },
        { "1 before 1001", { { 1001, "Label" }, { 1, "One" } }, false, "One" },
        { "no text child", {}, false, "opt" },
        { "by name", { { 0, "Zero" } }, true, "opt" },
    };
    for (const Case& c : cases) {
        // Emptied first, so the new option is again the first one and becomes the choice by
        // itself. The flag is set before the option is added, since adding it produces the label.
        dropDown->removeAllOptions();
        dropDown->labelFromName = c.fromName;
        // A plain toggle button brings no text child of its own, so the label can only come from
        // the children given by the case, or from the name.
        auto* made = new ToggleButton();
        made->setName("opt");
        for (const auto& [id, text] : c.children) {
            auto* field = new TextField();
            field->setText(text);
            made->addChildWithId(id, field);
        }
        dropDown->addOption(made, true);
        EXPECT_EQ(label(), c.label) << c.what;
    }
}

TEST_F(DropDownTest, RemovingTheChosenOptionShowsTheNextChoice)
{
    addThree();
    dropDown->selectOptionByIndex(1, false);
    // The choice falls back to the first option, "Alpha", and not to "Gamma", which moves into the
    // freed place.
    EXPECT_TRUE(dropDown->removeOption(options[1]));
    Object::runPendingDeletions();
    EXPECT_EQ(dropDown->getOptionCount(), 2);
    EXPECT_EQ(label(), "Alpha");
    // Null is refused with false and changes nothing.
    EXPECT_FALSE(dropDown->removeOption(nullptr));
    dropDown->removeAllOptions();
    EXPECT_EQ(dropDown->getOptionCount(), 0);
    EXPECT_EQ(label(), "");
    EXPECT_EQ(dropDown->getSelectedOption(), nullptr);
}

TEST_F(DropDownTest, AFittedListTakesItsOptionsSizeAndKeepsFiveWhenEmptied)
{
    // Set before the options arrive, so the list is fitted as they are added.
    dropDown->fitListToOptions = true;
    addThree();
    List* list = dropDown->getOptionList();
    Layout* content = list->getContentLayout();
    EXPECT_FLOAT_EQ(list->height, content->height);
    // Three options of 20 need at least 60; the check leaves room for spacing and margins in the
    // content.
    EXPECT_GE(list->height, 60.0f);
    // The background must be resized together with the list, or it would no longer cover the
    // fitted area.
    EXPECT_FLOAT_EQ(list->getChildById(ScrollPaneChild::background)->height, list->height);
    dropDown->removeAllOptions();
    // An emptied list takes a fixed height instead of following its empty content.
    EXPECT_FLOAT_EQ(list->height, DropDown::emptyFittedHeight);
    EXPECT_FLOAT_EQ(list->getChildById(ScrollPaneChild::background)->height, DropDown::emptyFittedHeight);
}

TEST_F(DropDownTest, AVerticalListOpensRightUnderTheDropDownAndAHorizontalOneBesideIt)
{
    addThree();
    List* list = dropDown->getOptionList();
    dropDown->setPosition(50.0f, 100.0f, 0.0f);
    dropDown->listOffsetX = 3.0f;
    dropDown->listOffsetY = 4.0f;
    dropDown->setSelected(true);
    // x is 50 + 3. y grows upwards and marks the list's lower edge, so the list's top lies at 100
    // + 4 = 104 and its y is one list height lower.
    EXPECT_FLOAT_EQ(list->x, 53.0f);
    EXPECT_FLOAT_EQ(list->y, 104.0f - list->height);
    // Followed while open.
    dropDown->setPosition(60.0f, 100.0f, 0.0f);
    // The list is moved along by the frame update, so the new position shows only after a frame
    // has run.
    frames(1);
    EXPECT_FLOAT_EQ(list->x, 63.0f);
    list->orientation = ListOrientation::horizontal;
    dropDown->placeList();
    // Beside the drop-down: 60 + 3 plus the drop-down's width of 100. The y is 104 without taking
    // off the list's height.
    EXPECT_FLOAT_EQ(list->x, 163.0f);
    EXPECT_FLOAT_EQ(list->y, 104.0f);
}

TEST_F(DropDownTest, AListOpenedAtTheLayerIsPlacedInTheTopmostAncestorsSpace)
{
    auto* panel = new Sprite();
    panel->setPosition(10.0f, 20.0f, 0.0f);
    root->addChild(panel);
    // Moved one level deeper, so that the parent and the topmost ancestor are different objects.
    dropDown->removeFromParent();
    panel->addChild(dropDown);
    dropDown->setPosition(5.0f, 5.0f, 0.0f);
    dropDown->attachToLayer = true;
    addThree();
    List* list = dropDown->getOptionList();
    dropDown->setSelected(true);
    EXPECT_EQ(list->getParent(), root.get());
    // The drop-down stands at 10 + 5 = 15 and 20 + 5 = 25 in the root's space. The list's
    // coordinates must include the panel's offset, because the list hangs under the root and not
    // under the panel.
    EXPECT_FLOAT_EQ(list->x, 15.0f);
    EXPECT_FLOAT_EQ(list->y, 25.0f - list->height);
}

TEST_F(DropDownTest, TheListTakesTheDropDownsScale)
{
    addThree();
    // Three different factors, so a swapped axis would be noticed.
    dropDown->setScale(2.0f, 0.5f, 1.5f);
    dropDown->setSelected(true);
    List* list = dropDown->getOptionList();
    EXPECT_FLOAT_EQ(list->scaleX, 2.0f);
    EXPECT_FLOAT_EQ(list->scaleY, 0.5f);
    EXPECT_FLOAT_EQ(list->scaleZ, 1.5f);
}

TEST_F(DropDownTest, OpeningAgainWhileTheListFadesOutKeepsItShown)
{
    addThree();
    dropDown->setSelected(true);
    advanceUiTime(0.2f);
    dropDown->setSelected(false);
    // Short enough that the fade-out is still running and the list still attached when it opens
    // again.
    advanceUiTime(0.05f);
    dropDown->setSelected(true);
    // Longer than a whole fade: a detaching left over from the earlier close would have happened
    // by now.
    advanceUiTime(0.3f);
    List* list = dropDown->getOptionList();
    EXPECT_EQ(list->getParent(), root.get());
    EXPECT_FLOAT_EQ(list->alpha, 1.0f);
    EXPECT_EQ(heard.types,
        std::vector<int>({ DropDownEvent::listOpened, DropDownEvent::listClosed, DropDownEvent::listOpened }));
}

TEST_F(DropDownTest, HandingInTheSameOptionsAgainKeepsThemAlive)
{
    addThree();
    const WeakPointer<LabelToggle> first(options[0]);
    // The new set shares "c" and "a" with the old one. An implementation that destroyed the old
    // options before taking the new ones would lose them.
    dropDown->setOptions({ options[2], options[0] });
    // Carries out queued deletions, so an option wrongly marked for deletion would really be gone
    // before the checks.
    Object::runPendingDeletions();
    ASSERT_TRUE(first);
    EXPECT_EQ(dropDown->getOptionCount(), 2);
    EXPECT_EQ(dropDown->getOptionAt(0), options[2]);
    // The choice starts over with the first of the new options, although the earlier choice "a" is
    // still among them.
    EXPECT_EQ(label(), "Gamma");
    EXPECT_EQ(dropDown->findOptionByName("a"), options[0]);
}

TEST_F(DropDownTest, AnOpenDropDownDestroyedTakesItsListWithIt)
{
    addThree();
    dropDown->setSelected(true);
    const WeakPointer<List> list(dropDown->getOptionList());
    dropDown->destroy(false);
    // The list may be gone already or only waiting for deletion; in the second case it must at
    // least be detached from the root.
    EXPECT_EQ(list.get() != nullptr ? list->getParent() : nullptr, nullptr);
    Object::runPendingDeletions();
    EXPECT_FALSE(list);
    // Neither the drop-down nor its list is left behind under the root.
    EXPECT_EQ(root->getNumChildren(), 0);
}

TEST_F(DropDownTest, OpeningScrollsTheChosenOptionToTheStartAndFocusesIt)
{
    for (const char* name : { "a", "b", "c", "d", "e" })
        dropDown->addOption(option(name, name, 40.0f), true);
    List* list = dropDown->getOptionList();
    // Five options of 40 make 200 of content in a view of 60, so the scroll can reach 140 and the
    // expected 80 is not clamped.
    list->setSize(100.0f, 60.0f);
    dropDown->selectOptionByIndex(2, false);
    dropDown->setSelected(true);
    // Two 40-high options lie above the chosen one.
    EXPECT_FLOAT_EQ(list->getScrollY(), 80.0f);
    EXPECT_EQ(list->getFocusManager()->getFocusedItem(), dropDown->getOptionAt(2));
}

TEST_F(DropDownTest, ABouncingListJumpsDownAndScrollsBackToTheTop)
{
    for (const char* name : { "a", "b", "c", "d", "e" })
        dropDown->addOption(option(name, name, 40.0f), true);
    List* list = dropDown->getOptionList();
    list->setSize(100.0f, 60.0f);
    dropDown->bounceOnOpen = true;
    // The last option is chosen so that the end position tells the two ways of opening apart:
    // scrolling to the choice would end far down, the bounce ends at the top.
    dropDown->selectOptionByIndex(4, false);
    dropDown->setSelected(true);
    // The content (200 high in a 60-high view) rests at 60 - 200 with the top shown; the jump
    // puts it 50 higher.
    const DisplayObject* content = list->getContent();
    EXPECT_FLOAT_EQ(content->y, -90.0f);
    advanceUiTime(0.1f);
    // Part of the way back: the content has left the jump position but not yet reached its rest.
    EXPECT_GT(content->y, -140.0f);
    EXPECT_LT(content->y, -90.0f);
    advanceUiTime(0.3f);
    EXPECT_FLOAT_EQ(content->y, -140.0f);
    EXPECT_FLOAT_EQ(list->getScrollY(), 0.0f);
}

TEST_F(DropDownTest, AListOnTopRendersOnTopOnlyWhileOpen)
{
    addThree();
    dropDown->listOnTop = true;
    List* list = dropDown->getOptionList();
    dropDown->setSelected(true);
    EXPECT_TRUE(list->renderOnTop);
    dropDown->setSelected(false);
    // Checked without letting time pass: the flag goes off on closing, not at the end of the fade.
    EXPECT_FALSE(list->renderOnTop);
}

TEST_F(DropDownTest, WithoutCloseOnSelectAChoiceLeavesTheListOpen)
{
    addThree();
    dropDown->closeOnSelect = false;
    dropDown->setSelected(true);
    heard.types.clear();
    options[2]->toggle();
    EXPECT_TRUE(dropDown->isOpen());
    EXPECT_EQ(label(), "Gamma");
    // The exact comparison also proves that no closed event was sent.
    EXPECT_EQ(heard.types, std::vector<int>({ DropDownEvent::selectionChanged }));
}

TEST_F(DropDownTest, OwnersOpenAndCloseThroughTheirEvents)
{
    addThree();
    EventDispatcher owner;
    // The numbers 1 and 2 are the owner's own event types; the handlers open or close whatever
    // type they are registered for.
    owner.addEventListener(1, Functor(dropDown, &DropDown::openOnEvent));
    owner.addEventListener(2, Functor(dropDown, &DropDown::closeOnEvent));
    owner.dispatch(1);
    EXPECT_TRUE(dropDown->isOpen());
    owner.dispatch(2);
    EXPECT_FALSE(dropDown->isOpen());
    EXPECT_EQ(heard.types, std::vector<int>({ DropDownEvent::listOpened, DropDownEvent::listClosed }));
}

TEST_F(DropDownTest, ANewDropDownHasATransparentDetachedVerticalList)
{
    const List* list = dropDown->getOptionList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(dropDown->getClassName(), "DropDown");
    EXPECT_EQ(list->orientation, ListOrientation::vertical);
    EXPECT_FLOAT_EQ(list->width, 100.0f);
    EXPECT_FLOAT_EQ(list->height, 200.0f);
    EXPECT_FLOAT_EQ(list->alpha, 0.0f);
    EXPECT_EQ(list->getParent(), nullptr);
    EXPECT_FALSE(dropDown->isOpen());
    // This setting is what lets the chosen option be pressed again and count as a choice.
    EXPECT_FALSE(dropDown->getOptionGroup().lockSelected);
}

TEST_F(DropDownTest, InsertedOptionsTakeTheirPlaceAndBadPlacesAppend)
{
    addThree();
    LabelToggle* front = option("f", "Front");
    LabelToggle* back = option("z", "Back");
    LabelToggle* beyond = option("y", "Beyond");
    // Place 0 moves the others back by one. The places -1 and 99 both append, in the order of the
    // calls, which gives f, a, b, c, z, y.
    EXPECT_EQ(dropDown->insertOption(front, 0, true), front);
    EXPECT_EQ(dropDown->insertOption(back, -1, true), back);
    EXPECT_EQ(dropDown->insertOption(beyond, 99, true), beyond);
    // Null is handed back as null and adds nothing, so the count below is 6.
    EXPECT_EQ(dropDown->insertOption(nullptr, 0, true), nullptr);
    const std::vector<DisplayObject*> order = dropDown->getOptions();
    ASSERT_EQ(order.size(), 6u);
    const char* names[] = { "f", "a", "b", "c", "z", "y" };
    for (std::size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(order[i]->getName(), names[i]) << i;
    // The first option stays the choice, at its new place.
    EXPECT_EQ(label(), "Alpha");
    // The choice follows the option and not the index: "a" moved from 0 to 1.
    EXPECT_EQ(dropDown->getSelectedIndex(), 1);
    EXPECT_EQ(dropDown->getDisplayedOptionCount(), 6);
    // Index 4 now means "z", so selecting by index uses the order after the insertions.
    EXPECT_TRUE(dropDown->selectOptionByIndex(4, false));
    EXPECT_EQ(label(), "Back");
}

} // namespace
