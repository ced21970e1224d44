/*
 * Checks how a progress bar turns a value within its range into something visible: the scale of
 * one plain piece, the number of lit segments, the part of an image that shows, a colour, a label
 * or the place of a cap. Most tests build a bar through the fixture, set its value and read the
 * pieces back. Nothing moves by itself, so tests of tweens and fades step the animators frame by
 * frame. Textured fills use image records that carry sizes but no pixels. The later tests
 * configure the bar from JSON through applyData and check which keys win and how sizes are
 * derived.
 */
#include "engine/ui/ProgressBar.h"

#include "engine/core/Event.h"
#include "engine/core/FrameRate.h"
#include "engine/core/Object.h"
#include "engine/graphics/TextureData.h"
#include "engine/graphics/TextureRegistry.h"
#include "engine/resources/Data.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "tests/engine/text/FontTestSupport.h"
#include "tests/engine/ui/UIFixture.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Owns the bars a test makes and clears away the shared state around them: interface, font slots
// and queued deletions.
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
        // Bars go first, so that deletions queued while they are destroyed run before the fixtures
        // reset the state beneath them.
        bars.clear();
        Object::runPendingDeletions();
        UIFixture::reset();
        FontFixture::TearDown();
    }
    // The reference stays valid until TearDown, even when more bars are made: a growing vector
    // moves the owning pointers, not the bars. The bar colour is 0x00FF00, which the colour stop
    // and marker tests expect as the fallback.
    ProgressBar& make(float w, float h, double minimum, double maximum, double value)
    {
        bars.push_back(std::make_unique<ProgressBar>(0x00FF00, w, h, minimum, maximum, value));
        return *bars.back();
    }
    // Steps the clocked animators once per frame and then clears up the animators, so tweens
    // progress without a running main loop.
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
    // 50 in a range of 0 to 200 is a quarter. The piece keeps its full width of 100, and its scale
    // carries the fraction.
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

// Each width is what remains after the gaps, shared out evenly. Five pieces have four gaps of 2,
// so (100 - 8) / 5 = 18.4. For length 8, (100 + 2) / (8 + 2) = 10.2 fits ten pieces, which then
// widen to 8.2.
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
    // At 0.01 per piece, 5000 pieces would be asked for in 100 points. They fall back to one point
    // each, and (100 + 2) / (1 + 2) = 34 fit.
    for (const Case& c : cases) {
        ProgressBar& bar = make(c.barWidth, 10.0f, 0.0, 50.0, 25.0);
        if (c.length > 0.0)
            bar.setSegmentLength("", 1, false, c.length, 2.0f, 0.0f, 0.0f);
        else
            bar.setSegments("", 1, false, c.perSegment, 2.0f, 0.0f, 0.0f);
        const std::vector<DisplayObject*> pieces = bar.getSegments();
        ASSERT_EQ(pieces.size(), c.pieces) << c.what;
        EXPECT_NEAR(pieces.front()->width, c.pieceWidth, 1e-4) << c.what;
        // With a length given, the value per segment is derived from the count: a range of 50 over
        // ten pieces is 5.
        if (c.length > 0.0) {
            EXPECT_DOUBLE_EQ(bar.valuePerSegment, 5.0) << c.what;
        }
    }
}

