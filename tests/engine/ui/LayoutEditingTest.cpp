// The layout editor: the edit states with their overlay, ghosts, buttons and prompt, and the
// saved edits per device model through the save store.
#include "FocusTestSupport.h"
#include "UIFixture.h"
#include "UITime.h"
#include "engine/core/BlobCodec.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/ObjectPersistence.h"
#include "engine/display/Layer2D.h"
#include "engine/display/Sprite.h"
#include "engine/display/UIBounds.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/LayoutManager.h"
#include "engine/ui/Window.h"

#include <gtest/gtest.h>

#include <clocale>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives a real LayoutManager through its edit states and checks component places, editor children
// and the text it stores. Each test calls build() for a manager on a new container, enters an edit
// state, and moves either a ghost (editor state) or the component itself (dragging state). frame()
// then carries a ghost's place to its component, and save() clicks the done button, which writes
// the moved places as packed text under the manager's name. The map behind store() plays the save
// file: it survives a second build(), so a test can act out a restart.
std::map<std::string, std::string>& store()
{
    // The map lives as long as the process, so SetUp must empty it before each test.
    static std::map<std::string, std::string> values;
    return values;
}

// Keeps one container and one manager per test and routes the manager's saving to the map.
// Changing model between two build() calls acts out the same save text on another device.
class LayoutEditingTest : public UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        // Deletion asked for through this hook happens inside the call, so tests need no extra
        // step before looking at the display tree.
        displayHooks().deleteLater = [](Object* object) { object->destroy(false); };
        store().clear();
        // The read looks the key up with count() first, because operator[] would add an empty
        // entry for a missing key and make an unsaved layout look written.
        setObjectStoreAccess({ [](const std::string& key) { return store().count(key) ? store()[key] : std::string(); },
            [](const std::string& key, const std::string& value) { store()[key] = value; } });
        // The lambda reads the member at each call, so a test can change model after SetUp. It
        // captures the fixture, which is why TearDown has to replace the hooks.
        layer2DHooks().deviceModel = [this] { return model; };
        screen(480.0f, 320.0f);
    }
    void TearDown() override
    {
        // The manager goes first: it was given a plain pointer to the container, and one destroyed
        // in the dragging state still writes its edits, so the store access must also be in place
        // here.
        manager.reset();
        container.reset();
        setObjectStoreAccess({});
        layer2DHooks() = Layer2DHooks {};
        displayHooks() = DisplayHooks {};
        // This hook is put back on its own because one test makes the device a pointer device,
        // which would switch off saved edits for later tests.
        windowHooks().isPointerDevice = nullptr;
        UIFixture::TearDown();
    }
    // A fresh container with an editable "stick" anchored bottom-left at (20, 20), a "fire"
    // button anchored bottom-right and a "label" that is not editable.
    LayoutManager& build()
    {
        // On a second call the old manager has to go before the container it points at is
        // replaced.
        manager.reset();
        container = std::make_unique<Sprite>();
        container->setWidth(480.0f);
        container->setHeight(320.0f);
        // The first argument is also the key under which the edits appear in store().
        manager = std::make_unique<LayoutManager>("hud", container.get(), false);
        // With 40-wide components in a 480-wide container, stick lands at x 20 and fire at 480 -
        // 40 - 20 = 420. The tests below compare against these two places.
        for (const auto& [name, anchor, ox] :
            { std::tuple { "stick", 6, 20.0f }, std::tuple { "fire", 8, -20.0f }, std::tuple { "label", 0, 0.0f } }) {
            auto* sprite = new Sprite();
            sprite->setName(name);
            sprite->setWidth(40.0f);
            sprite->setHeight(40.0f);
            container->addChild(sprite);
            manager->addComponent(sprite, name, anchor, false, ox, 20.0f, 0.0f);
        }
        manager->relayout();
        // The bounds are left, bottom, right and top, not a size. Having bounds is what makes a
        // name editable, so label gets none.
        manager->setEditBoundsByName("stick", 0.0f, 0.0f, 240.0f, 160.0f);
        manager->setEditBoundsByName("fire", 240.0f, 0.0f, 480.0f, 160.0f);
        return *manager;
    }
    // Dereferences the lookup directly, so the name must be one that was added to the current
    // manager.
    DisplayObject& component(const std::string& name) { return *manager->getComponent(name); }
    // While the editor is open, this event makes the components take over the places of their
    // ghosts. A moved ghost has no effect on its component until it is dispatched.
    static void frame() { GlobalEvents::dispatch(GlobalEvent::layersUpdated); }
    // Goes through the button's click event, so the manager's own handler stores the edits and
    // returns to the normal state.
    void save() { manager->getEditDoneButton()->dispatch(ButtonEventType::click); }

    // The first part of each stored property name, as in 10.stick.x.
    std::int32_t model = 10;
    std::unique_ptr<Sprite> container;
    std::unique_ptr<LayoutManager> manager;
};

