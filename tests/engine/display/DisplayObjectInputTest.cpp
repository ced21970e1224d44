/*
 * Sends touches, focus changes and pick rays through small display trees and checks which objects
 * hear them and what comes back. Probe objects write their names into a vector held by the
 * fixture, so the log shows the order in which the walk reached them. A false return means the
 * touch was consumed and ends the walk; true means nobody took it. Later children lie above
 * earlier ones, so a probe added second is asked first. Probes made with new are handed straight
 * to a parent, while the roots live on the stack.
 */
#include "DisplayTestFixture.h"
#include "engine/core/Functor.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Records every touch offered to it and answers as told.
class TouchProbe : public DisplayObject {
public:
    TouchProbe(std::string name, std::vector<std::string>& log, bool consumes)
        : log_(log)
        , consumes_(consumes)
    {
        setName(std::move(name));
    }
    bool handleTouch(InputEvent* record) override
    {
        // Logged before anything else, so an empty log proves that the parent never called this
        // probe, and the order stays right even when the callback changes the tree.
        log_.push_back(getName());
        if (onTouch)
            onTouch();
        // A consuming probe returns before the base call, so its own children are not offered the
        // touch.
        if (consumes_)
            return false;
        // The base version walks this probe's children, which is why a parent appears in the log
        // before them.
        return DisplayObject::handleTouch(record);
    }
    std::function<void()> onTouch;

private:
    std::vector<std::string>& log_;
    bool consumes_;
};

class DisplayObjectInputTest : public DisplayTest {
protected:
    TouchProbe* probe(DisplayObject* parent, const std::string& name, bool consumes)
    {
        auto* object = new TouchProbe(name, log, consumes);
        parent->addChild(object);
        return object;
    }
    std::vector<std::string> log;
    InputEvent touch;
};

// The probe would consume the touch, yet the capture pass leaves it alone because nothing is
// marked render-on-top; true reports the touch as still free.
TEST_F(DisplayObjectInputTest, CaptureWithoutRenderOnTopObjectsWalksNothing)
{
    DisplayObject root;
    probe(&root, "a", true);
    EXPECT_TRUE(root.captureTouch(&touch));
    EXPECT_TRUE(log.empty());
}

TEST_F(DisplayObjectInputTest, RenderOnTopButtonUnderPanelTakesTheTouchInTheCapturePass)
{
    // The button is added first and so lies under the panel in child order. An ordinary walk would
    // reach the panel first and stop there.
    DisplayObject root;
    TouchProbe* button = probe(&root, "button", true);
    button->setRenderOnTop(true);
    TouchProbe* panel = probe(&root, "panel", true);
    (void)panel;
    ASSERT_GT(DisplayObject::renderOnTopCount(), 0);
    EXPECT_FALSE(root.captureTouch(&touch));
    EXPECT_EQ(log, std::vector<std::string>({ "button" }));
    // The active state has to end with the pass, also when a consumer cuts it short.
    EXPECT_FALSE(DisplayObject::touchCaptureActive());
}

TEST_F(DisplayObjectInputTest, CapturePassReachesRenderOnTopObjectsInsideOrdinaryOnes)
{
    DisplayObject root;
    // The panel would consume the touch if asked. Its absence from the log shows that the pass
    // descends through ordinary objects without offering them anything.
    TouchProbe* panel = probe(&root, "panel", true);
    TouchProbe* inner = probe(panel, "inner", true);
    inner->setRenderOnTop(true);
    EXPECT_FALSE(root.captureTouch(&touch));
    EXPECT_EQ(log, std::vector<std::string>({ "inner" }));
}