// Dividing by value rounds the count to the nearest whole number, so 1 / 0.3 = 3.33 gives three
// and 0.1 / 0.25 = 0.4 gives none. Lit pieces round up instead: 35 of 100 over ten pieces is 3.5,
// which lights four.
TEST_F(ProgressBarTest, TheWorkedCountsAndLitPieces)
{
    struct Case {
        const char* what;
        float barWidth;
        double maximum;
        double perSegment;
        double length;
        double value;
        std::size_t pieces;
        int lit;
        float pieceWidth;
    };
    // Gaps of 2 everywhere.
    const Case cases[] = {
        { "ten pieces, 35 lights four", 100, 100.0, 10.0, 0.0, 35.0, 10, 4, 8.2f },
        { "value 0 lights none", 100, 100.0, 10.0, 0.0, 0.0, 10, 0, 8.2f },
        { "3.33 rounds to three", 100, 1.0, 0.3, 0.0, 1.0, 3, 3, 100.0f / 3.0f - 2.0f + 2.0f / 3.0f },
        { "0.4 rounds to none", 100, 0.1, 0.25, 0.0, 0.1, 0, 0, 0.0f },
        { "a hundred in 40 points become fourteen", 40, 100.0, 1.0, 0.0, 100.0, 14, 14, 1.0f },
        { "a segment longer than the bar", 100, 100.0, 0.0, 150.0, 50.0, 0, 0, 0.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressBar& bar = make(c.barWidth, 10.0f, 0.0, c.maximum, 0.0);
        if (c.length > 0.0)
            bar.setSegmentLength("", 1, false, c.length, 2.0f, 0.0f, 0.0f);
        else
            bar.setSegments("", 1, false, c.perSegment, 2.0f, 0.0f, 0.0f);
        // The bar starts at 0 and takes its value only after the pieces exist, so the count of lit
        // pieces comes from this call.
        bar.setValue(true, c.value);
        const std::vector<DisplayObject*> pieces = bar.getSegments();
        ASSERT_EQ(pieces.size(), c.pieces);
        int lit = 0;
        // Counting by alpha works because unlit pieces are fully transparent unless empty segments
        // are shown.
        for (DisplayObject* piece : pieces)
            lit += piece->alpha > 0.0f ? 1 : 0;
        EXPECT_EQ(lit, c.lit);
        // A count of zero is a valid result here, and front() on an empty vector would be
        // undefined.
        if (!pieces.empty()) {
            EXPECT_NEAR(pieces.front()->width, c.pieceWidth, 1e-4);
        }
    }
}

TEST_F(ProgressBarTest, AZeroSegmentStepIsRefused)
{
    ProgressBar& bar = make(100.0f, 10.0f, 0.0, 50.0, 25.0);
    // A length of 2 with a gap of -2 gives a step of 0, by which the bar's length cannot be
    // divided. The call leaves the single piece from construction in place.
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
        // The flag and the alpha are set before the segments are built and lit.
        bar.showEmptySegments = c.showEmpty;
        bar.setBarAlpha(0.5f);
        bar.setSegments("", 1, false, 25.0, 0.0f, 0.0f, 0.0f);
        bar.setValue(false, 60.0);
        const std::vector<DisplayObject*> pieces = bar.getSegments();
        ASSERT_EQ(pieces.size(), 4U);
        // ceil(0.6 x 4) = 3 lit.
        EXPECT_FLOAT_EQ(pieces[2]->alpha, 0.5f) << c.showEmpty;
        EXPECT_FLOAT_EQ(pieces[3]->alpha, c.unlitAlpha) << c.showEmpty;
        // Four pieces without gaps share 100 points, so the second starts at 25.
        EXPECT_FLOAT_EQ(pieces[1]->x, 25.0f);
    }
}

// A stop colours the fractions up to and including its own, whatever order the stops were added
// in. 0.25 is still red, while 0.26 belongs to the stop at 0.5.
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
    // The stop given as 1.5 is stored at 1, so it is found and removed there. No stop lies at 0.3,
    // so that removal reports false.
    EXPECT_TRUE(bar.removeColorStop(1.0f));
    EXPECT_FALSE(bar.removeColorStop(0.3f));
    // With the stop at 1 gone, the last one ends at 0.5 and 0.9 lies beyond it.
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
    // The same value is set again, so the text is read after an update with the label switched
    // off.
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
    // The fill ends at 40 of 100 points, and the cap's own offset of 3 is added. The vertical
    // offset does not depend on the value.
    EXPECT_FLOAT_EQ(cap->x, 43.0f);
    EXPECT_FLOAT_EQ(cap->y, 1.0f);
    bar.setValue(false, 0.0);
    EXPECT_FLOAT_EQ(cap->x, 3.0f) << "at rest at its offset";
}

