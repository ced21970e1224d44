/*
 * Checks that a slider keeps its value, handle, labels, change events and pad pointer in step, and
 * that definition keys reach the right child. A value can come in through setValue, from the
 * handle by readHandleValue or a drag, or from the pointer by applyFocusPosition. make() builds a
 * slider of known track length and puts a new counter on it, so changes() speaks for the slider
 * made last. During a drag the handle is read on the update event that frame() sends, so a handle
 * moved by hand shows no effect until then.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Event.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Object.h"
#include "engine/core/ReferenceObject.h"
#include "engine/display/HostedWindow.h"
#include "engine/display/Sprite.h"
#include "engine/resources/Data.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollingFocusManager.h"
#include "tests/engine/text/FontTestSupport.h"
#include "tests/engine/ui/UIFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Ignores the event itself; make() registers it for the value-changed event alone, so the count is
// the number of changes sent.
struct EventCount : ReferenceObject {
    void onEvent(Event* /*event*/) { ++count; }
    int count = 0;
};

// The fixture's stand-in images, for a test that sits on the font fixture.
struct Images : UIFixture {
    using UIFixture::fakeImage;
};

// Derives from the font fixture, as the labels are text fields, and so calls the UI fixture's
// reset itself, before and after a test.
class SliderTest : public FontFixture {
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        UIFixture::reset();
        FontSlots::resetForTests();
    }
    void TearDown() override
    {
        // Sliders go first, then the deletions still pending, and only after that are the UI state
        // and the fonts beneath them torn down.
        sliders.clear();
        Object::runPendingDeletions();
        UIFixture::reset();
        FontFixture::TearDown();
    }
    // A slider whose track is `length` long, counting its 9351 events.
    Slider& make(float length, double minimum, double maximum, double value)
    {
        sliders.push_back(std::make_unique<Slider>(minimum, maximum, value));
        Slider& slider = *sliders.back();
        slider.track()->setWidth(length);
        slider.track()->setHeight(20.0f);
        slider.updateLayout();
        // The counter is attached after the layout, so the count starts at 0 with the slider
        // already built.
        heard = std::make_unique<EventCount>();
        slider.addEventListener(SliderEvent::valueChanged, Functor(heard.get(), &EventCount::onEvent));
        return slider;
    }
    int changes() const { return heard->count; }
    static std::string text(const Slider& slider, std::int32_t id) { return slider.label(id)->getText(); }
    static void frame() { GlobalEvents::dispatch(GlobalEvent::updateEvent); }

    std::vector<std::unique_ptr<Slider>> sliders;
    std::unique_ptr<EventCount> heard;
};

TEST_F(SliderTest, TheValueLabelShowsTwoDecimalsUpToOneAndAWholeNumberAbove)
{
    struct Case {
        double maximum;
        double value;
        const char* shown;
    };
    // Two decimals round, 0.456 to 0.46, while whole numbers drop the fraction, 45.9 to 45 and 1.5
    // to 1. A value of exactly 1 in a range up to 1 still gets its decimals.
    const Case cases[] = {
        { 1.0, 0.456, "0.46" },
        { 100.0, 45.9, "45" },
        { 1.0, 1.0, "1.00" },
        { 2.0, 1.5, "1" },
    };
    for (const Case& c : cases) {
        Slider& slider = make(200.0f, 0.0, c.maximum, 0.0);
        slider.setValue(false, c.value);
        EXPECT_EQ(text(slider, SliderChild::valueLabel), c.shown) << c.value;
    }
}

TEST_F(SliderTest, EndLabelsUseTheirOwnFormats)
{
    Slider& slider = make(200.0f, 0.0, 1.0, 0.0);
    slider.setRange(0.0, 10.0);
    EXPECT_EQ(text(slider, SliderChild::minimumLabel), "0");
    EXPECT_EQ(text(slider, SliderChild::maximumLabel), "10");
    slider.setMinimum(2.7);
    EXPECT_EQ(text(slider, SliderChild::minimumLabel), "2");
    // 0.5 lies below the minimum of 2.7 just set; the label still shows the maximum as given, with
    // two decimals.
    slider.setMaximum(0.5);
    EXPECT_EQ(text(slider, SliderChild::maximumLabel), "0.50");
}

