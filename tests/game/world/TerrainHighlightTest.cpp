/*
 * Checks the marks a terrain puts over its blocks: the highlight box with its six squares, the
 * callouts and the area outlines. The highlight is driven directly or through the terrain, which
 * also records the id and cell of what it highlights; the tests then read which squares are
 * visible and where they stand. Callouts and outlines are examined as display objects, by name, by
 * position and by the boxes an outline consists of. A new floor terrain is made for each test, and
 * the expected positions rest on cells 50 units wide.
 */
#include "engine/core/AnimatorObject.h"
#include "engine/display/Box.h"
#include "engine/display/Fill.h"
#include "game/world/BlockHighlight.h"
#include "game/world/CalloutHooks.h"
#include "tests/game/world/WorldTestHarness.h"

#include <cmath>

namespace {

constexpr std::int32_t rock = 42;

// The faces whose squares show.
std::vector<std::int32_t> shownFaces(const BlockHighlight& highlight)
{
    std::vector<std::int32_t> faces;
    // A square counts as shown once its alpha is above zero. The faces come out in the order
    // squares holds them, and the tests compare them with ascending lists.
    for (const auto& [face, square] : highlight.squares) {
        if (square->alpha > 0.0f) {
            faces.push_back(face);
        }
    }
    return faces;
}

// The bars of an outline: each one's lowest corner and size.
struct Bar {
    std::array<float, 3> at;
    std::array<float, 3> size;
};

// Walks the direct children by index until there is none left and skips those that are not a Box.
// Boxes nested deeper are not found.
std::vector<Bar> barsOf(DisplayObject& outline)
{
    std::vector<Bar> bars;
    for (int i = 0; DisplayObject* child = outline.getChildAt(i); ++i) {
        auto* box = dynamic_cast<Box*>(child);
        if (box != nullptr) {
            bars.push_back({ { box->x, box->y, box->z }, { box->width, box->height, box->extentDepth } });
        }
    }
    return bars;
}

} // namespace

class TerrainHighlightTest : public WorldTest {
public:
    void SetUp() override
    {
        WorldTest::SetUp();
        // As at start-up: a finished fade removes its target from its parent.
        installDisplayTweenHooks();
        terrain = floorTerrain(8, 6, 8);
    }
    void TearDown() override
    {
        // The terrain goes first, while the world the base class has set up still exists.
        terrain.reset();
        WorldTest::TearDown();
    }
    // The pointer is not checked, so this may only be used between SetUp and TearDown.
    BlockHighlight& highlight() { return *terrain->getHighlight(); }
    std::unique_ptr<RecordingTerrain> terrain;
};

TEST_F(TerrainHighlightTest, ShowingPicksTheSquaresAndTheColourAndBadFacesDoNothing)
{
    BlockHighlight& box = highlight();
    struct Case {
        std::int32_t face;
        std::int32_t colour;
        bool hideOthers;
        std::vector<std::int32_t> shown;
        // The colour argument is a code, not an RGB value: 0 and 3 give white, 1 and 2 give red.
        // An rgb of -1 skips the colour check.
        std::int32_t rgb;
    };
    // Each case starts from every square shown white.
    const Case cases[] = {
        { 3, 0, true, { 3 }, BlockHighlight::white },
        { 3, 2, false, { 0, 1, 2, 3, 4, 5 }, BlockHighlight::red },
        { -1, 1, true, { 0, 1, 2, 3, 4, 5 }, BlockHighlight::red },
        { 0, 3, true, { 0 }, BlockHighlight::white },
        { 6, 2, true, { 0, 1, 2, 3, 4, 5 }, -1 }, // no such square: nothing at all
        { -2, 2, true, { 0, 1, 2, 3, 4, 5 }, -1 }, // below -1: nothing at all
    };
    for (const Case& c : cases) {
        box.showCell(BlockHighlight::allFaces, 0, true);
        box.showCell(c.face, c.colour, c.hideOthers);
        EXPECT_EQ(shownFaces(box), c.shown) << c.face << " " << c.colour;
        if (c.rgb >= 0) {
            // Face -1 addresses all squares at once, so square 0 is read as a sample of them.
            const Fill& square = *box.getSquare(c.face >= 0 ? c.face : 0);
            EXPECT_EQ(square.getColor(), c.rgb) << c.face << " " << c.colour;
        }
    }
    box.hideFaces(BlockHighlight::allFaces);
    EXPECT_TRUE(shownFaces(box).empty());
}