TEST_F(ProgressBarTest, AValueTweenShowsFromThenToAndReportsThreeTimes)
{
    ProgressBar& bar = make(100.0f, 10.0f, 0.0, 100.0, 0.0);
    // Stores the value the bar shows at the moment of each report, so both the number of reports
    // and their timing are checked.
    std::vector<double> shown;
    auto record = [&shown, &bar](Event*) { shown.push_back(bar.getValue()); };
    struct Listener : ReferenceObject {
        std::function<void(Event*)> call;
        void hear(Event* event) { call(event); }
    } listener;
    listener.call = record;
    // Listening starts before the tween, so that the first report, made while the bar shows 20, is
    // not missed.
    bar.addEventListener(ProgressBarEvent::valueAnimationDone, Functor(&listener, &Listener::hear));
    bar.animateValue(-1, 20.0, 80.0, 0.2f, 0.0f);
    EXPECT_DOUBLE_EQ(bar.getValue(), 20.0);
    EXPECT_TRUE(bar.isValueAnimating(false));
    frames(30);
    EXPECT_FALSE(bar.isValueAnimating(true));
    EXPECT_DOUBLE_EQ(bar.getValue(), 80.0);
    // One report comes at the starting value and two at the final one.
    EXPECT_EQ(shown, (std::vector<double> { 20.0, 80.0, 80.0 }));
}

// A loaded image of the size without graphics, under the region name.
void fakeFillImage(const std::string& region, float w, float h)
{
    // The texture is marked as loaded and given sizes by hand, which is enough for layout code
    // that only reads sizes. The region takes the name without the extension, and that is the name
    // the bars are given.
    TextureData* texture = TextureData::getOrCreate(region + ".png");
    texture->loaded = true;
    texture->textureWidth = static_cast<std::int32_t>(w);
    texture->textureHeight = static_cast<std::int32_t>(h);
    texture->imageWidth = texture->textureWidth;
    texture->imageHeight = texture->textureHeight;
    registerTextureRegion(region, region + ".png", w, h, 0.0f, 0.0f, 1.0f);
}

// Only whole pixels of the image are shown: 37.9 shows 37, and the cap lands at 37 + 3 = 40.
TEST_F(ProgressBarTest, ASingleTexturedFillShowsTheLeftPartOfItsImageUpToTheValue)
{
    fakeFillImage("fill_h", 100.0f, 10.0f);
    ProgressBar& bar = make(100.0f, 10.0f, 0.0, 100.0, 0.0);
    bar.secondCapOffset = { 3.0f, 0.0f };
    bar.setBarTexture("fill_h", 1, false, 100.0f, 10.0f);
    ASSERT_TRUE(bar.singleTexturedFill);
    DisplayObject* piece = bar.getSegmentDisplay();
    ASSERT_NE(piece, nullptr);
    DisplayObject* cap = bar.getChildById(ProgressBarChild::secondCap);
    struct Case {
        double value;
        bool drawn;
        float visible;
        float capX;
    };
    // 0.4 leaves less than one pixel of the image: the fill hides and the cap goes to its offset.
    for (const Case& c : { Case { 50.0, true, 50.0f, 53.0f }, Case { 0.4, false, 0.0f, 3.0f },
             Case { 100.0, true, 100.0f, 103.0f }, Case { 37.9, true, 37.0f, 40.0f } }) {
        SCOPED_TRACE(c.value);
        // The cases share one bar, so the one at 100 also proves that a fill hidden at 0.4 comes
        // back.
        bar.setValue(false, c.value);
        EXPECT_EQ(piece->renderEnableCount >= 1, c.drawn);
        // The region and width are compared only for a drawn fill.
        if (c.drawn) {
            EXPECT_FLOAT_EQ(piece->imageRegion[2], c.visible);
            EXPECT_FLOAT_EQ(piece->width, c.visible);
            EXPECT_FLOAT_EQ(piece->imageRegion[3], 10.0f);
        }
        EXPECT_FLOAT_EQ(cap->x, c.capX);
    }
    bar.setValue(false, 0.0);
    EXPECT_FLOAT_EQ(piece->alpha, 0.0f) << "an empty single fill is not seen";
}

// The fill grows from the bottom of the image. A quarter of 80 is 20 rows, so the visible part
// starts at row 60.
TEST_F(ProgressBarTest, AVerticalSingleFillShowsTheLastRowsOfItsImage)
{
    fakeFillImage("fill_v", 10.0f, 80.0f);
    ProgressBar& bar = make(10.0f, 80.0f, 0.0, 1.0, 0.0);
    // The orientation is set before the texture, so the fill is built as a vertical one from the
    // start.
    bar.orientation = ProgressBar::vertical;
    bar.setBarTexture("fill_v", 1, false, 10.0f, 80.0f);
    DisplayObject* piece = bar.getSegmentDisplay();
    ASSERT_NE(piece, nullptr);
    bar.setValue(false, 0.25);
    EXPECT_FLOAT_EQ(piece->imageRegion[1], 60.0f);
    EXPECT_FLOAT_EQ(piece->imageRegion[3], 20.0f);
    EXPECT_FLOAT_EQ(piece->height, 20.0f);
}

