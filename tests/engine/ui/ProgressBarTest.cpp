#include "engine/ui/ProgressBar.h"

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/resources/Data.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "tests/engine/text/FontTestSupport.h"
#include "tests/engine/ui/UIFixture.h"

#include <memory>
#include <vector>

namespace {

class ProgressBarTest : public FontFixture {
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        UIFixture::reset();
        FontSlots::resetForTests();
    }
    void TearDown() override
    {
        bars.clear();
        Object::runPendingDeletions();
        UIFixture::reset();
        FontFixture::TearDown();
    }
    ProgressBar& make(float w, float h, double minimum, double maximum, double value)
    {
        bars.push_back(std::make_unique<ProgressBar>(0x00FF00, w, h, minimum, maximum, value));
        return *bars.back();
    }
    static void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            AnimatorObject::updateClockedAnimators();
            AnimatorObject::cleanupAllAnimators();
        }
    }
    std::vector<std::unique_ptr<ProgressBar>> bars;
};

TEST_F(ProgressBarTest, APlainBarScalesItsOnePieceToTheFraction)
{
    ProgressBar& bar = make(100.0f, 10.0f, 0.0, 200.0, 50.0);
    ASSERT_EQ(bar.getSegments().size(), 1U);
    DisplayObject* piece = bar.getSegmentDisplay();
    ASSERT_NE(piece, nullptr);
    EXPECT_FLOAT_EQ(piece->width, 100.0f);
    EXPECT_FLOAT_EQ(piece->scaleX, 0.25f);
    EXPECT_FLOAT_EQ(piece->alpha, 1.0f);
    bar.setValue(false, 0.0);
    EXPECT_FLOAT_EQ(piece->scaleX, 0.0f);
    EXPECT_LE(piece->renderEnableCount, 0) << "a fill of no size is hidden";
}

TEST_F(ProgressBarTest, SegmentCountsFollowTheValuePerSegmentOrTheSegmentLength)
{
    struct Case {
        const char* what;
        float barWidth;
        double perSegment;
        double length;
        std::size_t pieces;
        float pieceWidth;
    };
    // Bars over 0..50 with gaps of 2.
    const Case cases[] = {
        { "one plain piece", 100, 0.0, 0.0, 1, 100.0f },
        { "five by value", 100, 10.0, 0.0, 5, 18.4f },
        { "ten by length 8", 100, 0.0, 8.0, 10, 8.2f },
        { "thinner than a point: one-point pieces", 100, 0.01, 0.0, 34, 1.0f },
        { "a tiny value is capped", 4096, 1e-9, 0.0, 512, 4096.0f / 512.0f - 2.0f + 2.0f / 512.0f },
    };
    for (const Case& c : cases) {
        ProgressBar& bar = make(c.barWidth, 10.0f, 0.0, 50.0, 25.0);
        if (c.length > 0.0)
            bar.setSegmentLength("", 1, false, c.length, 2.0f, 0.0f, 0.0f);
        else
            bar.setSegments("", 1, false, c.perSegment, 2.0f, 0.0f, 0.0f);
        const std::vector<DisplayObject*> pieces = bar.getSegments();
        ASSERT_EQ(pieces.size(), c.pieces) << c.what;
        EXPECT_NEAR(pieces.front()->width, c.pieceWidth, 1e-4) << c.what;
        if (c.length > 0.0) {
            EXPECT_DOUBLE_EQ(bar.valuePerSegment, 5.0) << c.what;
        }
    }
}

TEST_F(ProgressBarTest, AZeroSegmentStepIsRefused)
{
    ProgressBar& bar = make(100.0f, 10.0f, 0.0, 50.0, 25.0);
    bar.setSegmentLength("", 1, false, 2.0, -2.0f, 0.0f, 0.0f);
    EXPECT_EQ(bar.getSegments().size(), 1U) << "the earlier fill stays";
}

