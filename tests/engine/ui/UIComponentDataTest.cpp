/*
 * Checks how a UIComponent takes its properties from a tree of key-value text nodes. A test gives
 * a component known values, builds the Data, passes it to applyData() and compares the resulting
 * fields. The component's earlier state is part of the input, because absent keys, unusable
 * numbers and size balancing fall back on it or are measured against it. Table-driven tests make a
 * fresh component for every row, so one row's values cannot carry over into the next. Aspect
 * fitting is tested by a direct call first and then through the key that selects it.
 */
#include "UIFixture.h"
#include "engine/resources/Data.h"
#include "engine/ui/UIComponent.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using UIComponentDataTest = UIFixture;

// A node with the key-value pairs as text children.
Data node(std::initializer_list<std::pair<const char*, std::string>> keys)
{
    Data data;
    // Asking for a child by key creates it when it is absent, so callers can go on adding optional
    // keys to the returned node.
    for (const auto& [key, value] : keys)
        data.child(key).setText(value);
    return data;
}

TEST_F(UIComponentDataTest, ScaleYFollowsScaleXWhenItIsAbsent)
{
    struct Case {
        const char* sx;
        const char* sy;
        float expectX, expectY;
    };
    // A null text means the key is left out. The component starts at 1.5 by 0.25, so the last row
    // shows that without "sy" the vertical scale copies the horizontal one, giving 1.5, instead of
    // keeping its own 0.25.
    const Case cases[] = { { "2", nullptr, 2.0f, 2.0f }, { "2", "3", 2.0f, 3.0f }, { nullptr, "3", 1.5f, 3.0f },
        { nullptr, nullptr, 1.5f, 1.5f } };
    for (const Case& c : cases) {
        UIComponent component;
        component.setScale(1.5f, 0.25f, 1.0f);
        Data data;
        if (c.sx != nullptr)
            data.child("sx").setText(c.sx);
        if (c.sy != nullptr)
            data.child("sy").setText(c.sy);
        component.applyData(&data);
        EXPECT_FLOAT_EQ(component.scaleX, c.expectX) << (c.sx ? c.sx : "-") << (c.sy ? c.sy : "-");
        EXPECT_FLOAT_EQ(component.scaleY, c.expectY) << (c.sx ? c.sx : "-") << (c.sy ? c.sy : "-");
    }
}

TEST_F(UIComponentDataTest, ScaleYTakesTheScaleXTransitionOfItsOwn)
{
    UIComponent component;
    Data data = node({ { "sx", "1{0" } });
    component.applyData(&data);
    // One "sx" text holding a transition yields two entries, the horizontal scale first. Each
    // points at its own field of the component, so both scales are animated.
    ASSERT_EQ(component.transitions.size(), 2u);
    EXPECT_EQ(component.transitions[0].field, &component.scaleX);
    EXPECT_EQ(component.transitions[1].field, &component.scaleY);
}

TEST_F(UIComponentDataTest, AColourWithoutAnImageMakesAPlainRectangle)
{
    fakeImage("ui_test_box", 64.0f, 32.0f);
    struct Case {
        const char* texture;
        const char* color;
        std::int32_t rgb;
        bool solid;
    };
    // Blanks after the commas are accepted. A missing third part reads as 255, so "16,32" gives
    // 0x1020FF, but such a colour does not make a plain rectangle. Parts outside 0 to 255 keep
    // their low eight bits: 256 becomes 0, 257 becomes 1 and -1 becomes 255. With a texture the
    // colour is stored and the component is not solid.
    const Case cases[] = {
        { nullptr, "255, 0, 0", 0xFF0000, true },
        { "ui_test_box", "255,0,0", 0xFF0000, false },
        { nullptr, "16,32", 0x1020FF, false },
        { nullptr, "256,257,-1", 0x0001FF, true },
    };
    for (const Case& c : cases) {
        UIComponent component;
        Data data = node({ { "color", c.color } });
        if (c.texture != nullptr)
            data.child("texture").setText(c.texture);
        component.applyData(&data);
        EXPECT_EQ(component.getColor(), c.rgb) << c.color;
        EXPECT_EQ(component.solidColor, c.solid) << c.color;
    }
}

TEST_F(UIComponentDataTest, PivotsAreFractionsFromZeroToOneAndPointsOtherwise)
{
    UIComponent component;
    // A pivot of 0.5 is a fraction of the width, 0.5 x 200 = 100. The value 2 lies outside zero to
    // one, so it is taken as 2 points and not as twice the height.
    Data data = node({ { "w", "200" }, { "h", "100" }, { "rx", "0.5" }, { "ry", "2" } });
    component.applyData(&data);
    EXPECT_FLOAT_EQ(component.pivot.x, 100.0f);
    EXPECT_FLOAT_EQ(component.pivot.y, 2.0f);
}