TEST_F(ProgressBarTest, AnImageShorterThanTheFillIsStretchedAndATiledOneIsSized)
{
    fakeFillImage("fill_short", 50.0f, 10.0f);
    ProgressBar& bar = make(100.0f, 20.0f, 0.0, 1.0, 0.0);
    bar.setBarTexture("fill_short", 1, false, 100.0f, 20.0f);
    DisplayObject* piece = bar.getSegmentDisplay();
    ASSERT_NE(piece, nullptr);
    bar.setValue(false, 0.75);
    // 75 of the fill's 100 from a 50-wide image; the image's height doubled to the fill's 20.
    EXPECT_FLOAT_EQ(piece->imageRegion[2], 50.0f);
    EXPECT_FLOAT_EQ(piece->scaleX, 1.5f);
    EXPECT_FLOAT_EQ(piece->scaleY, 2.0f);
    // A tiled fill is sized directly, half of 100 by the full 20. Its scale must return to 1, or
    // the 1.5 and 2 left by the stretched fill would enlarge it again.
    bar.segmentTiling = true;
    bar.setValue(false, 0.5);
    EXPECT_FLOAT_EQ(piece->width, 50.0f);
    EXPECT_FLOAT_EQ(piece->height, 20.0f);
    EXPECT_FLOAT_EQ(piece->scaleX, 1.0f);
    EXPECT_FLOAT_EQ(piece->scaleY, 1.0f);
}

TEST_F(ProgressBarTest, AnAnimatedSingleFillGlidesToItsNewLength)
{
    fakeFillImage("fill_glide", 100.0f, 10.0f);
    ProgressBar& bar = make(100.0f, 10.0f, 0.0, 100.0, 20.0);
    bar.setBarTexture("fill_glide", 1, false, 100.0f, 10.0f);
    DisplayObject* piece = bar.getSegmentDisplay();
    ASSERT_NE(piece, nullptr);
    // The fill is settled at 20 before animation is turned on, so the glide has a known starting
    // length.
    bar.setValue(false, 20.0);
    bar.animateChanges = true;
    bar.setValue(false, 60.0);
    // Setting the value only starts the glide; the drawn length catches up as frames pass.
    EXPECT_FLOAT_EQ(piece->width, 20.0f) << "the length starts where it was";
    frames(30);
    EXPECT_FLOAT_EQ(piece->width, 60.0f);
}

// A negative colour or alpha means none was given. Half the bar's alpha, 0.8 x 0.5 = 0.4, applies
// only when the colour is missing too: a marker with its own colour takes the full 0.8.
TEST_F(ProgressBarTest, AMarkerTakesTheBarColourAtHalfItsAlphaUnlessGivenOne)
{
    ProgressBar& bar = make(100.0f, 10.0f, 0.0, 100.0, 30.0);
    bar.setBarAlpha(0.8f);
    struct Case {
        std::int32_t rgb;
        float alpha;
        std::int32_t wantRgb;
        float wantAlpha;
    };
    ProgressBar* first = nullptr;
    for (const Case& c : { Case { -1, -1.0f, 0x00FF00, 0.4f }, Case { -1, 0.3f, 0x00FF00, 0.3f },
             Case { 0xFF0000, -1.0f, 0xFF0000, 0.8f } }) {
        SCOPED_TRACE(c.wantAlpha);
        ProgressBar* marker = bar.createMarker(c.rgb, 70.0, c.alpha);
        ASSERT_NE(marker, nullptr);
        if (first == nullptr)
            first = marker;
        EXPECT_EQ(marker, first) << "one marker, made on first use";
        // Index 1 puts the marker above the background and below the fill.
        EXPECT_EQ(bar.getChildIndex(marker), 1);
        EXPECT_EQ(marker->getBarColor(), c.wantRgb);
        EXPECT_FLOAT_EQ(marker->getBarAlpha(), c.wantAlpha);
        EXPECT_DOUBLE_EQ(marker->getValue(), 70.0);
        // The marker has a value of its own, and setting it to 70 must not move the bar from 30.
        EXPECT_DOUBLE_EQ(bar.getValue(), 30.0);
    }
    // Rebuilding replaces the pieces, and the new ones must not slip in beneath the marker.
    bar.setSegments("", 1, false, 10.0, 2.0f, 0.0f, 0.0f);
    EXPECT_EQ(bar.getChildIndex(first), 1) << "a rebuild keeps the marker just above the background";
}