TEST_F(LayoutEditingTest, TheEditorDimsTheRestAndShowsGhostsOverlayButtonsAndPrompt)
{
    build();
    // Taken before editing, since dimming multiplies the component's own alpha and leaving must
    // bring back this value.
    const float labelAlpha = component("label").alpha;
    EXPECT_TRUE(manager->setState(LayoutManager::editStateEditor));
    EXPECT_FALSE(manager->setState(LayoutManager::editStateEditor)) << "entering twice does nothing";
    EXPECT_FLOAT_EQ(component("label").alpha, labelAlpha * 0.25f);
    EXPECT_FLOAT_EQ(component("stick").alpha, 1.0f);
    // Index 0 puts the overlay behind the other children, so it does not cover the components.
    EXPECT_EQ(container->getChildAt(0)->getName(), "layoutManagerEditOverlay");
    ASSERT_NE(container->getChildByName("layoutPromptText"), nullptr);
    ASSERT_NE(manager->getSavedPositionByName("stick"), nullptr);
    // A ghost exists just for names with edit bounds; label has none.
    EXPECT_EQ(manager->getSavedPositionByName("label"), nullptr);
    // The default buttons stack in the middle: done above, cancel centred, defaults below.
    Button* done = manager->getEditDoneButton();
    Button* cancel = manager->getEditCancelButton();
    Button* reset = manager->getEditResetButton();
    ASSERT_NE(reset, nullptr);
    // The buttons are 100 by 40, so centred x is (480 - 100) / 2 = 190 and the cancel button's y
    // is (320 - 40) / 2 = 140. The other two sit 45 above and below: 185 and 95.
    EXPECT_FLOAT_EQ(done->x, 190.0f);
    EXPECT_FLOAT_EQ(done->y, 185.0f);
    EXPECT_FLOAT_EQ(cancel->y, 140.0f);
    EXPECT_FLOAT_EQ(reset->y, 95.0f);
    EXPECT_FLOAT_EQ(done->alpha, 1.0f);
    // Overlay, prompt and ghosts leave the tree, while the done button stays alive with alpha 0.
    // The pointer taken earlier is therefore still usable below.
    manager->setState(LayoutManager::editStateNormal);
    EXPECT_FLOAT_EQ(component("label").alpha, labelAlpha);
    EXPECT_EQ(container->getChildByName("layoutManagerEditOverlay"), nullptr);
    EXPECT_EQ(container->getChildByName("layoutPromptText"), nullptr);
    EXPECT_EQ(manager->getSavedPositionByName("stick"), nullptr);
    EXPECT_FLOAT_EQ(done->alpha, 0.0f);
}

