// The `wait` script line: which lines it reads, when a window counts as ready or gone and a
// button as ready under a point (buttons with touch regions in a 2-D layer, time moved by whole
// frames of the animator), and a run whose later lines wait for a button of the top layer at the
// point the target maps the script's view point to.
#include "game/WaitScriptCommands.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/display/Layer2D.h"
#include "engine/platform/CorvaneApplication.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/TopLayer.h"
#include "engine/ui/UIToolkit.h"
#include "engine/ui/Window.h"
#include "tests/engine/display/DisplayTestFixture.h"
#include "tests/engine/platform/IdleScriptTarget.h"
#include "tests/engine/platform/ScriptLineCases.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Long enough for every fade and pop of these tests.
constexpr float settleSeconds = 2.0f;

class WaitScriptCommandsTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        resetWorld();
        installUIToolkitHooks();
        installDisplayTweenHooks();
        InputScriptCommands::resetForTests();
        WaitScriptCommands::addTo(InputScriptCommands::instance());
        layer = std::make_unique<Layer2D>();
    }
    void TearDown() override
    {
        layer.reset();
        InputScriptCommands::resetForTests();
        resetWorld();
        DisplayTest::TearDown();
    }
    static void resetWorld()
    {
        AnimatorObject::resetForTests();
        DelayObject::resetForTests();
        Layer::resetLayerTableForTests();
    }
    // An enabled button taking touches in the rectangle (x, y, w, h) of the layer's units.
    static Button* button(DisplayObject& parent, float x, float y, float w, float h)
    {
        auto* made = new Button();
        made->hitTestsBounds = false;
        made->setTouchRegion(0.0f, x, y, w, h);
        parent.addChild(made);
        return made;
    }
    Window* window()
    {
        auto* made = new Window();
        layer->addWindow(made);
        return made;
    }
    bool readyAt(float x, float y) const
    {
        Layer2D* const layers[] = { layer.get() };
        return WaitScriptCommands::buttonReady(layers, x, y);
    }
    bool windowReady() const
    {
        Layer2D* const layers[] = { layer.get() };
        return WaitScriptCommands::windowReady(layers, "Window");
    }
    bool windowGone() const
    {
        Layer2D* const layers[] = { layer.get() };
        return WaitScriptCommands::windowGone(layers, "Window");
    }

    std::unique_ptr<Layer2D> layer;
};

TEST_F(WaitScriptCommandsTest, ReadsGoodLinesAndNamesTheFaultOfBadOnes)
{
    const char* usage = "wait window CLASS, wait closed CLASS or wait button X Y";
    const ScriptLineCase cases[] = {
        { "frame 1 wait window PauseWindow", "" },
        { "turn 5 wait closed TutorialWindowRZ", "" },
        { "turn 5 wait button 711 57.5", "" },
        { "frame 1 wait window", usage },
        { "frame 1 wait window A B", usage },
        { "frame 1 wait open PauseWindow", usage },
        { "frame 1 wait", usage },
        { "frame 1 wait window Pause-Window", "a window's class is a name" },
        { "frame 1 wait button 1", usage },
        { "frame 1 wait button 1 2 3", usage },
        { "frame 1 wait button x 2", "a position must be a decimal number" },
        { "frame 1 wait button 1 nan", "a position must be a decimal number" },
    };
    expectScriptLineCases(cases);
}

TEST_F(WaitScriptCommandsTest, AButtonIsReadyUnderThePointOnceNothingOnItsWayMovesOrFades)
{
    DisplayObject& root = *layer;
    EXPECT_FALSE(readyAt(5.0f, 5.0f)) << "no button";
    Button* under = button(root, 0.0f, 0.0f, 10.0f, 10.0f);
    EXPECT_TRUE(readyAt(5.0f, 5.0f));
    EXPECT_FALSE(readyAt(15.0f, 5.0f)) << "outside its region";

    // A panel over it that slides in: its button is met first, and is not ready while the panel
    // moves.
    auto* panel = new DisplayObject();
    root.addChild(panel);
    button(*panel, 0.0f, 0.0f, 10.0f, 10.0f);
    AnimatorObject::animateX(defaultAnimator(), panel, 0, &panel->x, 0, 0.5f, 0.0f, 0.0f);
    EXPECT_FALSE(readyAt(5.0f, 5.0f));
    runAnimatorsFor(settleSeconds);
    EXPECT_TRUE(readyAt(5.0f, 5.0f));

    // Hidden or faded out, the panel lets the touch through to the button under it; about to
    // fade in, it holds the touch and is not ready.
    panel->setVisible(false);
    EXPECT_TRUE(readyAt(5.0f, 5.0f));
    panel->setVisible(true);
    panel->alpha = 0.0f;
    EXPECT_TRUE(readyAt(5.0f, 5.0f));
    AnimatorObject::animateAlpha(defaultAnimator(), panel, 0, &panel->alpha, 0, 0.3f, 1.0f, 0.5f);
    EXPECT_FALSE(readyAt(5.0f, 5.0f)) << "a delayed fade counts";
    runAnimatorsFor(settleSeconds);
    EXPECT_TRUE(readyAt(5.0f, 5.0f));

    // A disabled button passes the touch on, as the touch walk does.
    under->disable();
    panel->setVisible(false);
    EXPECT_FALSE(readyAt(5.0f, 5.0f)) << "only the disabled one is under the point";
}

