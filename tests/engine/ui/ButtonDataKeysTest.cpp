// The definition keys that the label button and the label toggle read alike: the background's
// aspect, nine-slice and texturing, the icon, the final pivot, position and alignment, and
// numbers that are not finite.
#include "engine/ui/ButtonDataKeys.h"

#include "FocusTestSupport.h"
#include "engine/display/Sprite.h"
#include "engine/resources/Data.h"
#include "engine/text/TextField.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/LabelToggle.h"
#include "engine/ui/UIDefinition.h"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs the same test bodies on the label button and the label toggle, so a key that one of them
// read differently would fail for that type alone.
template <typename Kind> class ButtonDataKeysTest : public FocusTest {
protected:
    void SetUp() override
    {
        FocusTest::SetUp();
        keyMappingHooks() = {};
    }
    void TearDown() override
    {
        // The document version is global state, and the icon test leaves it at 3, so it goes back
        // to 1 here before another test reads a definition.
        documentVersion() = 1;
        keyMappingHooks() = {};
        FocusTest::TearDown();
    }
    // Gives a new component under an emptied root. Deletion is deferred, so the pending deletions
    // are run before the next one is made. The root holds the result, and the pointer is good
    // until the next call.
    Kind* fresh()
    {
        root->destroyAllChildren();
        Object::runPendingDeletions();
        auto* made = new Kind();
        root->addChild(made);
        return made;
    }
};

// The label the icon is drawn below.
const TextField* labelOf(const LabelButton& button)
{
    return button.getLabel();
}
// The toggle counterpart of the overload above. The pair lets a typed test ask for the label
// without knowing which kind it holds.
const TextField* labelOf(const LabelToggle& toggle)
{
    return toggle.getOnLabel();
}

// Builds a definition with one child per pair, the key as the child's name and the value as its
// text, which is the shape applyData reads.
Data node(std::initializer_list<std::pair<const char*, std::string>> keys)
{
    Data data;
    for (const auto& [key, value] : keys)
        data.child(key).setText(value);
    return data;
}

using Kinds = testing::Types<LabelButton, LabelToggle>;
TYPED_TEST_SUITE(ButtonDataKeysTest, Kinds);

TYPED_TEST(ButtonDataKeysTest, TheBalanceKeyKeepsTheBackgroundImagesAspect)
{
    struct SizeCase {
        const char* name;
        std::vector<std::pair<const char*, std::string>> keys;
        float width, height;
    };
    // The image is 200 x 100. Covering takes the larger of the two ratios: for 100 x 80 these are
    // 0.5 and 0.8, so 0.8 gives 160 x 80. Containing takes the smaller, 0.5, and gives 100 x 50.
    // With one side given, the other follows from the aspect: height 25 is a ratio of 0.25, so the
    // width is 50.
    const std::vector<SizeCase> sizes = {
        { "width only, covering", { { "w", "100" }, { "wh_balance", "1" } }, 100.0f, 50.0f },
        { "both, covering", { { "w", "100" }, { "h", "80" }, { "wh_balance", "1" } }, 160.0f, 80.0f },
        { "both, Max covers", { { "w", "100" }, { "h", "80" }, { "wh_balance", "Max" } }, 160.0f, 80.0f },
        { "both, containing", { { "w", "100" }, { "h", "80" }, { "wh_balance", "inside" } }, 100.0f, 50.0f },
        { "height only", { { "h", "25" }, { "wh_balance", "inside" } }, 50.0f, 25.0f },
        { "zero does nothing", { { "w", "100" }, { "h", "100" }, { "wh_balance", "0" } }, 100.0f, 100.0f },
        { "absent", { { "w", "100" }, { "h", "100" } }, 100.0f, 100.0f },
    };
    this->fakeImage("img_200x100", 200.0f, 100.0f);
    for (const SizeCase& c : sizes) {
        TypeParam* made = this->fresh();
        Data data;
        data.child("texture").setText("img_200x100");
        for (const auto& [key, value] : c.keys)
            data.child(key).setText(value);
        made->applyData(&data);
        EXPECT_FLOAT_EQ(made->getBackground()->width, c.width) << c.name;
        EXPECT_FLOAT_EQ(made->getBackground()->height, c.height) << c.name;
        // The component copies the size after the balance has been applied. In the covering case
        // with both sides it is 160 wide, not the 100 that "w" asked for.
        EXPECT_FLOAT_EQ(made->width, c.width) << c.name << ": the button takes the background's size";
    }
}