TEST_F(LayoutEditingTest, ADraggedGhostIsSavedAndANewManagerReadsTheSamePositions)
{
    build();
    EXPECT_FLOAT_EQ(component("stick").x, 20.0f);
    HeardEvents heard;
    manager->addEventListener(LayoutManager::editingEndedEvent, Functor(&heard, &HeardEvents::hear));
    manager->setState(LayoutManager::editStateEditor);
    // Setting the ghost's position stands in for a drag; the component follows at the next frame.
    manager->getSavedPositionByName("stick")->setPosition(150.0f, 90.0f, 0.0f);
    frame();
    EXPECT_FLOAT_EQ(component("stick").x, 150.0f);
    save();
    EXPECT_EQ(manager->getState(), LayoutManager::editStateNormal);
    EXPECT_EQ(heard.types, (std::vector<int> { LayoutManager::editingEndedEvent }));
    bool complete = false;
    // The stored text is packed, so it is compared after unpacking, and complete tells whether the
    // whole text could be read.
    const StringMap saved = unpackStringMap(store()["hud"], &complete);
    EXPECT_TRUE(complete);
    // Both axes of stick are written with six decimals. fire is editable too but did not move, so
    // it has no entry.
    EXPECT_EQ(saved, (StringMap { { "10.stick.x", "150.000000" }, { "10.stick.y", "90.000000" } }));
    // New container and new manager, same store: what follows can come from the saved text alone.
    build();
    EXPECT_FLOAT_EQ(component("stick").x, 150.0f);
    EXPECT_FLOAT_EQ(component("stick").y, 90.0f);
    EXPECT_FLOAT_EQ(component("fire").x, 420.0f);
}

TEST_F(LayoutEditingTest, DefaultsThenSaveStoresNoEdits)
{
    build();
    manager->setState(LayoutManager::editStateEditor);
    manager->getSavedPositionByName("fire")->setPosition(300.0f, 100.0f, 0.0f);
    frame();
    save();
    // Makes sure an edit really was stored; otherwise the empty result at the end would prove
    // nothing.
    ASSERT_FALSE(unpackStringMap(store()["hud"]).empty());
    manager->setState(LayoutManager::editStateEditor);
    manager->getEditResetButton()->dispatch(ButtonEventType::click);
    // A ghost left at 300 would push fire back there in this frame, so the reset has to move the
    // ghosts as well as the components.
    frame();
    EXPECT_FLOAT_EQ(component("fire").x, 420.0f) << "the handles follow the reset components";
    save();
    EXPECT_TRUE(unpackStringMap(store()["hud"]).empty());
}

TEST_F(LayoutEditingTest, AComponentDraggedBackOntoItsAnchorIsNotStored)
{
    build();
    manager->setState(LayoutManager::editStateEditor);
    Button* ghost = manager->getSavedPositionByName("stick");
    ghost->setPosition(100.0f, 100.0f, 0.0f);
    frame();
    // The ghost is back at stick's anchored place. Saving compares places, not whether something
    // was dragged, so no entry is written.
    ghost->setPosition(20.0f, 20.0f, 0.0f);
    frame();
    save();
    EXPECT_TRUE(unpackStringMap(store()["hud"]).empty());
}

TEST_F(LayoutEditingTest, AStoredEditDraggedBackOntoItsAnchorStaysThereAtTheNextRelayout)
{
    // Unlike the test before, the edit comes from the store, so the manager starts out with a
    // fixed place for stick that the save has to drop.
    store()["hud"] = packStringMap({ { "10.stick.x", "150.000000" }, { "10.stick.y", "90.000000" } });
    build();
    ASSERT_FLOAT_EQ(component("stick").x, 150.0f);
    manager->setState(LayoutManager::editStateEditor);
    manager->getSavedPositionByName("stick")->setPosition(20.0f, 20.0f, 0.0f);
    frame();
    save();
    EXPECT_TRUE(unpackStringMap(store()["hud"]).empty());
    // A fixed place that was still kept would bring stick back to 150 here, although the stored
    // text is already empty.
    manager->relayout();
    EXPECT_FLOAT_EQ(component("stick").x, 20.0f);
    EXPECT_FLOAT_EQ(component("stick").y, 20.0f);
}