TEST_F(SliderTest, EverySetSendsOneEventAndAnUnchangedValueNoneUnlessForced)
{
    Slider& slider = make(200.0f, 0.0, 1.0, 0.5);
    // The first argument forces the event: the same 0.5 sends nothing here and one event below.
    slider.setValue(false, 0.5);
    EXPECT_EQ(changes(), 0);
    slider.setValue(true, 0.5);
    EXPECT_EQ(changes(), 1);
    slider.setValue(false, 0.7);
    EXPECT_EQ(changes(), 2);
    slider.setValue(false, 5.0);
    EXPECT_DOUBLE_EQ(slider.getValue(), 1.0) << "values are clamped to the range";
    EXPECT_EQ(changes(), 3);
}

TEST_F(SliderTest, TheHandlePlaceGivesTheValueAlongTheTrack)
{
    struct Case {
        bool reversed;
        float handleX;
        double value;
    };
    // The value is the handle's share of the 200-point track: 50 / 200 = 0.25, or 1 - 0.25 = 0.75
    // when reversed.
    const Case cases[] = {
        { false, 50.0f, 0.25 },
        { true, 50.0f, 0.75 },
        { false, 200.0f, 1.0 },
        { false, 0.0f, 0.0 },
    };
    for (const Case& c : cases) {
        Slider& slider = make(200.0f, 0.0, 1.0, 0.5);
        slider.reversed = c.reversed;
        slider.handle()->x = c.handleX;
        slider.readHandleValue();
        EXPECT_DOUBLE_EQ(slider.getValue(), c.value) << c.handleX << " reversed " << c.reversed;
        EXPECT_EQ(changes(), 0) << "reading the handle sends nothing";
    }
}

TEST_F(SliderTest, SettingTheValuePlacesTheHandleFromEitherEnd)
{
    Slider& slider = make(200.0f, 0.0, 100.0, 0.0);
    slider.setValue(false, 25.0);
    EXPECT_FLOAT_EQ(slider.handle()->x, 50.0f);
    // The flag is followed by a forced set, as 25 is already the value. The place then counts from
    // the far end, 200 - 50 = 150.
    slider.reversed = true;
    slider.setValue(true, 25.0);
    EXPECT_FLOAT_EQ(slider.handle()->x, 150.0f);
}

// With a length of 0 the handle's share of the track would be a division by zero, so the reading
// must leave 0.4 alone although the handle was moved.
TEST_F(SliderTest, ATrackOfNoLengthKeepsTheValue)
{
    Slider& slider = make(0.0f, 0.0, 1.0, 0.4);
    slider.handle()->x = 30.0f;
    slider.readHandleValue();
    EXPECT_DOUBLE_EQ(slider.getValue(), 0.4);
}

TEST_F(SliderTest, DragFramesSendAnEventOnlyWhenTheValueMoved)
{
    Slider& slider = make(200.0f, 0.0, 1.0, 0.0);
    slider.startDragging();
    EXPECT_TRUE(slider.isDraggedBy(-1));
    EXPECT_EQ(changes(), 0) << "the first reading finds the handle where the value put it";
    // The events field is the running total since the slider was made, not the count for one step.
    struct Step {
        float handleX;
        int events;
    };
    // 1e-4 points of a 200-point track move the value by 5e-7: not a move.
    const Step steps[] = { { 100.0f, 1 }, { 100.0f, 1 }, { 100.0001f, 1 }, { 150.0f, 2 } };
    for (const Step& step : steps) {
        slider.handle()->x = step.handleX;
        frame();
        EXPECT_EQ(changes(), step.events) << step.handleX;
    }
    EXPECT_DOUBLE_EQ(slider.getValue(), 0.75);
}

