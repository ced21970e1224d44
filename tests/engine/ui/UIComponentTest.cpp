/*
 * Exercises a UI component through its public calls: children kept under numeric ids, timed
 * disabling, activation and input passing, and the scale pop. Expected outcomes are read back from
 * public fields, while a recording subclass shows which change notices and layout passes a call
 * caused. Time stands still until advance steps the shared delay manager and animator, so a timed
 * result can be read only after that. Those two and the text style registry are process-wide,
 * which is why the fixture resets them around each test.
 */
#include "engine/ui/UIComponent.h"

#include "UIFixture.h"
#include "engine/core/FrameRate.h"
#include "engine/core/InputEvent.h"
#include "engine/graphics/TextureRegistry.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/LabelBox.h"

#include <cmath>
#include <vector>

namespace {

// Records which ids onChildChanged heard and counts layout passes.
class RecordingComponent : public UIComponent {
public:
    // Only the id is kept, in call order, so a test can compare the whole list and catch extra or
    // repeated notices as well as absent ones.
    void onChildChanged(std::int32_t id) override { changed.push_back(id); }
    // Replaces the layout with a counter, so the counts show when a layout was asked for, not what
    // it would have done.
    void updateLayout() override { ++layouts; }
    std::vector<std::int32_t> changed;
    int layouts = 0;
};

// A sprite subclass with a class name of its own: the child operations leave it alone.
class NamedSprite : public Sprite {
public:
    // Changing className is the whole difference from Sprite; it shows that the child operations
    // go by the class name and not by the C++ inheritance.
    NamedSprite() { className = "Decoration"; }
};

class UIComponentTest : public UIFixture {
protected:
    void SetUp() override
    {
        // The base reset comes first and the styles second; TearDown runs the two in the opposite
        // order. Without the style reset, a style registered by one test would still be found by
        // the next.
        UIFixture::SetUp();
        TextStyleRegistry::resetForTests();
    }
    void TearDown() override
    {
        TextStyleRegistry::resetForTests();
        UIFixture::TearDown();
    }
    // Advances the delayed calls and animations by whole steps covering the seconds.
    static void advance(float seconds)
    {
        // Rounds to the nearest whole step, because the float quotient can fall just below the
        // wanted count and a plain cast would then lose a step and stop short of a deadline.
        const int steps = static_cast<int>(std::lround(seconds / frameTime()));
        for (int i = 0; i < steps; ++i) {
            // Delayed calls run before the animations within a step. The delayed pop test depends
            // on both being driven, since its animation starts from a delay.
            DelayObject::defaultManager().tick();
            defaultAnimator().update(AnimatorObject::ALL_GROUPS);
        }
    }
};

TEST_F(UIComponentTest, ChildrenRegisteredByIdAreFoundUntilTheyAreRemoved)
{
    UIComponent component;
    auto* child = new Sprite();
    component.addChildWithId(1000, child);
    EXPECT_EQ(component.getChildById(1000), child);
    EXPECT_EQ(component.getChildById(1001), nullptr);
    // With false the child is taken out but stays alive, so the test can still ask for its parent
    // and must delete it itself.
    component.removeChildById(1000, false);
    EXPECT_EQ(component.getChildById(1000), nullptr);
    EXPECT_EQ(child->getParent(), nullptr);
    delete child;
}

TEST_F(UIComponentTest, AChildDestroyedBehindTheMapsBackReadsAsAbsent)
{
    UIComponent component;
    auto* child = new Sprite();
    component.addChildWithId(7, child);
    // The child goes away without removeChildById, so its entry is still in the map. Lookup has to
    // answer nullptr, the colour call has to cope with the absent child, and the removal must
    // still drop the stale entry, which the empty map confirms.
    child->destroy(false);
    EXPECT_EQ(component.getChildById(7), nullptr);
    component.setChildColorAlpha(7, 0xFF0000, 0.5f, 10.0f, 10.0f);
    component.removeChildById(7, true);
    EXPECT_TRUE(component.childrenById.empty());
}

TEST_F(UIComponentTest, ChildOperationsDependOnTheChildsExactClass)
{
    struct Case {
        const char* what;
        int child; // 0 none, 1 Sprite, 2 a Sprite subclass of another name, 3 UIComponent
        bool textured;
        bool layoutRuns;
    };
    // Only the plain Sprite takes the texture and triggers a layout. UIComponent is left alone as
    // well, because its class name is not that of Sprite either.
    const Case cases[] = {
        { "no child", 0, false, false },
        { "plain sprite", 1, true, true },
        { "sprite subclass", 2, false, false },
        { "ui component", 3, false, false },
    };
    for (const Case& c : cases) {
        RecordingComponent owner;
        Sprite* child = nullptr;
        if (c.child == 1)
            child = new Sprite();
        else if (c.child == 2)
            child = new NamedSprite();
        else if (c.child == 3)
            child = new UIComponent();
        if (child != nullptr) {
            // Starts from a solid, non-white child, so that both effects of a texture show:
            // solidColor turns off and the colour becomes 0xFFFFFF. An untouched child keeps
            // 0x102030.
            child->setSolidColor(true);
            child->setColor(0x102030, -1.0f);
            owner.addChildWithId(5, child);
        }
        owner.setChildTexture(5, "missing_image", 0.0f, 0.0f, 0.0f, 0.0f);
        // The notice arrives in every row, even with no child under the id. Comparing with exactly
        // one 5 also shows that addChildWithId sent no notice of its own.
        EXPECT_EQ(owner.changed, std::vector<std::int32_t> { 5 }) << c.what;
        EXPECT_EQ(owner.layouts, c.layoutRuns ? 1 : 0) << c.what;
        if (child != nullptr) {
            // Compares two booleans, so one line checks that the plain sprite changed and that the
            // other children did not.
            EXPECT_EQ(!child->solidColor, c.textured) << c.what;
            EXPECT_EQ(child->getColor() == 0xFFFFFF, c.textured) << c.what;
        }
    }
}

// The two colour calls differ on an unknown id: setChildColorAlpha returns without a notice, while
// setChildColor still reports the id, here 9.
TEST_F(UIComponentTest, ColourAlphaOnAnUnknownIdCallsNothing)
{
    RecordingComponent owner;
    owner.setChildColorAlpha(9, 0xFF0000, 0.5f, 10.0f, 10.0f);
    EXPECT_TRUE(owner.changed.empty());
    owner.setChildColor(9, 0xFF0000, 10.0f, 10.0f);
    EXPECT_EQ(owner.changed, std::vector<std::int32_t> { 9 });
}

TEST_F(UIComponentTest, ColourAlphaMakesASolidRectangleOfTheSize)
{
    RecordingComponent owner;
    auto* child = new Sprite();
    owner.addChildWithId(1000, child);
    owner.setChildColorAlpha(1000, 0x336699, 0.25f, 40.0f, 20.0f);
    EXPECT_TRUE(child->solidColor);
    EXPECT_EQ(child->getColor(), 0x336699);
    EXPECT_FLOAT_EQ(child->alpha, 0.25f);
    EXPECT_FLOAT_EQ(child->width, 40.0f);
    EXPECT_FLOAT_EQ(child->height, 20.0f);
}

TEST_F(UIComponentTest, ColourReachesTheBackgroundOfALabelledChild)
{
    UIComponent owner;
    auto* box = new LabelBox();
    // LabelBox keeps its background as its own child under id 1000. The colour and the alpha of
    // 0.4 must land there, while the alpha of the box stays 1.0; otherwise the label would fade
    // along with the background.
    auto* background = box->getChildById(1000);
    owner.addChildWithId(3, box);
    owner.setChildColorAlpha(3, 0x00FF00, 0.4f, 30.0f, 12.0f);
    EXPECT_EQ(background->getColor(), 0x00FF00);
    EXPECT_FLOAT_EQ(background->alpha, 0.4f);
    EXPECT_FLOAT_EQ(box->alpha, 1.0f);
}

TEST_F(UIComponentTest, SizedTexturesScaleOrReplaceTheChildsSize)
{
    struct Case {
        float w, h;
        float expectW, expectH;
    };
    // The image is an 80 x 60 region.
    fakeImage("ui_test_box", 80.0f, 60.0f);
    // A value between 0 and 1 is a factor of the image size: 0.5 of 80 gives 40. From 1 upwards it
    // is the size itself, so 1.0 gives a height of 1 and not 60. Zero or a negative value takes
    // the image's own size, so -3 gives 60.
    const Case cases[] = {
        { 0.5f, 1.0f, 40.0f, 1.0f },
        { 0.0f, 0.0f, 80.0f, 60.0f },
        { 120.0f, -3.0f, 120.0f, 60.0f },
    };
    for (const Case& c : cases) {
        UIComponent owner;
        auto* child = new Sprite();
        owner.addChildWithId(1, child);
        owner.setChildTextureSized(1, "ui_test_box", c.w, c.h);
        EXPECT_FLOAT_EQ(child->width, c.expectW) << c.w << " " << c.h;
        EXPECT_FLOAT_EQ(child->height, c.expectH) << c.w << " " << c.h;
    }
}

TEST_F(UIComponentTest, AnAnimatedTextureBelowTwoFramesIsASingleCell)
{
    UIComponent owner;
    auto* child = new Sprite();
    owner.addChildWithId(1, child);
    // The count of 1 outweighs the 4 and 5 passed after it, so the child ends as a grid of one row
    // and one column.
    owner.setChildAnimatedTexture(1, "missing_image", 1, 4, 5, 0, 0);
    EXPECT_EQ(child->frameRows, 1);
    EXPECT_EQ(child->frameColumns, 1);
}

TEST_F(UIComponentTest, ChildTextWithAFontAndNoSizeAppliesTheFontAsAStyle)
{
    TextStyleRegistry::instance().registerTextStyle(
        "title", "", 0, 0x00FF00, TextAlign::leave, false, 0, 0.0f, 0.0f, 0.6f, -1.0f, -1.0f);
    RecordingComponent owner;
    auto* field = new TextField();
    owner.addChildWithId(1001, field);
    // A size of 0 with a font name makes the name a style lookup, so "title" must be registered
    // beforehand. An appliedStyleNumber other than -1 shows that a style was found and applied.
    owner.setChildText(1001, "Hello", "title", 0.0f, -1);
    EXPECT_EQ(field->getText(), "Hello");
    EXPECT_NE(field->appliedStyleNumber, -1);
    EXPECT_EQ(owner.layouts, 1);
    // With no font name the given colour goes straight to the field and replaces whatever the
    // style had set.
    owner.setChildText(1001, "Red", "", 0.0f, 0xFF0000);
    EXPECT_EQ(field->getText(), "Red");
    EXPECT_EQ(field->getColor(), 0xFF0000);
}

TEST_F(UIComponentTest, ChildTextGoesOnToTheLabelOfALabelBoxChild)
{
    RecordingComponent owner;
    auto* box = new LabelBox();
    owner.addChildWithId(4, box);
    // The text is handed to the label inside the box. Unlike the TextField child in the test
    // before, this leaves the owner without a layout pass.
    owner.setChildText(4, "Inside", "", 0.0f, -1);
    EXPECT_EQ(box->getLabelText(), "Inside");
    EXPECT_EQ(owner.layouts, 0);
}

TEST_F(UIComponentTest, ATimedDisableRestoresItselfUnlessAnotherCallCancelsIt)
{
    struct Case {
        const char* what;
        bool enableInBetween;
        bool afterRestore;
    };
    // The restore is due at 1.5 s. The checks fall at 0.5 s, before it, and at 2.0 s, after it. In
    // the second row enable() comes at 0.5 s, and a leftover restore that merely toggled would
    // show as disabled at the end.
    const Case cases[] = { { "restored", false, true }, { "enable cancels", true, true } };
    for (const Case& c : cases) {
        UIComponent component;
        component.setEnabled(false, 1.5f);
        EXPECT_FALSE(component.isEnabled()) << c.what;
        advance(0.5f);
        EXPECT_FALSE(component.isEnabled()) << c.what;
        if (c.enableInBetween)
            component.enable();
        advance(1.5f);
        EXPECT_EQ(component.isEnabled(), c.afterRestore) << c.what;
    }
    // After a cancelled restore nothing toggles later on.
    UIComponent component;
    component.setEnabled(false, 1.0f);
    // The component is already disabled, yet this call must still cancel the restore due at 1.0 s;
    // if it did not, the component would be enabled again by 2.0 s.
    component.disable();
    advance(2.0f);
    EXPECT_FALSE(component.isEnabled());
}

TEST_F(UIComponentTest, ATimedRestoreIsBoundToTheComponentAndRunsWhileAPausedLayerWaits)
{
    UIComponent controlsLayer;
    controlsLayer.setEnabled(false, 0.5f);
    // Holds back only the calls aimed at this object. The other component has the same 0.5 s
    // restore and gets it on time, so the pause is per target and not global.
    pauseDelayedCallsTo(&controlsLayer, -1);
    UIComponent component;
    component.setEnabled(false, 0.5f);
    advance(1.0f);
    EXPECT_TRUE(component.isEnabled());
    EXPECT_FALSE(controlsLayer.isEnabled()) << "the paused object's restore waits";
    resumeDelayedCallsTo(&controlsLayer, -1);
    // One second covers the 0.5 s restore whether its wait resumes or starts over, so the test
    // does not depend on which of the two happens.
    advance(1.0f);
    EXPECT_TRUE(controlsLayer.isEnabled());
}

TEST_F(UIComponentTest, ATimedRestoreOfADestroyedComponentIsNotCalled)
{
    auto* component = new UIComponent();
    component->setEnabled(false, 0.5f);
    // Deletes the component while its restore is still queued. The entry has to be gone by the
    // end; a call that still ran would reach freed memory.
    delete component;
    advance(1.0f);
    EXPECT_EQ(DelayObject::defaultManager().pendingCount(), 0u);
}

TEST_F(UIComponentTest, ActivationTable)
{
    struct Case {
        const char* what;
        bool visible;
        bool enabled;
        float alpha;
        bool passActivation;
        bool result;
        int events;
    };
    // The return value tells whether the activation passes on to others. A component that is
    // hidden, disabled or fully transparent passes it on and sends no event, even with
    // passActivation false. A component that can react sends one event, and passActivation alone
    // decides the result.
    const Case cases[] = {
        { "shown", true, true, 1.0f, true, true, 1 },
        { "consumes", true, true, 1.0f, false, false, 1 },
        { "transparent", true, true, 0.0f, false, true, 0 },
        { "disabled", true, false, 1.0f, false, true, 0 },
        { "hidden", false, true, 1.0f, false, true, 0 },
    };
    for (const Case& c : cases) {
        UIComponent component;
        int events = 0;
        // A local class cannot use the loop's events variable directly, so it counts through a
        // pointer that has to be set before the first activation.
        struct Counter : ReferenceObject {
            int* count = nullptr;
            void hear(Event*) { ++*count; }
        } counter;
        counter.count = &events;
        component.addEventListener(UIComponentEvent::activated, Functor(&counter, &Counter::hear));
        component.setVisible(c.visible);
        component.enabled = c.enabled;
        component.setAlpha(c.alpha);
        component.passActivation = c.passActivation;
        EXPECT_EQ(component.activate(), c.result) << c.what;
        EXPECT_EQ(events, c.events) << c.what;
    }
}

TEST_F(UIComponentTest, PassingAllInputLetsActivationsThrough)
{
    UIComponent component;
    component.passActivation = false;
    // Overrides the passActivation set to false just before and turns on the four touch flags too.
    // The later setPassesTouches(false) must clear both passActivation and passTap, as the negated
    // "or" fails if either remains true.
    component.setPassesAllInput(true);
    EXPECT_TRUE(component.activate());
    EXPECT_TRUE(component.passTap && component.passTouchBegan && component.passTouchMoved && component.passTouchEnded);
    component.setPassesTouches(false);
    EXPECT_FALSE(component.passActivation || component.passTap);
}

TEST_F(UIComponentTest, CapturedKeysAreConsumedButTouchesAreNot)
{
    struct Case {
        std::uint16_t kind;
        std::uint16_t phase;
        bool consumed;
    };
    // Presses and releases of keys and pad buttons are captured, but a held pad button and a touch
    // are not, so capturesKeys must look at the phase as well as the kind.
    const Case cases[] = {
        { InputEvent::KEY, InputEvent::KEY_DOWN, true },
        { InputEvent::KEY, InputEvent::KEY_UP, true },
        { InputEvent::GAMEPAD, InputEvent::GAMEPAD_PRESSED, true },
        { InputEvent::GAMEPAD, InputEvent::GAMEPAD_RELEASED, true },
        { InputEvent::GAMEPAD, InputEvent::GAMEPAD_HELD, false },
        { InputEvent::TOUCH, InputEvent::TOUCH_BEGAN, false },
    };
    for (const Case& c : cases) {
        UIComponent component;
        InputEvent record;
        record.kind = c.kind;
        record.phase = c.phase;
        // Takes the answer before capturesKeys is set. Rows that are not consumed are compared
        // with this baseline, so the test assumes nothing about the default answer.
        const bool passesWithout = component.handleTouch(&record);
        component.capturesKeys = true;
        EXPECT_EQ(component.handleTouch(&record), c.consumed ? false : passesWithout) << c.phase;
    }
}

TEST_F(UIComponentTest, APressPopSwellsSettlesAndIgnoresASecondPop)
{
    UIComponent component;
    component.setScale(2.0f, 2.0f, 1.0f);
    // The factor applies to the current scale: 2.0 times 1.5 peaks at 3.0 after 0.2 s, and another
    // 0.2 s brings it back to the saved 2.0.
    component.scaleUp(0, 1.5f, 0.2f, 0.0f);
    EXPECT_TRUE(component.isScaledUp());
    EXPECT_FLOAT_EQ(component.savedScaleX, 2.0f);
    const int running = defaultAnimator().runningCount();
    // A pop during a pop must start no further animation. If it were accepted, the peak would be
    // 6.0 and the unchanged running count would not hold.
    component.scaleUp(0, 3.0f, 0.2f, 0.0f);
    EXPECT_EQ(defaultAnimator().runningCount(), running);
    advance(0.2f);
    EXPECT_NEAR(component.scaleX, 3.0f, 1e-4f);
    advance(0.2f);
    EXPECT_NEAR(component.scaleX, 2.0f, 1e-4f);
    EXPECT_NEAR(component.scaleY, 2.0f, 1e-4f);
    component.scaleBack();
    EXPECT_FALSE(component.isScaledUp());
}

TEST_F(UIComponentTest, ADelayedPopUsesTheRestScaleSavedEarlier)
{
    UIComponent component;
    component.setScale(3.0f, 3.0f, 1.0f);
    component.scaleUp(0, 2.0f, 0.1f, 0.1f);
    // A delayed pop does not save the scale at the time of the call, so the saved value is still
    // 1.0 although the scale is 3.0. The peak is therefore 1.0 times 2.0, reached after 0.1 s of
    // delay and 0.1 s of growth.
    EXPECT_FLOAT_EQ(component.savedScaleX, 1.0f);
    advance(0.2f);
    EXPECT_NEAR(component.scaleX, 2.0f, 1e-4f);
}

TEST_F(UIComponentTest, ScaleBackWithoutAPopDoesNothing)
{
    UIComponent component;
    component.setScale(2.0f, 2.0f, 1.0f);
    component.scaleBack();
    // An absolute count of 0 works here because the fixture has reset the shared animator.
    EXPECT_EQ(defaultAnimator().runningCount(), 0);
    EXPECT_FLOAT_EQ(component.scaleX, 2.0f);
}

TEST_F(UIComponentTest, AFloatPropertyIsCreatedWithItsFallbackOnce)
{
    UIComponent component;
    EXPECT_FLOAT_EQ(component.getFloatPropertyOrDefault("speed", 2.5f), 2.5f);
    // The first call stored 2.5, so the later fallback of 9.0 is ignored.
    EXPECT_FLOAT_EQ(component.getFloatPropertyOrDefault("speed", 9.0f), 2.5f);
}

TEST_F(UIComponentTest, SetSizeLaysOutAgain)
{
    RecordingComponent component;
    component.setSize(30.0f, 40.0f);
    EXPECT_FLOAT_EQ(component.width, 30.0f);
    EXPECT_FLOAT_EQ(component.height, 40.0f);
    EXPECT_EQ(component.layouts, 1);
    // No child has id 99, so nothing is resized and the layout count stays at 1.
    component.setChildSize(99, 1.0f, 1.0f);
    EXPECT_EQ(component.layouts, 1);
}

} // namespace