TEST_F(LayoutEditingTest, EditingOnTheScreenLayerCoversTheScreenAndHidesTheTopLayerAndOpenWindows)
{
    screen(480.0f, 320.0f, 0.05f, 0.0f, 0.0f, 0.1f);
    auto layer = std::make_unique<Layer2D>();
    layer->setWidth(200.0f);
    layer->setHeight(100.0f);
    Sprite topLayer;
    // The manager treats its container as the screen layer when this hook returns it. Both lambdas
    // capture locals by reference and must be cleared before the test returns.
    layer2DHooks().screenLayer = [&layer] { return layer.get(); };
    layoutEditHooks().topLayer = [&topLayer] { return &topLayer; };
    auto* window = new Window();
    layer->addWindow(window);
    window->open(false);
    ASSERT_TRUE(window->isOpen());
    auto* stick = new Sprite();
    stick->setName("stick");
    stick->setWidth(40.0f);
    stick->setHeight(40.0f);
    layer->addChild(stick);
    {
        // The inner block ends the manager's life before the hooks are cleared and the layer is
        // destroyed.
        LayoutManager editing("hud", layer.get(), false);
        editing.addComponent(stick, "stick", 6, false, 20.0f, 20.0f, 0.0f);
        editing.setEditBoundsByName("stick", 0.0f, 0.0f, 200.0f, 100.0f);
        editing.setState(LayoutManager::editStateEditor);
        const corvane::UIBounds& bounds = corvane::uiBounds();
        DisplayObject* overlay = layer->getChildAt(0);
        ASSERT_EQ(overlay->getName(), "layoutManagerEditOverlay");
        // The overlay takes the size of the whole screen, not the 200 by 100 of the layer it is a
        // child of.
        EXPECT_FLOAT_EQ(overlay->width, bounds.getScreenWidthInPoints());
        EXPECT_FLOAT_EQ(overlay->height, bounds.getScreenHeightInPoints());
        // With a left inset of zero the next check would pass even if the overlay were not shifted
        // at all.
        EXPECT_NE(bounds.getLeftInPoints(), 0.0f);
        // The layer starts at the insets, so the negative offset moves the overlay's corner back
        // to the screen's corner.
        EXPECT_FLOAT_EQ(overlay->x, -bounds.getLeftInPoints());
        EXPECT_FLOAT_EQ(overlay->y, -bounds.getTopInPoints());
        EXPECT_FLOAT_EQ(topLayer.alpha, 0.0f);
        EXPECT_FALSE(topLayer.isVisible());
        EXPECT_EQ(window->cullMode, 2);
        EXPECT_FALSE(window->isVisible());
        editing.setState(LayoutManager::editStateNormal);
        EXPECT_FLOAT_EQ(topLayer.alpha, 1.0f);
        EXPECT_TRUE(topLayer.isVisible());
        // The window shows again without another open() call, since editing hid it by cullMode and
        // did not need it reopened.
        EXPECT_EQ(window->cullMode, 0);
        EXPECT_TRUE(window->isVisible());
    }
    // TearDown does not reset these hooks, and topLayer is a local of this test.
    layoutEditHooks() = LayoutEditHooks {};
    layer2DHooks().screenLayer = nullptr;
    layer.reset();
}

TEST_F(LayoutEditingTest, SavedPositionsAreWrittenWithAPointWhateverTheLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because a later setlocale call may overwrite the text the pointer
    // refers to.
    const std::string saved = previous != nullptr ? previous : "C";
    // A failed setlocale changes nothing, so the skip needs no restoring.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma";
    // Everything from building to saving runs under the decimal comma, where printf-style
    // formatting would write 150,500000.
    build();
    manager->setState(LayoutManager::editStateEditor);
    manager->getSavedPositionByName("stick")->setPosition(150.5f, 90.25f, 0.0f);
    frame();
    save();
    // The former locale is back before the comparison, so the checks and their output do not run
    // under the changed one.
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(
        unpackStringMap(store()["hud"]), (StringMap { { "10.stick.x", "150.500000" }, { "10.stick.y", "90.250000" } }));
}

TEST_F(LayoutEditingTest, SavedPositionsAreReadWithAPointWhateverTheLocale)
{
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma";
    // The fractions matter: a reader that follows the locale would stop at the point and yield 150
    // and 90.
    store()["hud"] = packStringMap({ { "10.stick.x", "150.500000" }, { "10.stick.y", "90.250000" } });
    build();
    // Copied while the changed locale is active, then checked after it has been restored.
    const float x = component("stick").x;
    const float y = component("stick").y;
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_FLOAT_EQ(x, 150.5f);
    EXPECT_FLOAT_EQ(y, 90.25f);
}