TEST_F(UIComponentDataTest, TheBaseTypeTakesTheUsableSizeOnlyWhenUnsized)
{
    // The inset of 0.1 takes a tenth off the width, 480 - 48 = 432, and the height stays at 320.
    screen(480.0f, 320.0f, 0.1f, 0.0f, 0.0f, 0.0f);
    struct Case {
        const char* type;
        const char* w;
        float expectW, expectH;
    };
    // The type name is matched with its case, so "Base" gets no size. A width given alone already
    // counts as sized: the height then stays 0 and is not filled from the screen.
    const Case cases[]
        = { { "base", nullptr, 432.0f, 320.0f }, { "Base", nullptr, 0.0f, 0.0f }, { "base", "50", 50.0f, 0.0f } };
    for (const Case& c : cases) {
        UIComponent component;
        Data data = node({ { "type", c.type } });
        if (c.w != nullptr)
            data.child("w").setText(c.w);
        component.applyData(&data);
        EXPECT_FLOAT_EQ(component.width, c.expectW) << c.type;
        EXPECT_FLOAT_EQ(component.height, c.expectH) << c.type;
    }
}

TEST_F(UIComponentDataTest, TheSpriteTypeDisablesTheComponent)
{
    UIComponent component;
    Data data = node({ { "type", "sprite" } });
    component.applyData(&data);
    EXPECT_FALSE(component.isEnabled());
}

TEST_F(UIComponentDataTest, ANumberThatIsNotFiniteLeavesItsPropertyUnchanged)
{
    // Four hundred digits exceed the range of a float and of a double, so the number reads as
    // infinite.
    const std::string huge(400, '9');
    UIComponent component;
    // These starting values differ from zero, so a property that was kept can be told from one
    // that was reset.
    component.setPosition(5.0f, 6.0f, 0.0f);
    component.setSize(7.0f, 8.0f);
    component.setAlpha(0.5f);
    // The unusable number is tried in several forms: plain, negative, with a decimal part and as
    // part of a transition text.
    Data data = node({ { "x", huge }, { "y", "-" + huge }, { "w", huge + ".0" }, { "h", "1{" + huge }, { "a", huge },
        { "r", huge }, { "otype", huge }, { "rx", huge } });
    component.applyData(&data);
    EXPECT_FLOAT_EQ(component.x, 5.0f);
    EXPECT_FLOAT_EQ(component.y, 6.0f);
    EXPECT_FLOAT_EQ(component.width, 7.0f);
    EXPECT_FLOAT_EQ(component.height, 8.0f);
    EXPECT_FLOAT_EQ(component.alpha, 0.5f);
    EXPECT_FLOAT_EQ(component.rotationZ, 0.0f);
    EXPECT_EQ(component.getObjectType(), 0);
    EXPECT_FLOAT_EQ(component.pivot.x, 0.0f);
}

TEST_F(UIComponentDataTest, OtherTextsReadZero)
{
    UIComponent component;
    component.setPosition(5.0f, 6.0f, 0.0f);
    // Unlike a number that is too large, a text that is no number does overwrite the property, so
    // x goes from 5 to 0. A fraction for the integer "otype" is cut off, not rounded: 3.9 gives 3.
    Data data = node({ { "x", "left" }, { "otype", "3.9" } });
    component.applyData(&data);
    EXPECT_FLOAT_EQ(component.x, 0.0f);
    EXPECT_EQ(component.getObjectType(), 3);
}

TEST_F(UIComponentDataTest, TextureKeysSetTheImageAndItsFrameGrid)
{
    fakeImage("ui_test_sheet", 128.0f, 64.0f);
    UIComponent component;
    Data data = node({ { "texture", "ui_test_sheet" }, { "texture_frame_width", "32" },
        { "texture_frame_height", "32" }, { "texture_num_rows", "2" }, { "texture_num_cols", "4" } });
    component.applyData(&data);
    // The component takes the size of one frame, 32, and not the sheet's 128. The grid of 2 rows
    // by 4 columns gives 8 frames.
    EXPECT_FLOAT_EQ(component.width, 32.0f);
    EXPECT_EQ(component.frameCount, 8);
    EXPECT_EQ(component.frameRows, 2);
    EXPECT_EQ(component.frameColumns, 4);
}

TEST_F(UIComponentDataTest, FrameGridsOfOutsideDataStayWithinWhatASheetHolds)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, std::string>> keys;
        std::int32_t frames, rows, columns;
    };
    // Rows are limited to 256, so 100000 rows by 3 columns give 256 x 3 = 768 frames. Zero,
    // negative and non-numeric counts become 1, so "nan" rows by 2 columns give 2 frames.
    const std::vector<Case> cases = {
        { "rows beyond a sheet", { { "texture_num_rows", "100000" }, { "texture_num_cols", "3" } }, 768, 256, 3 },
        { "no frames", { { "texture_num_frames", "0" } }, 1, 1, 1 },
        { "fewer than none", { { "texture_num_frames", "-5" } }, 1, 1, 1 },
        { "rows not a number", { { "texture_num_rows", "nan" }, { "texture_num_cols", "2" } }, 2, 1, 2 },
        // Only a background reads the two-frame key.
        { "the two-frame key", { { "anim", "1" } }, 1, 1, 1 },
    };
    fakeImage("ui_test_sheet", 128.0f, 64.0f);
    for (const Case& c : cases) {
        UIComponent component;
        Data data;
        data.child("texture").setText("ui_test_sheet");
        for (const auto& [key, value] : c.keys)
            data.child(key).setText(value);
        component.applyData(&data);
        EXPECT_EQ(component.frameCount, c.frames) << c.what;
        // The last index has to follow the corrected count, or playback could run past the frames
        // that exist.
        EXPECT_EQ(component.lastFrameIndex, c.frames - 1) << c.what;
        EXPECT_EQ(component.frameRows, c.rows) << c.what;
        EXPECT_EQ(component.frameColumns, c.columns) << c.what;
    }
}