TEST_F(SliderTest, DuringADragSetValueLeavesTheHandleUntilTheDragEnds)
{
    Slider& slider = make(200.0f, 0.0, 1.0, 0.0);
    slider.startDragging();
    slider.handle()->x = 100.0f;
    frame();
    // The drag owns the handle, so 0.9 does not pull it to 180.
    slider.setValue(false, 0.9);
    EXPECT_FLOAT_EQ(slider.handle()->x, 100.0f);
    slider.handle()->x = 20.0f;
    // Ending the drag reads the handle once more, with no frame in between: 20 / 200 = 0.1
    // replaces the 0.9.
    slider.stopDragging();
    EXPECT_FALSE(slider.isDraggedBy(-1));
    EXPECT_FLOAT_EQ(static_cast<float>(slider.getValue()), 0.1f) << "the last reading wins";
    EXPECT_FLOAT_EQ(slider.handle()->x, 20.0f);
    const int before = changes();
    slider.handle()->x = 180.0f;
    frame();
    EXPECT_EQ(changes(), before) << "no frame reading after the drag";
}

TEST_F(SliderTest, PressingTheTrackBeyondItsEndMovesTheHandleToTheEnd)
{
    Slider& slider = make(200.0f, 0.0, 1.0, 0.0);
    ButtonEvent press(ButtonEventType::press);
    press.position = { 300.0f, 10.0f };
    press.touchId = 4;
    // The press goes to the track, and the slider answers with a drag owned by touch 4 and brings
    // the handle to the point, 300 cut to the track's 200.
    slider.track()->dispatchEvent(&press);
    EXPECT_TRUE(slider.isDraggedBy(4));
    EXPECT_FALSE(slider.isDraggedBy(5));
    EXPECT_FLOAT_EQ(slider.handle()->x, 200.0f);
    EXPECT_DOUBLE_EQ(slider.getValue(), 1.0);
    EXPECT_EQ(changes(), 1);
}

TEST_F(SliderTest, TransferLabelsShowBothSidesOfTheHandle)
{
    Slider& slider = make(200.0f, 0.0, 10.0, 0.0);
    // Transfer labels replace the ends of the range, which would read 0 and 10. The fields are set
    // before setValue, whose update of the labels uses them.
    slider.transferLabels = true;
    slider.transferTotal = 10.0f;
    slider.transferBase = 3.0f;
    slider.setValue(false, 4.0);
    EXPECT_EQ(text(slider, SliderChild::maximumLabel), "7");
    EXPECT_EQ(text(slider, SliderChild::minimumLabel), "6");
}

TEST_F(SliderTest, ThePadPointerRunsAlongTheTrackAndCarriesTheValue)
{
    // Range and track are both 200 long, so a pointer place and its value are the same number
    // here; the next test separates them.
    Slider& slider = make(200.0f, 0.0, 200.0, 0.0);
    EXPECT_FLOAT_EQ(slider.focusManager()->width, 200.0f);
    EXPECT_FLOAT_EQ(slider.focusManager()->height, 0.0f);
    slider.setValue(false, 120.0);
    EXPECT_FLOAT_EQ(slider.focusManager()->scrollCursorX, 120.0f);
    slider.focusManager()->scrollCursorX = 40.0f;
    slider.applyFocusPosition();
    EXPECT_NEAR(slider.getValue(), 40.0, 1e-5) << "the place is read at float precision";
}