TEST_F(LayoutEditingTest, ASavedPositionIsAppliedOnlyWhenItsTextStartsWithAFiniteNumber)
{
    struct Case {
        const char* text;
        float x; // the stick's anchored place is 20
    };
    // Leading blanks, one sign and an exponent are accepted, and text after the number is ignored.
    // 1e40 is beyond the range of a float and counts as not finite. A refused text leaves the
    // anchored 20, not 0.
    const std::vector<Case> cases = {
        { "150.5", 150.5f },
        { " +64.25", 64.25f },
        { "-12.5", -12.5f },
        { "1e2", 100.0f },
        { "75.5px", 75.5f },
        { "abc", 20.0f },
        { "", 20.0f },
        { "+-5", 20.0f },
        { "inf", 20.0f },
        { "nan", 20.0f },
        { "1e40", 20.0f },
    };
    for (const Case& c : cases) {
        // y is readable in each case, so the text of x alone decides the outcome.
        store()["hud"] = packStringMap({ { "10.stick.x", c.text }, { "10.stick.y", "90" } });
        build();
        EXPECT_FLOAT_EQ(component("stick").x, c.x) << '"' << c.text << '"';
    }
}

TEST_F(LayoutEditingTest, EditBoundsMakeNamesEditableAndClearingForgetsTheirFixedPlace)
{
    store()["hud"] = packStringMap({ { "10.stick.x", "150.000000" }, { "10.stick.y", "90.000000" } });
    build();
    EXPECT_TRUE(manager->isEdited("stick"));
    EXPECT_FALSE(manager->isEdited("label"));
    EXPECT_FALSE(manager->isEdited("nothing")) << "a name without a component";
    manager->setEditBoundsForAll(10.0f, 20.0f, 110.0f, 70.0f);
    // isEdited answers whether a name has edit bounds, not whether it was moved: label has not
    // moved and still turns true.
    EXPECT_TRUE(manager->isEdited("label"));
    // In this state the components themselves can be dragged, within a rectangle made from the
    // corners: 110 - 10 = 100 wide and 70 - 20 = 50 high.
    manager->setState(LayoutManager::editStateDragging);
    auto& label = dynamic_cast<Sprite&>(component("label"));
    EXPECT_TRUE(label.draggable);
    EXPECT_FLOAT_EQ(label.dragBounds.x, 10.0f);
    EXPECT_FLOAT_EQ(label.dragBounds.y, 20.0f);
    EXPECT_FLOAT_EQ(label.dragBounds.width, 100.0f);
    EXPECT_FLOAT_EQ(label.dragBounds.height, 50.0f);
    // Bounds given while dragging take effect at once.
    manager->setEditBoundsByName("fire", 300.0f, 0.0f, 480.0f, 100.0f);
    auto& fire = dynamic_cast<Sprite&>(component("fire"));
    EXPECT_FLOAT_EQ(fire.dragBounds.x, 300.0f);
    EXPECT_FLOAT_EQ(fire.dragBounds.height, 100.0f);
    manager->setState(LayoutManager::editStateNormal);
    EXPECT_FALSE(label.draggable);
    // stick must still be at its stored place here, so that the return to 20 below is the work of
    // clearEditByName.
    ASSERT_FLOAT_EQ(component("stick").x, 150.0f);
    // Removes both the bounds and the fixed place; the relayout then places stick by its anchor
    // again.
    manager->clearEditByName("stick");
    EXPECT_FALSE(manager->isEdited("stick"));
    manager->relayout();
    EXPECT_FLOAT_EQ(component("stick").x, 20.0f);
    EXPECT_FLOAT_EQ(component("stick").y, 20.0f);
}