TYPED_TEST(ButtonDataKeysTest, PivotPositionAndAlignmentApplyAgainWithTheFinalSize)
{
    struct PlaceCase {
        const char* name;
        std::vector<std::pair<const char*, std::string>> keys;
        float pivotX, pivotY, centreX, centreY;
    };
    // In a 300 x 200 parent holding a 50 x 50 sibling "mark" at its bottom-left corner; the
    // button is 120 x 40 unless a case sizes it otherwise.
    this->fakeImage("img_200x100", 200.0f, 100.0f);
    // A pivot value up to 1 is a fraction of the size, a larger one is in points: "1" for ry means
    // the full 40, while "2" for rx means 2 points. The centre is position - pivot + half the
    // size, so with x at 0 the points case gives 0 - 2 + 60 = 58 and 0 - 3 + 20 = 17.
    const std::vector<PlaceCase> places = {
        { "fractions of the final size", { { "rx", "0.5" }, { "ry", "1" } }, 60.0f, 40.0f, 0.0f, -20.0f },
        { "points", { { "rx", "2" }, { "ry", "3" } }, 2.0f, 3.0f, 58.0f, 17.0f },
        // The base keys see the whole 200 x 100 image; the background shows one of its two
        // frames, 100 x 100.
        { "fractions of the final size, not the image's",
            { { "texture", "img_200x100" }, { "anim", "1" }, { "rx", "0.5" }, { "ry", "0.25" } }, 50.0f, 25.0f, 0.0f,
            25.0f },
        { "centred in the parent, offset by x", { { "ori", "4" }, { "x", "5" } }, 0.0f, 0.0f, 155.0f, 100.0f },
        { "centred on the sibling", { { "ori", "4" }, { "ref", "mark" } }, 0.0f, 0.0f, 25.0f, 25.0f },
        { "a missing sibling means the parent", { { "ori", "4" }, { "ref", "none" } }, 0.0f, 0.0f, 150.0f, 100.0f },
    };
    for (const PlaceCase& c : places) {
        // The whole parent is rebuilt for each case, so a "mark" from the previous case can't be
        // found as the sibling.
        this->root->destroyAllChildren();
        Object::runPendingDeletions();
        auto* parent = new Sprite();
        parent->setWidth(300.0f);
        parent->setHeight(200.0f);
        this->root->addChild(parent);
        auto* mark = new Sprite();
        mark->setName("mark");
        mark->setWidth(50.0f);
        mark->setHeight(50.0f);
        // The sibling has to be in the parent before applyData runs, because "ref" is looked up by
        // name at that moment.
        parent->addChild(mark);
        auto* made = new TypeParam();
        // Starts away from the origin on purpose. The cases without "x" and "y" expect a position
        // worked out from 0, so a leftover 70 or 80 would show in the centre.
        made->setPosition(70.0f, 80.0f, 0.0f);
        parent->addChild(made);
        Data data;
        for (const auto& [key, value] : c.keys)
            data.child(key).setText(value);
        // The textured case gets its size from one 100 x 100 frame. Giving it "w" and "h" as well
        // would hide whether the pivot used the frame or the whole image.
        if (data.findChild("texture") == nullptr) {
            data.child("w").setText("120");
            data.child("h").setText("40");
        }
        made->applyData(&data);
        EXPECT_FLOAT_EQ(made->pivot.x, c.pivotX) << c.name;
        EXPECT_FLOAT_EQ(made->pivot.y, c.pivotY) << c.name;
        // Taking the pivot out of the position makes the check independent of where the pivot
        // lies. It holds as written because the component is at scale 1.
        EXPECT_FLOAT_EQ(made->x - made->pivot.x + made->width / 2.0f, c.centreX) << c.name;
        EXPECT_FLOAT_EQ(made->y - made->pivot.y + made->height / 2.0f, c.centreY) << c.name;
    }
}

