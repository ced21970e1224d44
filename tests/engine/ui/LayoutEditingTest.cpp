// The layout editor: the edit states with their overlay, ghosts, buttons and prompt, and the
// saved edits per device model through the save store.
#include "FocusTestSupport.h"
#include "UIFixture.h"
#include "engine/core/BlobCodec.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/ObjectPersistence.h"
#include "engine/display/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/LayoutManager.h"
#include "engine/ui/Window.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

std::map<std::string, std::string>& store()
{
    static std::map<std::string, std::string> values;
    return values;
}

class LayoutEditingTest : public UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        displayHooks().deleteLater = [](Object* object) { object->destroy(false); };
        store().clear();
        setObjectStoreAccess({ [](const std::string& key) { return store().count(key) ? store()[key] : std::string(); },
            [](const std::string& key, const std::string& value) { store()[key] = value; } });
        layer2DHooks().deviceModel = [this] { return model; };
        screen(480.0f, 320.0f);
    }
    void TearDown() override
    {
        manager.reset();
        container.reset();
        setObjectStoreAccess({});
        layer2DHooks() = Layer2DHooks {};
        displayHooks() = DisplayHooks {};
        windowHooks().isPointerDevice = nullptr;
        UIFixture::TearDown();
    }
    // A fresh container with an editable "stick" anchored bottom-left at (20, 20), a "fire"
    // button anchored bottom-right and a "label" that is not editable.
    LayoutManager& build()
    {
        manager.reset();
        container = std::make_unique<Sprite>();
        container->setWidth(480.0f);
        container->setHeight(320.0f);
        manager = std::make_unique<LayoutManager>("hud", container.get(), false);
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
        manager->setEditBoundsByName("stick", 0.0f, 0.0f, 240.0f, 160.0f);
        manager->setEditBoundsByName("fire", 240.0f, 0.0f, 480.0f, 160.0f);
        return *manager;
    }
    DisplayObject& component(const std::string& name) { return *manager->getComponent(name); }
    static void frame() { GlobalEvents::dispatch(GlobalEvent::layersUpdated); }
    void save() { manager->getEditDoneButton()->dispatch(ButtonEventType::click); }

    std::int32_t model = 10;
    std::unique_ptr<Sprite> container;
    std::unique_ptr<LayoutManager> manager;
};

TEST_F(LayoutEditingTest, TheEditorDimsTheRestAndShowsGhostsOverlayButtonsAndPrompt)
{
    build();
    const float labelAlpha = component("label").alpha;
    EXPECT_TRUE(manager->setState(LayoutManager::editStateEditor));
    EXPECT_FALSE(manager->setState(LayoutManager::editStateEditor)) << "entering twice does nothing";
    EXPECT_FLOAT_EQ(component("label").alpha, labelAlpha * 0.25f);
    EXPECT_FLOAT_EQ(component("stick").alpha, 1.0f);
    EXPECT_EQ(container->getChildAt(0)->getName(), "layoutManagerEditOverlay");
    ASSERT_NE(container->getChildByName("layoutPromptText"), nullptr);
    ASSERT_NE(manager->getSavedPositionByName("stick"), nullptr);
    EXPECT_EQ(manager->getSavedPositionByName("label"), nullptr);
    // The default buttons stack in the middle: done above, cancel centred, defaults below.
    Button* done = manager->getEditDoneButton();
    Button* cancel = manager->getEditCancelButton();
    Button* reset = manager->getEditResetButton();
    ASSERT_NE(reset, nullptr);
    EXPECT_FLOAT_EQ(done->x, 190.0f);
    EXPECT_FLOAT_EQ(done->y, 185.0f);
    EXPECT_FLOAT_EQ(cancel->y, 140.0f);
    EXPECT_FLOAT_EQ(reset->y, 95.0f);
    EXPECT_FLOAT_EQ(done->alpha, 1.0f);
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
    manager->getSavedPositionByName("stick")->setPosition(150.0f, 90.0f, 0.0f);
    frame();
    EXPECT_FLOAT_EQ(component("stick").x, 150.0f);
    save();
    EXPECT_EQ(manager->getState(), LayoutManager::editStateNormal);
    EXPECT_EQ(heard.types, (std::vector<int> { LayoutManager::editingEndedEvent }));
    bool complete = false;
    const StringMap saved = unpackStringMap(store()["hud"], &complete);
    EXPECT_TRUE(complete);
    EXPECT_EQ(saved, (StringMap { { "10.stick.x", "150.000000" }, { "10.stick.y", "90.000000" } }));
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
    ASSERT_FALSE(unpackStringMap(store()["hud"]).empty());
    manager->setState(LayoutManager::editStateEditor);
    manager->getEditResetButton()->dispatch(ButtonEventType::click);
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
    ghost->setPosition(20.0f, 20.0f, 0.0f);
    frame();
    save();
    EXPECT_TRUE(unpackStringMap(store()["hud"]).empty());
}