TEST_F(LayoutEditingTest, ThePromptStaysFourSecondsThenFadesAwayAndLeaves)
{
    // The display layer removes a faded target from its parent.
    installDisplayTweenHooks();
    build();
    // Set before entering the editor, because entering creates the prompt with this text.
    manager->promptText = "Move things";
    manager->setState(LayoutManager::editStateEditor);
    auto* prompt = dynamic_cast<TextField*>(container->getChildByName("layoutPromptText"));
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->getText(), "Move things");
    EXPECT_FLOAT_EQ(prompt->width, 480.0f);
    // Leaves 10 points between the top of the text and the top of the container.
    EXPECT_FLOAT_EQ(prompt->y, 320.0f - prompt->getTextHeight() - 10.0f);
    // The steps add up to 3.9, 4.25 and 4.75 seconds: just before the fade, inside it, and after
    // its end.
    advanceUiTime(3.9f);
    ASSERT_EQ(container->getChildByName("layoutPromptText"), prompt);
    EXPECT_FLOAT_EQ(prompt->alpha, 1.0f);
    advanceUiTime(0.35f);
    EXPECT_LT(prompt->alpha, 1.0f);
    EXPECT_GT(prompt->alpha, 0.0f);
    advanceUiTime(0.5f);
    // Flushes deletions that are still queued before the tree is searched.
    Object::runPendingDeletions();
    EXPECT_EQ(container->getChildByName("layoutPromptText"), nullptr);
    // Leaving the editor has to cope with a prompt that has already removed itself.
    manager->setState(LayoutManager::editStateNormal);
}

TEST_F(LayoutEditingTest, AnEditorButtonGivenAgainStaysAliveAndAnswersOnce)
{
    build();
    auto* done = new Button();
    manager->setEditDoneButton(done);
    // Reads as null once the button is destroyed, which a plain pointer could not show.
    const WeakPointer<Button> alive(done);
    // Setting a button replaces the former one. Here both are the same object, which must not be
    // destroyed as the outgoing one.
    manager->setEditDoneButton(done);
    // Gives a delayed deletion the chance to run before the weak pointer is looked at.
    frame();
    Object::runPendingDeletions();
    ASSERT_NE(alive.get(), nullptr);
    EXPECT_EQ(manager->getEditDoneButton(), done);
    EXPECT_EQ(done->getParent(), container.get());
    HeardEvents heard;
    manager->addEventListener(LayoutManager::editingEndedEvent, Functor(&heard, &HeardEvents::hear));
    manager->setState(LayoutManager::editStateEditor);
    done->dispatch(ButtonEventType::click);
    // A click handler attached twice could report the end of editing twice.
    EXPECT_EQ(heard.types.size(), 1u);
}

TEST_F(LayoutEditingTest, EditsOfAnotherDeviceModelAreNotApplied)
{
    build();
    manager->setState(LayoutManager::editStateEditor);
    manager->getSavedPositionByName("stick")->setPosition(150.0f, 90.0f, 0.0f);
    frame();
    save();
    // The store still holds 10.stick.x, but the new manager looks for names that start with 33, so
    // it finds no edit.
    model = 33;
    build();
    EXPECT_FLOAT_EQ(component("stick").x, 20.0f);
    EXPECT_FLOAT_EQ(component("stick").y, 20.0f);
}

TEST_F(LayoutEditingTest, ADamagedEditTextLeavesTheAnchoredLayout)
{
    store()["hud"] = "%%%% not an edit text";
    // Text that cannot be unpacked must not stop the build; the components just get their anchored
    // places.
    build();
    EXPECT_FLOAT_EQ(component("stick").x, 20.0f);
    EXPECT_FLOAT_EQ(component("fire").x, 420.0f);
}

TEST_F(LayoutEditingTest, CancelRestoresTheStoredEdits)
{
    build();
    manager->setState(LayoutManager::editStateEditor);
    manager->getSavedPositionByName("stick")->setPosition(150.0f, 90.0f, 0.0f);
    frame();
    // Nothing was stored before, so cancelling takes stick from 150 back to its anchored 20 and
    // leaves no text behind.
    manager->getEditCancelButton()->dispatch(ButtonEventType::click);
    EXPECT_EQ(manager->getState(), LayoutManager::editStateNormal);
    EXPECT_FLOAT_EQ(component("stick").x, 20.0f);
    EXPECT_TRUE(store()["hud"].empty());
}

TEST_F(LayoutEditingTest, APointerDeviceNeitherReadsNorStoresEdits)
{
    windowHooks().isPointerDevice = [] { return true; };
    // The same text moves stick to 150 in the tests above; here it must be passed over.
    store()["hud"] = packStringMap({ { "10.stick.x", "150.000000" }, { "10.stick.y", "90.000000" } });
    build();
    EXPECT_FLOAT_EQ(component("stick").x, 20.0f);
    // Emptied so that a write by the save below would show up as a new key.
    store().clear();
    manager->setState(LayoutManager::editStateEditor);
    manager->getSavedPositionByName("stick")->setPosition(150.0f, 90.0f, 0.0f);
    frame();
    save();
    // Uses count() because operator[] would create the very entry whose absence is checked.
    EXPECT_EQ(store().count("hud"), 0u);
}