TYPED_TEST(ButtonDataKeysTest, TheLookKeysGoToTheBackgroundNotTheComponent)
{
    // The nine-slice keys reach the background; the component's own sprite stays a plain
    // textured quad even when "color" gives all three channels.
    struct LookCase {
        const char* name;
        std::vector<std::pair<const char*, std::string>> keys;
        bool sliced;
        bool backgroundSolid;
    };
    // The first two cases differ just in the insets, so those alone must turn slicing on. The
    // third has no image, and there the colour has to fill the background itself.
    const std::vector<LookCase> looks = {
        { "nine-slice", { { "texture", "img_200x100" }, { "9h", "8" }, { "9v", "6" } }, true, false },
        { "no insets", { { "texture", "img_200x100" } }, false, false },
        { "a colour box", { { "w", "50" }, { "h", "20" }, { "color", "10,20,30" } }, false, true },
    };
    this->fakeImage("img_200x100", 200.0f, 100.0f);
    for (const LookCase& c : looks) {
        TypeParam* made = this->fresh();
        Data data;
        for (const auto& [key, value] : c.keys)
            data.child(key).setText(value);
        made->applyData(&data);
        EXPECT_EQ(made->getBackground()->isSliced(), c.sliced) << c.name;
        EXPECT_EQ(made->getBackground()->solidColor, c.backgroundSolid) << c.name;
        EXPECT_FALSE(made->solidColor) << c.name << ": the component itself draws nothing of its own";
    }
}

TYPED_TEST(ButtonDataKeysTest, NumbersThatAreNotFiniteKeepTheirValues)
{
    this->fakeImage("img_200x100", 200.0f, 100.0f);
    // Each inner list is one definition. The texts parse as real NaN and infinity values, so they
    // get past a plain number parser and must be stopped before they are stored.
    const std::vector<std::pair<const char*, std::string>> keys[] = {
        { { "texture", "img_200x100" }, { "texture_num_rows", "nan" }, { "texture_num_cols", "inf" },
            { "texture_frame_width", "-nan" } },
        { { "a", "nan" } },
        { { "a", "nanbg" } },
        { { "hotkey", "r,t,inf,nan" } },
        { { "sx", "nan" } },
    };
    for (const auto& keyList : keys) {
        TypeParam* made = this->fresh();
        Data data;
        for (const auto& [key, value] : keyList)
            data.child(key).setText(value);
        made->applyData(&data);
        const std::string name = keyList.front().first + std::string("=") + keyList.back().second;
        // Both alphas are checked for each definition, so a bad value can't slip into the
        // background while the component stays finite.
        EXPECT_TRUE(std::isfinite(made->alpha) && std::isfinite(made->getBackground()->alpha)) << name;
        EXPECT_TRUE(std::isfinite(made->scaleX) && std::isfinite(made->scaleY)) << name;
        EXPECT_TRUE(std::isfinite(made->keyHintOffsetX) && std::isfinite(made->keyHintOffsetY)) << name;
        // Converting NaN or infinity to an integer is undefined in C++, so the row and column
        // counts have to be rejected before any conversion. At least one frame must remain.
        EXPECT_GE(made->getBackground()->frameCount, 1) << name;
        EXPECT_TRUE(std::isfinite(made->getBackground()->width)) << name;
    }
}

TYPED_TEST(ButtonDataKeysTest, IconKeysPlaceAnIconBelowTheLabelAndLaterVersionsFitIt)
{
    struct Case {
        // Version 2 takes "icon_sc" as the scale itself. Version 3 takes it as a share of the
        // fitted size: 0.5 * 50 / 64 = 0.390625, with 50 the button's height and 64 the icon's
        // width.
        std::int32_t version;
        float scale;
    } const cases[] = { { 2, 0.5f }, { 3, 0.5f * 50.0f / 64.0f } };
    this->fakeImage("icon_64x32", 64.0f, 32.0f);
    for (const Case& c : cases) {
        // Set before applyData, which picks the meaning of the icon scale from it.
        documentVersion() = c.version;
        TypeParam* made = this->fresh();
        Data data = node({ { "w", "100" }, { "h", "50" }, { "icon_t", "icon_64x32" }, { "icon_sc", "0.5" },
            { "icon_x", "4" }, { "icon_y", "-2" } });
        made->applyData(&data);
        const DisplayObject* icon = made->getIcon();
        ASSERT_NE(icon, nullptr) << c.version;
        // Children are drawn in index order, so a lower index puts the icon beneath the text.
        EXPECT_LT(made->getChildIndex(icon), made->getChildIndex(labelOf(*made))) << c.version;
        EXPECT_FLOAT_EQ(made->iconOffsetX, 4.0f);
        EXPECT_FLOAT_EQ(made->iconOffsetY, -2.0f);
        EXPECT_NEAR(icon->scaleX, c.scale, 1e-5f) << c.version;
    }
    Data empty = node({ { "icon_t", "" } });
    TypeParam* made = this->fresh();
    made->applyData(&empty);
    EXPECT_EQ(made->getIcon(), nullptr);
}

} // namespace