TEST_F(TerrainHighlightTest, InwardSquaresMoveTwoUnitsTowardTheCentreAndShrinkByFour)
{
    BlockHighlight& box = highlight();
    box.showBox(-1, 0, true, 2.0f, 1.0f, 3.0f);
    struct Placed {
        std::array<float, 3> at;
        float width, height;
    };
    // Copies the numbers out of the squares, so the outward list keeps its values after setInward
    // has moved them.
    auto placed = [&box] {
        std::vector<Placed> out;
        for (const auto& [face, square] : box.squares) {
            out.push_back({ { square->x, square->y, square->z }, square->width, square->height });
        }
        return out;
    };
    const std::vector<Placed> outward = placed();
    // Outward: the top lies 1 above a 50-high box and spans 100 x 150.
    EXPECT_EQ(outward[0].at, (std::array<float, 3> { 50.0f, 51.0f, 75.0f }));
    EXPECT_EQ(outward[0].width, 100.0f);
    EXPECT_EQ(outward[0].height, 150.0f);
    // Face 3 looks toward plus x: it lies 1 beyond the width of 100, at half the height of 50 and
    // half the depth of 150.
    EXPECT_EQ(outward[3].at, (std::array<float, 3> { 101.0f, 25.0f, 75.0f }));
    box.setInward();
    const std::vector<Placed> inward = placed();
    const std::array<float, 3> centre { 50.0f, 25.0f, 75.0f };
    for (std::size_t face = 0; face < outward.size(); ++face) {
        // Adds up how much nearer the square came on the three axes. It may move only along its
        // own normal, so the other two add 0; for the top the distance goes from 51 - 25 = 26 to
        // 24, which gives 2.
        float moved = 0.0f;
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const float before = std::fabs(outward[face].at[axis] - centre[axis]);
            const float after = std::fabs(inward[face].at[axis] - centre[axis]);
            moved += before - after;
        }
        EXPECT_EQ(moved, 2.0f) << face;
        EXPECT_EQ(outward[face].width - inward[face].width, 4.0f) << face;
        EXPECT_EQ(outward[face].height - inward[face].height, 4.0f) << face;
    }
    box.setOutward();
    // Going back outward has to restore the first position exactly, not add a further offset.
    EXPECT_EQ(placed()[0].at, outward[0].at);
}

TEST_F(TerrainHighlightTest, TheTerrainRecordsWhatItHighlightsAndClearsItOnce)
{
    Block* block = terrain->blockAt(3, 0, 4);
    ASSERT_NE(block, nullptr);
    terrain->highlightBlock(block, -1, 2, true);
    EXPECT_EQ(terrain->highlightedBlockId, block->id);
    EXPECT_EQ(terrain->highlightedCell, (std::array<float, 3> { 3.0f, 0.0f, 4.0f }));
    EXPECT_EQ(highlight().alpha, 0.75f);
    // The highlight stands at the low corner of the cell: 3 * 50 = 150 on x and 4 * 50 = 200 on z.
    EXPECT_EQ(highlight().x, 150.0f);
    EXPECT_EQ(highlight().z, 200.0f);
    EXPECT_TRUE(highlight().isInward());
    terrain->highlightCell(4, 0, false, 2.0f, 1.0f, 2.0f, 1, 1, 1);
    // A highlighted cell need not hold a block, so the id falls back to -1 and only the cell is
    // recorded.
    EXPECT_EQ(terrain->highlightedBlockId, -1);
    EXPECT_EQ(terrain->highlightedCell, (std::array<float, 3> { 1.0f, 1.0f, 1.0f }));
    EXPECT_EQ(shownFaces(highlight()), std::vector<std::int32_t> { 4 });
    EXPECT_EQ(highlight().sizeX, 2.0f);
    terrain->clearHighlight();
    EXPECT_EQ(highlight().alpha, 0.0f);
    EXPECT_EQ(terrain->highlightedCell, (std::array<float, 3> { -1.0f, -1.0f, -1.0f }));
    EXPECT_TRUE(shownFaces(highlight()).empty());
    // A second clear finds the highlight hidden and leaves everything as it is.
    terrain->highlightedBlockId = 77;
    // The 77 is planted as a marker: a clear that did its work again would overwrite it with -1.
    terrain->clearHighlight();
    EXPECT_EQ(terrain->highlightedBlockId, 77);
    // A null block clears.
    terrain->highlightBlock(block, -1, 0, false);
    terrain->highlightBlock(nullptr, -1, 0, false);
    EXPECT_EQ(terrain->highlightedBlockId, -1);
}