TEST_F(UIComponentDataTest, NineSliceAppliesOnlyWhenAnInsetIsNotZero)
{
    fakeImage("ui_test_frame", 200.0f, 100.0f);
    UIComponent plainComponent;
    // Both inset keys are present but zero, which must not turn slicing on. In the second
    // component a single inset that is not zero is enough.
    Data plain = node({ { "texture", "ui_test_frame" }, { "9h", "0" }, { "9v", "0" } });
    plainComponent.applyData(&plain);
    EXPECT_FALSE(plainComponent.isSliced());
    UIComponent slicedComponent;
    Data sliced = node({ { "texture", "ui_test_frame" }, { "9h", "0.25" } });
    slicedComponent.applyData(&sliced);
    EXPECT_TRUE(slicedComponent.isSliced());
}

TEST_F(UIComponentDataTest, AspectFitting)
{
    // One table row: the size set on the component, whether to cover or contain, the size expected
    // afterwards and the expected return value, which tells whether the fitting changed anything.
    struct Case {
        const char* what;
        float w, h; // the size after "w" and "h"
        bool cover;
        float expectW, expectH;
        bool changed;
    };
    // The size before was 100 x 50.
    const Case cases[] = {
        { "width only", 200.0f, 0.0f, false, 200.0f, 100.0f, true },
        { "width unchanged", 100.0f, 0.0f, false, 100.0f, 0.0f, false },
        { "contain a wide box", 400.0f, 100.0f, false, 200.0f, 100.0f, true },
        { "cover a wide box", 400.0f, 100.0f, true, 400.0f, 200.0f, true },
        { "contain a tall box", 150.0f, 400.0f, false, 150.0f, 75.0f, true },
        { "cover a tall box", 150.0f, 400.0f, true, 800.0f, 400.0f, true },
        { "only width changed", 300.0f, 50.0f, false, 300.0f, 150.0f, true },
        { "only height changed", 100.0f, 25.0f, false, 50.0f, 25.0f, true },
        { "nothing changed", 100.0f, 50.0f, false, 100.0f, 50.0f, false },
        { "height only", 0.0f, 100.0f, false, 200.0f, 100.0f, true },
        { "nothing at all", 0.0f, 0.0f, true, 0.0f, 0.0f, false },
    };
    for (const Case& c : cases) {
        UIComponent component;
        component.setSize(c.w, c.h);
        // The old size gives the shape to keep, here 2 to 1. When both sides changed, contain
        // takes the smaller scale and cover the larger: 400 x 100 has scales 4 and 2, so contain
        // gives 200 x 100 and cover 400 x 200. When one side changed, the other is derived from
        // it, so 300 x 50 becomes 300 x 150.
        EXPECT_EQ(component.fitSizeToAspect(c.cover, 100.0f, 50.0f), c.changed) << c.what;
        EXPECT_FLOAT_EQ(component.width, c.expectW) << c.what;
        EXPECT_FLOAT_EQ(component.height, c.expectH) << c.what;
    }
    UIComponent unsized;
    unsized.setSize(30.0f, 0.0f);
    // An old size of zero has no proportions to keep. The missing side then equals the given one,
    // so a width of 30 gives a height of 30 and no division by zero shows in the result.
    EXPECT_TRUE(unsized.fitSizeToAspect(false, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(unsized.height, 30.0f);
}

TEST_F(UIComponentDataTest, WhBalanceTextsChooseCoverOrContain)
{
    struct Case {
        const char* balance;
        float expectH;
    };
    // 100 x 50 before; "w" 400 and "h" 100 after.
    const Case cases[] = { { "", 100.0f }, { "0", 100.0f }, { "1", 200.0f }, { "MaxSide", 200.0f }, { "fit", 100.0f } };
    for (const Case& c : cases) {
        UIComponent component;
        // This size has to be set before applyData(), because it is the shape the balancing
        // measures the new "w" and "h" against.
        component.setSize(100.0f, 50.0f);
        Data data = node({ { "w", "400" }, { "h", "100" }, { "wh_balance", c.balance } });
        component.applyData(&data);
        EXPECT_FLOAT_EQ(component.height, c.expectH) << c.balance;
        // An empty text and "0" leave 400 x 100 as given, "1" and "MaxSide" cover with 400 x 200,
        // and "fit" contains with 200 x 100, which makes it the one row with a different width.
        EXPECT_FLOAT_EQ(component.width, std::string(c.balance) == "fit" ? 200.0f : 400.0f) << c.balance;
    }
}

} // namespace