// The fade in, hold and fade out take 0.1, 0.2 and 0.1 seconds, 0.4 in all. The test looks once
// during the hold and once after the end.
TEST_F(ProgressBarTest, AFlashedMarkerFadesInHoldsFadesOutAndIsDeleted)
{
    // A finished fade removes its target through the display tree, as at start-up.
    installDisplayTweenHooks();
    ProgressBar& bar = make(100.0f, 10.0f, 0.0, 100.0, 30.0);
    bar.flashMarker(0xFFFFFF, 0.1f, 0.2f, 0.1f);
    ASSERT_EQ(bar.marker.get(), nullptr) << "the bar forgets a flashed marker";
    // The bar no longer points to the marker, so it is fetched as the last child, on top of the
    // others.
    auto* flashed = dynamic_cast<ProgressBar*>(bar.getChildAt(bar.getNumChildren() - 1));
    ASSERT_NE(flashed, nullptr);
    // A weak pointer turns null when the marker is deleted, so the test can ask about it
    // afterwards without touching freed memory.
    const WeakPointer<ProgressBar> watched(flashed);
    EXPECT_DOUBLE_EQ(flashed->getValue(), 30.0);
    // 0.2 seconds falls in the middle of the hold, which runs from 0.1 to 0.3. Rounding to the
    // nearest frame keeps a small float error from dropping one.
    frames(static_cast<int>(std::lround(0.2f / frameTime())));
    EXPECT_FLOAT_EQ(flashed->alpha, 1.0f) << "held after its fade-in";
    // This brings the total to 0.5 seconds, past the end of the fade out. The deletion is only
    // queued, so it is run before the check.
    frames(static_cast<int>(std::lround(0.3f / frameTime())));
    Object::runPendingDeletions();
    EXPECT_EQ(watched.get(), nullptr);
    EXPECT_NE(bar.createMarker(-1, 50.0, -1.0f), nullptr) << "the next request makes a new marker";
}

TEST_F(ProgressBarTest, TheBackgroundStandsCentredAndACentredLabelSpansTheBar)
{
    ProgressBar& bar = make(100.0f, 10.0f, 0.0, 100.0, 30.0);
    bar.setChildColor(ProgressBarChild::background, 0x222222, 120.0f, 16.0f);
    bar.labelCentred = true;
    bar.updateLayout();
    DisplayObject* back = bar.getChildById(ProgressBarChild::background);
    // The background is larger than the bar and hangs over equally on both sides: (100 - 120) / 2
    // = -10 across and (10 - 16) / 2 = -3 down.
    EXPECT_FLOAT_EQ(back->x, -10.0f);
    EXPECT_FLOAT_EQ(back->y, -3.0f);
    EXPECT_FLOAT_EQ(bar.label()->width, 100.0f);
}

TEST_F(ProgressBarTest, AFillImageChangeMakesTheSingleFillsSizeItsLeast)
{
    fakeFillImage("fill_least", 100.0f, 10.0f);
    ProgressBar& bar = make(100.0f, 10.0f, 0.0, 100.0, 40.0);
    bar.setBarTexture("fill_least", 1, false, 100.0f, 10.0f);
    bar.onChildChanged(ProgressBarChild::fillImage);
    // The least size is that of the fill as it stands at that moment, 40 of 100 points at value
    // 40, not that of the whole image.
    EXPECT_FLOAT_EQ(bar.minimumFillWidth, 40.0f);
    EXPECT_FLOAT_EQ(bar.minimumFillHeight, 10.0f);
    bar.onChildChanged(ProgressBarChild::label);
    // The fill is lengthened first, so a label change that wrongly updated the least width would
    // show up as 90.
    bar.setValue(false, 90.0);
    bar.onChildChanged(ProgressBarChild::label);
    EXPECT_FLOAT_EQ(bar.minimumFillWidth, 40.0f) << "other children leave it";
}