// The pointer stands where the handle would, so a range other than 0..track length is still
// covered end to end by the pointer's travel along the track.
TEST_F(SliderTest, ThePadPointerStandsAtTheHandlePlaceAndReadsBackAsAValueOfTheRange)
{
    struct Case {
        std::int32_t orientation;
        bool reversed;
        double minimum;
        double maximum;
        double value;
        float pointerAtValue;
        float pointerMovedTo;
        double valueFromPointer;
    };
    // Places count from the minimum along 200 points: 15 in 10..20 is halfway, so 100. Reversed,
    // 0.25 stands at 200 - 50 = 150, and moving to 50 gives 0.75. A vertical slider does the same
    // in y, its low end at 0.
    const Case cases[] = {
        { Slider::horizontal, false, 0.0, 1.0, 0.25, 50.0f, 150.0f, 0.75 },
        { Slider::horizontal, true, 0.0, 1.0, 0.25, 150.0f, 50.0f, 0.75 },
        { Slider::horizontal, false, 10.0, 20.0, 15.0, 100.0f, 200.0f, 20.0 },
        { Slider::vertical, false, 0.0, 1.0, 0.25, 50.0f, 200.0f, 1.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "orientation " << c.orientation << " reversed " << c.reversed << " range "
                                        << c.minimum << ".." << c.maximum);
        Slider& slider = make(200.0f, c.minimum, c.maximum, c.minimum);
        // make() gives the track a height of 20; the vertical row needs 200 so that both
        // orientations have the same length.
        slider.track()->setHeight(200.0f);
        slider.reversed = c.reversed;
        slider.setOrientation(c.orientation);
        slider.setValue(false, c.value);
        ScrollingFocusManager& pointer = *slider.focusManager();
        const float along = c.orientation == Slider::horizontal ? pointer.scrollCursorX : pointer.scrollCursorY;
        EXPECT_FLOAT_EQ(along, c.pointerAtValue);
        if (c.orientation == Slider::horizontal)
            pointer.scrollCursorX = c.pointerMovedTo;
        else
            pointer.scrollCursorY = c.pointerMovedTo;
        slider.applyFocusPosition();
        EXPECT_NEAR(slider.getValue(), c.valueFromPointer, 1e-6);
    }
}

TEST_F(SliderTest, DefinitionKeysStyleTrackLabelsAndHandle)
{
    Slider& slider = make(200.0f, 0.0, 100.0, 50.0);
    // The width drops from 200 to 120, so the value 50 of 100 must put the handle at 60. handle_y
    // is an offset from the middle of the track, 12 / 2 + 3 = 9, and lbl_min_t goes before the
    // number rather than replacing it.
    Data node = Data::fromJson(
        R"({"type":"slider","w":"120","h":"12","color":"255,128,0","lbl_min_t":"low ","lbl_max_visible":"0","handle_t":"8,16","handle_x":"0","handle_y":"3"})");
    slider.applyData(&node);
    EXPECT_FLOAT_EQ(slider.width, 120.0f);
    EXPECT_FLOAT_EQ(slider.track()->height, 12.0f);
    const DisplayObject* look = slider.track()->getChildById(WidgetChild::background);
    EXPECT_EQ(look->getColor(), 0xFF8000);
    EXPECT_FLOAT_EQ(look->width, 120.0f) << "an untextured track becomes a rectangle of its size";
    EXPECT_EQ(text(slider, SliderChild::minimumLabel), "low 0");
    EXPECT_FLOAT_EQ(slider.label(SliderChild::maximumLabel)->alpha, 0.0f);
    EXPECT_FLOAT_EQ(slider.handle()->y, 6.0f + 3.0f);
    EXPECT_FLOAT_EQ(slider.handle()->x, 60.0f);
}