TEST_F(DisplayObjectInputTest, WalkOffersChildrenFromTopToBottomUntilOneConsumes)
{
    struct Case {
        const char* name;
        bool lowerConsumes;
        bool upperConsumes;
        std::vector<std::string> offered;
        bool result;
    };
    const Case cases[] = {
        { "upper consumes", true, true, { "upper" }, false },
        { "only lower consumes", true, false, { "upper", "lower" }, false },
        { "nobody consumes", false, false, { "upper", "lower" }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        DisplayObject root;
        probe(&root, "lower", c.lowerConsumes);
        probe(&root, "upper", c.upperConsumes);
        EXPECT_EQ(root.handleTouch(&touch), c.result);
        EXPECT_EQ(log, c.offered);
    }
}

TEST_F(DisplayObjectInputTest, HiddenParentsAndZeroOwnAlphaHideTheirSubtrees)
{
    struct Case {
        const char* name;
        bool visible;
        float alpha;
        std::vector<std::string> offered;
    };
    const Case cases[] = {
        { "shown", true, 1.0f, { "panel", "child" } },
        { "hidden", false, 1.0f, {} },
        { "alpha 0", true, 0.0f, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        DisplayObject root;
        TouchProbe* panel = probe(&root, "panel", false);
        // The child consumes, the panel does not: when shown, both are logged, panel first. When
        // the panel is hidden or has alpha 0, the root skips it and the child is never reached.
        probe(panel, "child", true);
        panel->visible = c.visible;
        panel->alpha = c.alpha;
        root.handleTouch(&touch);
        EXPECT_EQ(log, c.offered);
    }
}

TEST_F(DisplayObjectInputTest, HandlerRemovingSiblingsDoesNotDisturbTheWalk)
{
    DisplayObject root;
    // The probes are stack objects, so the root must not delete them.
    root.ownsChildren = false;
    TouchProbe first("first", log, false);
    TouchProbe second("second", log, false);
    TouchProbe top("top", log, false);
    root.addChild(&first);
    root.addChild(&second);
    root.addChild(&top);
    // Runs in the middle of the root's walk and takes out the two siblings that are still waiting.
    // They are offered the touch all the same, so the walk keeps to the children it started with.
    top.onTouch = [&root, &first, &second] {
        root.removeChild(&first);
        root.removeChild(&second);
    };
    EXPECT_TRUE(root.handleTouch(&touch));
    EXPECT_EQ(log, std::vector<std::string>({ "top", "second", "first" }));
    EXPECT_EQ(root.getNumChildren(), 1);
    // The probes are destroyed before the root, as they were declared after it; detaching the last
    // one keeps the root from holding a pointer to a dead child.
    root.removeAllChildren();
}

TEST_F(DisplayObjectInputTest, FocusChangesDispatchTheirEventsOnce)
{
    DisplayObject object;
    EventLog events;
    object.addAnyEventListener(Functor(&events, &EventLog::hear));
    object.setFocused(true);
    // Setting the state it already has sends no second event.
    object.setFocused(true);
    object.setFocused(false);
    EXPECT_EQ(events.types, std::vector<int>({ DisplayEvent::focused, DisplayEvent::unfocused }));
    EXPECT_FALSE(object.isFocused());
}

TEST_F(DisplayObjectInputTest, RayTouchCarriesItsOwnPickRay)
{
    DisplayObject object;
    RayInputEvent record;
    record.ray.start = { 1, 2, 3 };
    record.ray.direction = { 0, 0, -1 };
    const Ray ray = object.getPickRay(&record, 50, 60);
    // The values equal those stored in the record; the 50 and 60 passed in have no part in them.
    EXPECT_EQ(ray.start.y, 2.0f);
    EXPECT_EQ(ray.direction.z, -1.0f);
}

// Answers a fixed distance for every ray.
class DistanceProbe : public DisplayObject {
public:
    explicit DistanceProbe(float distance, std::int32_t sub)
        : distance_(distance)
        , sub_(sub)
    {
    }
    float hitTestDistance(HitRecord* hit, const Ray&, bool, bool, float, float) override
    {
        // The record is filled in even for a negative distance, so a parent has to keep the writes
        // of losing children out of the caller's record.
        if (hit != nullptr) {
            hit->object = this;
            hit->subIndex = sub_;
        }
        return distance_;
    }

private:
    float distance_;
    std::int32_t sub_;
};

TEST_F(DisplayObjectInputTest, HitTestDistancePicksTheNearestPositiveChild)
{
    DisplayObject root;
    root.addChild(new DistanceProbe(-1.0f, 1));
    // Added after the probe at 7, so the child order (-1, 7, 3) differs from the order by
    // distance. The -1 counts as a miss, although it is the smallest number.
    auto* near = new DistanceProbe(3.0f, 2);
    root.addChild(new DistanceProbe(7.0f, 3));
    root.addChild(near);
    HitRecord hit;
    EXPECT_EQ(root.hitTestDistance(&hit, Ray {}, true, false, 0, 0), 3.0f);
    EXPECT_EQ(hit.object, near);
    EXPECT_EQ(hit.subIndex, 2);
    HitRecord untouched;
    // With the fourth argument true the answer is a plain 1, not the distance 3, and the record
    // stays empty.
    EXPECT_EQ(root.hitTestDistance(&untouched, Ray {}, true, true, 0, 0), 1.0f);
    EXPECT_EQ(untouched.object, nullptr);
    // With both switches false the children's distances do not count and the result is the miss
    // value -1.
    EXPECT_EQ(root.hitTestDistance(&hit, Ray {}, false, false, 0, 0), -1.0f);
}

} // namespace