// Adds a way to build bars from JSON on top of the plain fixture.
class ProgressBarDataTest : public ProgressBarTest {
protected:
    // The bar starts at 100 by 10 with a range of 0 to 100, so a size that the JSON leaves out may
    // still come from here. The parsed node lives only until the function returns.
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
    // The width from the data replaces the 100 given at construction, and the fill follows it.
    EXPECT_FLOAT_EQ(bar.width, 80.0f);
    EXPECT_FLOAT_EQ(bar.getSegments().front()->width, 80.0f);
    EXPECT_EQ(bar.getChildById(ProgressBarChild::background)->texture, nullptr);
}

// "color" tints both the background and the bar, while "color_bar" replaces only the bar's share.
// The background therefore stays red in both cases, and the space inside the first list does no
// harm.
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
    // 7.5 is rounded up before the suffix is added, giving "8%".
    ProgressBar& labelled = applied(R"({"lbl_t":"%"})", 7.5);
    EXPECT_TRUE(labelled.labelShown);
    EXPECT_EQ(labelled.label()->getText(), "8%");
    // The first cap's image name is empty, so its x of 5 is ignored as well. The second cap's
    // single scale applies to both axes.
    ProgressBar& capped = applied(R"({"cap1_t":"","cap1_x":"5","cap2_t":"dot","cap2_sc":"0.5"})");
    EXPECT_FLOAT_EQ(capped.firstCapOffset[0], 0.0f) << "an empty image key leaves the first cap";
    const DisplayObject* second = capped.getChildById(ProgressBarChild::secondCap);
    EXPECT_FLOAT_EQ(second->scaleX, 0.5f);
    EXPECT_FLOAT_EQ(second->scaleY, 0.5f);
}