TEST_F(LayoutEditingTest, AButtonGivenAtAPlaceKeepsItAndDraggingStateCommitsOnDestruction)
{
    build();
    auto* done = new Button();
    // A position set before the button is handed over is kept instead of the default stack in the
    // middle.
    done->setPosition(7.0f, 9.0f, 0.0f);
    manager->setEditDoneButton(done);
    EXPECT_FLOAT_EQ(done->x, 7.0f);
    EXPECT_FLOAT_EQ(done->y, 9.0f);
    manager->setState(LayoutManager::editStateDragging);
    // There are no ghosts in the dragging state, so the component is moved directly and no frame
    // is needed.
    component("fire").setPosition(300.0f, 60.0f, 0.0f);
    // Destroying the manager while still dragging commits the edits; only fire moved, so only fire
    // is stored.
    manager.reset();
    EXPECT_EQ(
        unpackStringMap(store()["hud"]), (StringMap { { "10.fire.x", "300.000000" }, { "10.fire.y", "60.000000" } }));
}

TEST_F(LayoutEditingTest, TheDefaultEditorButtonsAreLabelledGreenButtons)
{
    build();
    manager->setState(LayoutManager::editStateEditor);
    struct Case {
        Button* button;
        const char* text;
    };
    for (const Case& c : { Case { manager->getEditDoneButton(), "Save" },
             Case { manager->getEditCancelButton(), "Cancel" }, Case { manager->getEditResetButton(), "Defaults" } }) {
        SCOPED_TRACE(c.text);
        // The getters return plain Button pointers, so the cast fails with null if a default
        // button is of another type.
        auto* button = dynamic_cast<LabelButton*>(c.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->getLabelText(), c.text);
        ASSERT_NE(button->getBackground(), nullptr);
        EXPECT_FLOAT_EQ(button->getBackground()->width, 100.0f);
        EXPECT_FLOAT_EQ(button->getBackground()->height, 40.0f);
    }
}

TEST_F(LayoutEditingTest, AnEditedButtonOnlyDragsWhileEditedAndWorksAgainAfterwards)
{
    build();
    auto* fire = new Button();
    fire->setName("fireButton");
    container->addChild(fire);
    manager->addComponent(fire, "fireButton", 8, false, -80.0f, 20.0f, 0.0f);
    manager->setEditBoundsByName("fireButton", 240.0f, 0.0f, 480.0f, 160.0f);
    auto* locked = new Button();
    locked->setName("locked");
    container->addChild(locked);
    manager->addComponent(locked, "locked", 8, false, -140.0f, 20.0f, 0.0f);
    manager->setEditBoundsByName("locked", 240.0f, 0.0f, 480.0f, 160.0f);
    // Disabled before editing starts, so the manager has to remember each button's former state
    // and not simply enable them all afterwards.
    locked->disable();
    manager->setState(LayoutManager::editStateDragging);
    // A disabled button does not act on a press, and dragsWhenDisabled lets it still be dragged.
    EXPECT_FALSE(fire->isEnabled());
    EXPECT_TRUE(fire->dragsWhenDisabled);
    manager->setState(LayoutManager::editStateNormal);
    EXPECT_TRUE(fire->isEnabled());
    EXPECT_FALSE(fire->dragsWhenDisabled);
    EXPECT_FALSE(locked->isEnabled()) << "a button disabled before editing stays disabled";
    manager->setState(LayoutManager::editStateEditor);
    // Ghosts are buttons as well and rely on the same pair of settings.
    Button* ghost = manager->getSavedPositionByName("stick");
    ASSERT_NE(ghost, nullptr);
    EXPECT_FALSE(ghost->isEnabled());
    EXPECT_TRUE(ghost->dragsWhenDisabled);
}

} // namespace