TEST_F(ProgressBarTest, LitSegmentsTakeTheBarAlphaAndTheRestFade)
{
    struct Case {
        bool showEmpty;
        float unlitAlpha;
    };
    for (const Case& c : { Case { false, 0.0f }, Case { true, 0.05f } }) {
        ProgressBar& bar = make(100.0f, 10.0f, 0.0, 100.0, 0.0);
        bar.showEmptySegments = c.showEmpty;
        bar.setBarAlpha(0.5f);
        bar.setSegments("", 1, false, 25.0, 0.0f, 0.0f, 0.0f);
        bar.setValue(false, 60.0);
        const std::vector<DisplayObject*> pieces = bar.getSegments();
        ASSERT_EQ(pieces.size(), 4U);
        // ceil(0.6 x 4) = 3 lit.
        EXPECT_FLOAT_EQ(pieces[2]->alpha, 0.5f) << c.showEmpty;
        EXPECT_FLOAT_EQ(pieces[3]->alpha, c.unlitAlpha) << c.showEmpty;
        EXPECT_FLOAT_EQ(pieces[1]->x, 25.0f);
    }
}

TEST_F(ProgressBarTest, ColourStopsColourUpToTheirOwnFraction)
{
    ProgressBar& bar = make(100.0f, 10.0f, 0.0, 1.0, 0.0);
    EXPECT_TRUE(bar.addColorStop(0xFF0000, 0.25f));
    EXPECT_TRUE(bar.addColorStop(0x0000FF, 1.5f)) << "clamped to 1";
    EXPECT_TRUE(bar.addColorStop(0xFFFF00, 0.5f));
    EXPECT_FALSE(bar.addColorStop(0x123456, 0.5f)) << "an equal fraction is refused";
    struct Case {
        double fraction;
        std::int32_t rgb;
    };
    const Case cases[] = { { 0.0, 0xFF0000 }, { 0.25, 0xFF0000 }, { 0.26, 0xFFFF00 }, { 0.5, 0xFFFF00 },
        { 0.75, 0x0000FF }, { 1.0, 0x0000FF } };
    for (const Case& c : cases)
        EXPECT_EQ(bar.colorAt(c.fraction), c.rgb) << c.fraction;
    EXPECT_TRUE(bar.removeColorStop(1.0f));
    EXPECT_FALSE(bar.removeColorStop(0.3f));
    EXPECT_EQ(bar.colorAt(0.9), 0x00FF00) << "the bar colour past the last stop";
}

TEST_F(ProgressBarTest, TheLabelShowsTheValueRoundedUpWithItsSuffix)
{
    ProgressBar& bar = make(100.0f, 10.0f, 0.0, 100.0, 0.0);
    bar.labelShown = true;
    bar.labelSuffix = "%";
    bar.setValue(false, 41.2);
    EXPECT_EQ(bar.label()->getText(), "42%");
    bar.labelShown = false;
    bar.setValue(true, 41.2);
    EXPECT_EQ(bar.label()->getText(), "");
}

TEST_F(ProgressBarTest, TheSecondCapRidesOnTheEndOfTheFill)
{
    ProgressBar& bar = make(100.0f, 10.0f, 0.0, 100.0, 0.0);
    bar.secondCapOffset = { 3.0f, 1.0f };
    bar.setValue(false, 40.0);
    DisplayObject* cap = bar.getChildById(ProgressBarChild::secondCap);
    ASSERT_NE(cap, nullptr);
    EXPECT_FLOAT_EQ(cap->x, 43.0f);
    EXPECT_FLOAT_EQ(cap->y, 1.0f);
    bar.setValue(false, 0.0);
    EXPECT_FLOAT_EQ(cap->x, 3.0f) << "at rest at its offset";
}