TEST_F(LayoutEditingTest, EditsOfAnotherDeviceModelAreNotApplied)
{
    build();
    manager->setState(LayoutManager::editStateEditor);
    manager->getSavedPositionByName("stick")->setPosition(150.0f, 90.0f, 0.0f);
    frame();
    save();
    model = 33;
    build();
    EXPECT_FLOAT_EQ(component("stick").x, 20.0f);
    EXPECT_FLOAT_EQ(component("stick").y, 20.0f);
}

TEST_F(LayoutEditingTest, ADamagedEditTextLeavesTheAnchoredLayout)
{
    store()["hud"] = "%%%% not an edit text";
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
    manager->getEditCancelButton()->dispatch(ButtonEventType::click);
    EXPECT_EQ(manager->getState(), LayoutManager::editStateNormal);
    EXPECT_FLOAT_EQ(component("stick").x, 20.0f);
    EXPECT_TRUE(store()["hud"].empty());
}

TEST_F(LayoutEditingTest, APointerDeviceNeitherReadsNorStoresEdits)
{
    windowHooks().isPointerDevice = [] { return true; };
    store()["hud"] = packStringMap({ { "10.stick.x", "150.000000" }, { "10.stick.y", "90.000000" } });
    build();
    EXPECT_FLOAT_EQ(component("stick").x, 20.0f);
    store().clear();
    manager->setState(LayoutManager::editStateEditor);
    manager->getSavedPositionByName("stick")->setPosition(150.0f, 90.0f, 0.0f);
    frame();
    save();
    EXPECT_EQ(store().count("hud"), 0u);
}

TEST_F(LayoutEditingTest, AButtonGivenAtAPlaceKeepsItAndDraggingStateCommitsOnDestruction)
{
    build();
    auto* done = new Button();
    done->setPosition(7.0f, 9.0f, 0.0f);
    manager->setEditDoneButton(done);
    EXPECT_FLOAT_EQ(done->x, 7.0f);
    EXPECT_FLOAT_EQ(done->y, 9.0f);
    manager->setState(LayoutManager::editStateDragging);
    component("fire").setPosition(300.0f, 60.0f, 0.0f);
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
    locked->disable();
    manager->setState(LayoutManager::editStateDragging);
    EXPECT_FALSE(fire->isEnabled());
    EXPECT_TRUE(fire->dragsWhenDisabled);
    manager->setState(LayoutManager::editStateNormal);
    EXPECT_TRUE(fire->isEnabled());
    EXPECT_FALSE(fire->dragsWhenDisabled);
    EXPECT_FALSE(locked->isEnabled()) << "a button disabled before editing stays disabled";
    manager->setState(LayoutManager::editStateEditor);
    Button* ghost = manager->getSavedPositionByName("stick");
    ASSERT_NE(ghost, nullptr);
    EXPECT_FALSE(ghost->isEnabled());
    EXPECT_TRUE(ghost->dragsWhenDisabled);
}

} // namespace