// Unlike segments with a length given in code, these are not widened to fill the bar. Seven pieces
// of 10 with six gaps of 3 take 88 of the 100 points, and the rest stays free. 103 / 13 = 7.9 is
// cut down to 7, not rounded.
TEST_F(ProgressBarDataTest, AGapWithoutASegmentLengthMakesSegmentsOfTheImagesWidth)
{
    fakeFillImage("bar_seg", 10.0f, 6.0f);
    struct Case {
        const char* json;
        std::size_t pieces;
    };
    // (100 + 3) / (10 + 3) fits 7 segments of the image's width; (100 + 1) / (10 + 1) fits 9.
    const Case cases[] = {
        { R"({"w":"100","h":"6","bar_t":"bar_seg","bar_sp":"3"})", 7 },
        { R"({"w":"100","h":"6","bar_t":"bar_seg","bar_sp":"1"})", 9 },
        { R"({"w":"6","h":"100","bar_t":"bar_seg","bar_sp":"3","bar_dirV":"1"})", 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        ProgressBar& bar = applied(c.json);
        const std::vector<DisplayObject*> pieces = bar.getSegments();
        ASSERT_EQ(pieces.size(), c.pieces);
        EXPECT_TRUE(bar.texturedSegments);
        EXPECT_FLOAT_EQ(pieces.front()->width, 10.0f);
        // The vertical bar fits its pieces along its height of 100 but still measures each by the
        // image's width of 10, not its height of 6.
        EXPECT_DOUBLE_EQ(bar.segmentLength, 10.0) << "the image's width, also for a vertical bar";
    }
}

// Without a limit, 100 points at this length would ask for about a billion pieces.
TEST_F(ProgressBarDataTest, ATinySegmentLengthCannotMakeTheBarAllocateWithoutBound)
{
    ProgressBar& bar = applied(R"({"w":"100","h":"10","bar_sz":"0.0000001"})");
    EXPECT_EQ(bar.getSegments().size(), static_cast<std::size_t>(ProgressBar::maxPieces));
}

// The image is twice as wide as it is high. With balancing, the missing side follows the given
// one: width 200 gives height 100, and height 20 gives width 40. Without it, the missing side
// keeps the image's own size.
TEST_F(ProgressBarDataTest, BalancedSizesKeepTheBackgroundImagesAspect)
{
    fakeFillImage("bar_back", 100.0f, 50.0f);
    struct Case {
        const char* json;
        float wantWidth;
        float wantHeight;
    };
    for (const Case& c : { Case { R"({"texture":"bar_back","w":"200","wh_balance":"1"})", 200.0f, 100.0f },
             Case { R"({"texture":"bar_back","h":"20","wh_balance":"Max"})", 40.0f, 20.0f },
             Case { R"({"texture":"bar_back","w":"200","wh_balance":"0"})", 200.0f, 50.0f },
             Case { R"({"texture":"bar_back","w":"200"})", 200.0f, 50.0f } }) {
        SCOPED_TRACE(c.json);
        ProgressBar& bar = applied(c.json);
        DisplayObject* back = bar.getChildById(ProgressBarChild::background);
        EXPECT_FLOAT_EQ(back->width, c.wantWidth);
        EXPECT_FLOAT_EQ(back->height, c.wantHeight);
    }
}

// "anim" means two frames side by side, so the width becomes half of the image's 100. The other
// keys leave the width alone. 3000 rows of 2 are cut to 512 frames, which makes 256 rows, and a
// count of 0 becomes one frame.
TEST_F(ProgressBarDataTest, TheBackgroundSheetReadsTheTwoFrameKeyAndStaysWithinWhatASheetHolds)
{
    fakeFillImage("bar_back", 100.0f, 50.0f);
    struct Case {
        const char* json;
        float wantWidth;
        std::int32_t frames, rows, columns;
    };
    for (const Case& c : { Case { R"({"texture":"bar_back","anim":"1"})", 50.0f, 2, 1, 2 },
             Case { R"({"texture":"bar_back","texture_num_rows":"3000","texture_num_cols":"2"})", 100.0f, 512, 256, 2 },
             Case { R"({"texture":"bar_back","texture_num_frames":"0"})", 100.0f, 1, 1, 1 } }) {
        SCOPED_TRACE(c.json);
        ProgressBar& bar = applied(c.json);
        auto* back = dynamic_cast<Sprite*>(bar.getChildById(ProgressBarChild::background));
        ASSERT_NE(back, nullptr);
        EXPECT_FLOAT_EQ(back->width, c.wantWidth);
        EXPECT_EQ(back->frameCount, c.frames);
        EXPECT_EQ(back->frameRows, c.rows);
        EXPECT_EQ(back->frameColumns, c.columns);
    }
}

TEST_F(ProgressBarDataTest, FillInsetFractionsAreOfTheFillImageNotOfTheBar)
{
    fakeFillImage("bar_piece", 40.0f, 20.0f);
    ProgressBar& bar
        = applied(R"({"w":"100","h":"10","bar_t":"bar_piece","bar_sp":"2","9h_bar":"0.25","9v_bar":"0.5"})");
    // Left, top, right, bottom: a quarter of 40 across, half of 20 up.
    EXPECT_EQ(bar.segmentInsets, (std::array<float, 4> { 10.0f, 10.0f, 10.0f, 10.0f }));
}

TEST_F(ProgressBarDataTest, AnAutoSizedFillScalesItsImageToTheGivenWidth)
{
    fakeFillImage("bar_auto", 60.0f, 8.0f);
    ProgressBar& sized = applied(R"({"w":"120","bar_t":"bar_auto","bar_autoSz":"1"})");
    // The given width of 120 over the image's 60 doubles the image.
    EXPECT_FLOAT_EQ(sized.textureScale[0], 2.0f);
    EXPECT_FLOAT_EQ(sized.width, 120.0f);
    EXPECT_FLOAT_EQ(sized.getChildById(ProgressBarChild::background)->width, 120.0f);
    // With no width in the data, the image keeps its scale and the bar shrinks from 100 to the
    // image's 60.
    ProgressBar& natural = applied(R"({"bar_t":"bar_auto","bar_autoSz":"1"})");
    EXPECT_FLOAT_EQ(natural.textureScale[0], 1.0f);
    EXPECT_FLOAT_EQ(natural.width, 60.0f);
}

TEST_F(ProgressBarDataTest, PivotAndPositionAreAppliedAgainOnTheFinalSize)
{
    fakeFillImage("bar_pivot", 60.0f, 8.0f);
    ProgressBar& bar = applied(R"({"bar_t":"bar_pivot","bar_autoSz":"1","rx":"0.5","x":"7","y":"3"})");
    EXPECT_FLOAT_EQ(bar.width, 60.0f);
    // Half of the final width of 60. A pivot worked out before auto-sizing would have been half of
    // the original 100, so it has to be applied again once the size is known.
    EXPECT_FLOAT_EQ(bar.pivot.x, 30.0f);
    EXPECT_FLOAT_EQ(bar.x, 7.0f);
    EXPECT_FLOAT_EQ(bar.y, 3.0f);
}

} // namespace