TEST_F(WaitScriptCommandsTest, AButtonInAWindowWaitsForTheWindowsOpening)
{
    Window* shown = window();
    button(*shown, 0.0f, 0.0f, 10.0f, 10.0f);
    EXPECT_FALSE(readyAt(5.0f, 5.0f)) << "a closed window is hidden";
    shown->open(true, 3);
    EXPECT_FALSE(readyAt(5.0f, 5.0f));
    EXPECT_FALSE(windowReady());
    runAnimatorsFor(settleSeconds);
    EXPECT_TRUE(readyAt(5.0f, 5.0f));
    EXPECT_TRUE(windowReady());
    // Its own animation only: a window whose content moves is settled.
    auto* moving = new DisplayObject();
    shown->addChild(moving);
    AnimatorObject::animateX(defaultAnimator(), moving, 0, &moving->x, 0, 5.0f, 50.0f, 0.0f);
    EXPECT_TRUE(windowReady());
}

TEST_F(WaitScriptCommandsTest, AWindowIsGoneOnceClosedAndFadedOut)
{
    Window* shown = window();
    EXPECT_TRUE(windowGone()) << "listed but never opened";
    EXPECT_FALSE(windowReady());
    shown->open(true, 3);
    EXPECT_FALSE(windowGone());
    runAnimatorsFor(settleSeconds);
    EXPECT_TRUE(windowReady());
    shown->close(true);
    EXPECT_FALSE(windowReady());
    EXPECT_FALSE(windowGone()) << "still fading out";
    runAnimatorsFor(settleSeconds);
    EXPECT_TRUE(windowGone());
    Layer2D* const none[] = { nullptr };
    EXPECT_TRUE(WaitScriptCommands::windowGone(none, "Window"));
    EXPECT_FALSE(WaitScriptCommands::windowReady(none, "Window"));
    EXPECT_FALSE(WaitScriptCommands::buttonReady(none, 0.0f, 0.0f));
}

// Maps the script's view points to the layers' units as a view twice their size would (y up
// over a 100-unit height), and notes the keys.
class HalvingTarget : public IdleScriptTarget {
public:
    std::array<float, 2> layerPoint(float x, float y) const override { return { x / 2.0f, 100.0f - y / 2.0f }; }
    void key(int code, bool down) override
    {
        if (down)
            keys.push_back(std::to_string(frame) + ": " + std::to_string(code));
    }
    std::int64_t frame = 0;
    std::vector<std::string> keys;
};

TEST_F(WaitScriptCommandsTest, ARunsLinesAfterAButtonWaitRunWhenTheButtonUnderTheMappedPointIsReady)
{
    TopLayer top;
    CorvaneApplication::setTopLayerForTests(&top);
    Button* target = button(top, 40.0f, 80.0f, 10.0f, 10.0f);
    target->disable();
    InputScriptError error;
    const std::optional<InputScript> script
        = InputScript::parse("frame 2 wait button 90 30\nframe 2 key down 5\n", InputScriptCommands::instance(), error);
    ASSERT_TRUE(script.has_value()) << error.reason;
    HalvingTarget input;
    InputScriptRunner runner(*script, input);
    for (std::int64_t frame = 2; frame <= 6; ++frame) {
        input.frame = frame;
        if (frame == 4)
            target->enable();
        runner.runFrame(frame);
    }
    CorvaneApplication::setTopLayerForTests(nullptr);
    EXPECT_EQ(input.keys, std::vector<std::string> { "4: 5" }) << "(90, 30) is (45, 85) in the layer";
    EXPECT_TRUE(runner.finished());
}

} // namespace