TEST_F(TerrainHighlightTest, ACalloutOfANameFadesTheEarlierOneWhichLosesTheNameAtOnce)
{
    std::vector<std::string> labels;
    // The hook records the text and returns null, so the callouts below also have to be made when
    // no label object comes back.
    calloutHooks().showPointLabel = [&labels](const std::string&, const std::string& text, float, float, float) {
        labels.push_back(text);
        return nullptr;
    };
    // An empty text falls back to the label of the type, Move for 1 and Attack for 3, while a
    // given text such as Go is used as it is.
    DisplayObject* first = terrain->showCallout(1, "order", "", "", 100.0f, 50.0f, 100.0f);
    DisplayObject* second = terrain->showCallout(1, "order", "Go", "", 100.0f, 50.0f, 100.0f);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    // No frame has run yet, so the earlier callout still exists and can be asked. Its name is
    // already empty, which lets a search by name find only the new one.
    EXPECT_EQ(first->getName(), "");
    EXPECT_EQ(second->getName(), "order");
    DisplayObject* third = terrain->showCallout(3, "order", "", "", 100.0f, 50.0f, 100.0f);
    EXPECT_EQ(second->getName(), "");
    EXPECT_EQ(third->getName(), "order");
    EXPECT_EQ(labels, (std::vector<std::string> { "Move", "Go", "Attack" }));
    // Type 5 has a label on a point but none on a unit: with an empty label the unit callout
    // shows nothing.
    FakeCharacter unit(4);
    bool unitLabel = false;
    calloutHooks().showUnitLabel = [&unitLabel](std::int32_t, ITerrainCharacter*, const std::string&,
                                       const std::string&) -> DisplayObject* {
        unitLabel = true;
        return nullptr;
    };
    EXPECT_EQ(terrain->showUnitCallout(5, &unit, "unit", "", ""), nullptr);
    EXPECT_FALSE(unitLabel);
    terrain->showUnitCallout(1, &unit, "unit", "", "");
    EXPECT_TRUE(unitLabel);
    // A face callout stands 25 from the cell's centre toward the face.
    DisplayObject* onFace = terrain->showFaceCallout(4, 2, 0, 2, FaceIndex::plusX, "face", "", "");
    // Cell 2, 0, 2 has its centre at 125, 25, 125, and 25 toward plus x gives 150; the other two
    // axes stay at the centre.
    EXPECT_EQ(onFace->x, 150.0f);
    EXPECT_EQ(onFace->y, 25.0f);
    EXPECT_EQ(onFace->z, 125.0f);
    // The marks vanish after their animations, and are removed.
    for (int frame = 0; frame < 200; ++frame) {
        // One round stands for a frame: the animators advance, the finished ones are cleaned up,
        // and then queued deletions are carried out. The marks leave the terrain only because
        // SetUp installed the tween hooks.
        AnimatorObject::updateClockedAnimators();
        AnimatorObject::cleanupAllAnimators();
        Object::runPendingDeletions();
    }
    EXPECT_EQ(terrain->getChildByName("order"), nullptr);
    EXPECT_EQ(terrain->getChildByName("face"), nullptr);
}

TEST_F(TerrainHighlightTest, AnOutlineAcrossAStepHasAVerticalBarAtTheStep)
{
    // A raised half: columns x >= 4 are two blocks high.
    terrain->neverFall = true;
    for (std::int32_t x = 4; x < 8; ++x) {
        for (std::int32_t z = 0; z < 8; ++z) {
            ASSERT_NE(terrain->createBlockAt(rock, x, 1, z, 0, -1), nullptr);
        }
    }
    // With cells of 50, 60 falls into cell 1, 340 into cell 6 and 290 into cell 5, so both edges
    // that run along x cross the step at 200.
    DisplayObject* outline = terrain->showAreaOutline(60.0f, 60.0f, 340.0f, 290.0f);
    ASSERT_NE(outline, nullptr);
    const std::vector<Bar> bars = barsOf(*outline);
    // Snapped out to cells 1..6 on x and 1..5 on z.
    float lowest = 1.0e9f;
    float highest = -1.0e9f;
    int stepBars = 0;
    for (const Bar& bar : bars) {
        lowest = std::min(lowest, bar.at[0]);
        highest = std::max(highest, bar.at[0] + bar.size[0]);
        // A vertical bar at the step (x = 200) joining 50 and 100.
        if (bar.size[1] == 50.0f && std::fabs(bar.at[0] + 2.0f - 200.0f) < 0.01f && bar.at[1] == 50.0f) {
            // Bars are 4 thick, so the low corner plus 2 is the middle of the bar. This one starts
            // on the lower floor's top at 50 and rises 50 to the raised top at 100.
            ++stepBars;
        }
    }
    // The outline's first edge runs at x = 50, and half a bar's thickness before it is 48.
    EXPECT_NEAR(lowest, 48.0f, 0.01f);
    // The last column ends 0.01 short of 350; the vertical bars there reach 2 beyond.
    EXPECT_NEAR(highest, 352.0f - 0.01f, 0.01f);
    EXPECT_EQ(stepBars, 2) << "one on each edge that crosses the step";
    // A flat outline has no vertical bar.
    DisplayObject* flat = terrain->showAreaOutline(0.0f, 0.0f, 150.0f, 150.0f);
    for (const Bar& bar : barsOf(*flat)) {
        // The floor's top is at 50, so a lying bar reaches from 48 to 52.
        EXPECT_EQ(bar.size[1], 4.0f);
        EXPECT_EQ(bar.at[1], 48.0f);
    }
    // A bound that is not a number cannot be snapped to a cell, so no outline is made.
    EXPECT_EQ(terrain->showAreaOutline(std::nanf(""), 0.0f, 10.0f, 10.0f), nullptr);
}