TEST_F(ProgressBarTest, AValueTweenShowsFromThenToAndReportsThreeTimes)
{
    ProgressBar& bar = make(100.0f, 10.0f, 0.0, 100.0, 0.0);
    std::vector<double> shown;
    auto record = [&shown, &bar](Event*) { shown.push_back(bar.getValue()); };
    struct Listener : ReferenceObject {
        std::function<void(Event*)> call;
        void hear(Event* event) { call(event); }
    } listener;
    listener.call = record;
    bar.addEventListener(ProgressBarEvent::valueAnimationDone, Functor(&listener, &Listener::hear));
    bar.animateValue(-1, 20.0, 80.0, 0.2f, 0.0f);
    EXPECT_DOUBLE_EQ(bar.getValue(), 20.0);
    EXPECT_TRUE(bar.isValueAnimating(false));
    frames(30);
    EXPECT_FALSE(bar.isValueAnimating(true));
    EXPECT_DOUBLE_EQ(bar.getValue(), 80.0);
    EXPECT_EQ(shown, (std::vector<double> { 20.0, 80.0, 80.0 }));
}

class ProgressBarDataTest : public ProgressBarTest {
protected:
    ProgressBar& applied(const std::string& json, double value = 50.0)
    {
        ProgressBar& bar = make(100.0f, 10.0f, 0.0, 100.0, value);
        Data node = Data::fromJson(json);
        bar.applyData(&node);
        return bar;
    }
};

TEST_F(ProgressBarDataTest, ABareElementIsOnePlainWhiteFillThatAnimatesChanges)
{
    ProgressBar& bar = applied(R"({"type":"progressbar","w":"80","h":"6"})");
    ASSERT_EQ(bar.getSegments().size(), 1U);
    EXPECT_FALSE(bar.texturedSegments);
    EXPECT_FALSE(bar.labelShown);
    EXPECT_TRUE(bar.animateChanges);
    EXPECT_FLOAT_EQ(bar.width, 80.0f);
    EXPECT_FLOAT_EQ(bar.getSegments().front()->width, 80.0f);
    EXPECT_EQ(bar.getChildById(ProgressBarChild::background)->texture, nullptr);
}

TEST_F(ProgressBarDataTest, TheBackgroundColourIsTheBarColourUnlessOneIsGiven)
{
    struct Case {
        const char* json;
        std::int32_t bar;
    };
    const Case cases[] = {
        { R"({"color":"255, 0,0"})", 0xFF0000 },
        { R"({"color":"255,0,0","color_bar":"0,0,255"})", 0x0000FF },
    };
    for (const Case& c : cases) {
        ProgressBar& bar = applied(c.json);
        EXPECT_EQ(bar.getBarColor(), c.bar) << c.json;
        const DisplayObject* back = bar.getChildById(ProgressBarChild::background);
        EXPECT_EQ(back->color[0], 255) << c.json;
        EXPECT_EQ(back->color[2], 0) << c.json;
    }
}

TEST_F(ProgressBarDataTest, OrientationLabelAndCapKeysApply)
{
    struct Case {
        const char* json;
        std::int32_t orientation;
    };
    const Case cases[] = { { R"({"bar_dirV":"1"})", ProgressBar::vertical },
        { R"({"bar_dirV":"0"})", ProgressBar::horizontal }, { R"({})", ProgressBar::horizontal } };
    for (const Case& c : cases)
        EXPECT_EQ(applied(c.json).orientation, c.orientation) << c.json;
    ProgressBar& labelled = applied(R"({"lbl_t":"%"})", 7.5);
    EXPECT_TRUE(labelled.labelShown);
    EXPECT_EQ(labelled.label()->getText(), "8%");
    ProgressBar& capped = applied(R"({"cap1_t":"","cap1_x":"5","cap2_t":"dot","cap2_sc":"0.5"})");
    EXPECT_FLOAT_EQ(capped.firstCapOffset[0], 0.0f) << "an empty image key leaves the first cap";
    const DisplayObject* second = capped.getChildById(ProgressBarChild::secondCap);
    EXPECT_FLOAT_EQ(second->scaleX, 0.5f);
    EXPECT_FLOAT_EQ(second->scaleY, 0.5f);
}

TEST_F(ProgressBarDataTest, ATinySegmentLengthCannotMakeTheBarAllocateWithoutBound)
{
    ProgressBar& bar = applied(R"({"w":"100","h":"10","bar_sz":"0.0000001"})");
    EXPECT_EQ(bar.getSegments().size(), static_cast<std::size_t>(ProgressBar::maxPieces));
}

} // namespace
