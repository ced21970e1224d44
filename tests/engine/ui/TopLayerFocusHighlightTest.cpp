// The top layer adopts the one focus highlight as a child kept above its windows, and moves it
// onto the focused control after each frame's updates.
#include "FocusTestSupport.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/display/Layer2D.h"
#include "engine/ui/TopLayer.h"
#include "engine/ui/UIToolkit.h"
#include "engine/ui/Window.h"

namespace {

// Each test here runs with the toolkit's hooks installed on top of the focus fixture.
class TopLayerFocusHighlightTest : public FocusTest {
protected:
    void SetUp() override
    {
        FocusTest::SetUp();
        installUIToolkitHooks();
    }
    void TearDown() override
    {
        // Assigning a fresh Layer2DHooks clears the shared hooks, so nothing set for this test
        // carries over into the next one.
        layer2DHooks() = Layer2DHooks {};
        FocusTest::TearDown();
    }
};

TEST_F(TopLayerFocusHighlightTest, TheHighlightBecomesAChildAboveTheWindows)
{
    auto* other = new Sprite();
    // The highlight starts under another parent, so building the layer has to take it away from
    // there, which leaves that parent empty.
    other->addChild(FocusManager::adoptFocusHighlight());
    FocusHighlight* adopted = FocusManager::focusHighlight();
    auto top = std::make_unique<TopLayer>();
    EXPECT_EQ(FocusManager::focusHighlight(), adopted) << "the same highlight moves over";
    EXPECT_EQ(adopted->getParent(), top.get());
    EXPECT_EQ(other->getNumChildren(), 0);
    auto* window = new Window();
    top->addWindow(window);
    // The window joins after the highlight was adopted, so the highlight has to be kept last in
    // the child order rather than merely added last.
    window->open(-1, false);
    EXPECT_EQ(top->getChildIndex(adopted), top->getNumChildren() - 1);
    top.reset();
    EXPECT_NE(FocusManager::focusHighlight(), nullptr) << "a new highlight replaces the one the layer took along";
    delete other;
}

TEST_F(TopLayerFocusHighlightTest, AfterTheFrameUpdatesTheHighlightFollowsTheFocusedItem)
{
    auto top = std::make_unique<TopLayer>();
    Sprite* target = item("target");
    FocusManager manager;
    manager.addItem(target, 0, 0);
    manager.activate(false, false);
    target->setPosition2D(200.0f, 100.0f);
    // The target moved after activation, so the highlight can reach it only through this event.
    // The expected 205 and 110 are the new position 200, 100 plus offsets of 5 and 10.
    GlobalEvents::dispatch(GlobalEvent::layersUpdated);
    EXPECT_FLOAT_EQ(FocusManager::focusHighlight()->x, 205.0f);
    EXPECT_FLOAT_EQ(FocusManager::focusHighlight()->y, 110.0f);
    manager.deactivate();
}

} // namespace