TEST_F(SliderTest, TheDefinitionsLookGoesToTheTrackWhileTheSliderItselfDrawsNothing)
{
    Images::fakeImage("slider_track_look", 120.0f, 10.0f);
    struct Case {
        const char* definition;
        const char* trackImage;
    };
    const Case cases[] = {
        { R"({"texture":"slider_track_look","a":"0.5"})", "slider_track_look" },
        { R"({"color":"10,20,30","a":"0.5"})", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        Slider& slider = make(200.0f, 0.0, 1.0, 0.0);
        Data node = Data::fromJson(c.definition);
        slider.applyData(&node);
        EXPECT_EQ(slider.getImageName(), "");
        EXPECT_FALSE(slider.solidColor);
        EXPECT_FLOAT_EQ(slider.alpha, 1.0f);
        EXPECT_FLOAT_EQ(slider.track()->alpha, 0.5f);
        const auto* look = slider.track()->getChildById(WidgetChild::background);
        EXPECT_EQ(look->getImageName(), c.trackImage);
    }
}

TEST_F(SliderTest, TheTrackImageTakesTheSheetAnimationAndTilingKeys)
{
    Images::fakeImage("slider_strip", 40.0f, 10.0f);
    struct Case {
        const char* definition;
        std::int32_t frames;
        float width;
        bool tiling;
        bool sliced;
    };
    // The look is one frame wide: 40 / 2 = 20 with anim, 10 with four columns, and otherwise the
    // whole 40. Without a w key the image's width counts, not the 200 from make().
    const Case cases[] = {
        { R"({"texture":"slider_strip"})", 1, 40.0f, false, false },
        { R"({"texture":"slider_strip","anim":"1"})", 2, 20.0f, false, false },
        { R"({"texture":"slider_strip","texture_frame_width":"10","texture_num_cols":"4"})", 4, 10.0f, false, false },
        { R"({"texture":"slider_strip","texture_tile":"1"})", 1, 40.0f, true, false },
        { R"({"texture":"slider_strip","9h":"4"})", 1, 40.0f, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.definition);
        Slider& slider = make(200.0f, 0.0, 1.0, 0.0);
        Data node = Data::fromJson(c.definition);
        slider.applyData(&node);
        // The frame count and the tiling and slicing flags are read through Sprite, so the child
        // is cast; ASSERT stops the test before a null result is used.
        const auto* look = dynamic_cast<const Sprite*>(slider.track()->getChildById(WidgetChild::background));
        ASSERT_NE(look, nullptr);
        EXPECT_EQ(look->getImageName(), "slider_strip");
        EXPECT_EQ(look->frameCount, c.frames);
        EXPECT_FLOAT_EQ(look->width, c.width);
        EXPECT_EQ(look->tiling, c.tiling);
        EXPECT_EQ(look->sliced, c.sliced);
    }
}

TEST_F(SliderTest, AbsentLabelFontKeysStillGiveEveryLabelTheDefaultFontString)
{
    Slider& slider = make(200.0f, 0.0, 1.0, 0.0);
    const std::int32_t labels[] = { SliderChild::minimumLabel, SliderChild::maximumLabel, SliderChild::valueLabel };
    // The labels are plain before, so rich text afterwards comes from applyData, whose definition
    // has no font key.
    for (const std::int32_t id : labels)
        ASSERT_FALSE(slider.label(id)->isRichText()) << id;
    Data node = Data::fromJson(R"({"w":"120"})");
    slider.applyData(&node);
    for (const std::int32_t id : labels) {
        EXPECT_TRUE(slider.label(id)->isRichText()) << id;
        EXPECT_NE(slider.label(id)->font, nullptr) << id;
    }
}

TEST_F(SliderTest, BadDefinitionValuesKeepTheDefaults)
{
    Slider& slider = make(200.0f, 0.0, 1.0, 0.0);
    // Common parsers read nan and inf as numbers, so these two must be refused for not being
    // finite; the other two values are not numbers at all.
    Data node = Data::fromJson(R"({"handle_t":"a,b","handle_sc":"x","handle_x":"nan","lbl_x":"inf"})");
    testing::internal::CaptureStdout();
    slider.applyData(&node);
    const std::string log = testing::internal::GetCapturedStdout();
    for (const char* key : { "handle_t", "handle_sc", "handle_x", "lbl_x" })
        EXPECT_NE(log.find(std::string("Slider::applyData - \"") + key + "\""), std::string::npos) << key << "\n"
                                                                                                   << log;
    EXPECT_FLOAT_EQ(slider.width, 200.0f);
    EXPECT_FLOAT_EQ(slider.handle()->width, Slider::handleWidth);
    EXPECT_FLOAT_EQ(slider.handle()->scaleX, 1.0f);
    EXPECT_FLOAT_EQ(slider.handleOffset[0], 0.0f);
    EXPECT_FLOAT_EQ(slider.label(SliderChild::valueLabel)->pivot.x, 0.0f);
}

} // namespace
