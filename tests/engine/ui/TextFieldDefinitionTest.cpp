// Text fields made by the UI factory and given their definition keys: the label, the font
// string, colour, pivots, alignment, scale and the fit box or the automatic size.
#include "engine/ui/TextFieldDefinition.h"

#include "UIFixture.h"
#include "engine/core/Object.h"
#include "engine/resources/Data.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"
#include "tests/engine/text/FontTestSupport.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Keys = std::vector<std::pair<const char*, const char*>>;

// Each test builds its field through define(), which takes it from the factory and hands it a node
// of keys, then reads the field's public state. The style registry, font slots and hook table are
// shared by all tests, so both ends of the fixture reset them.
class TextFieldDefinitionTest : public UIFixture {
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        fonts_.SetUp();
        TextStyleRegistry::resetForTests();
        FontSlots::resetForTests();
        // The hook table is emptied before the install call, because emptying it afterwards would
        // wipe whatever that call puts there.
        textFieldHooks() = TextFieldHooks {};
        installTextFieldDefinitionHook();
    }
    void TearDown() override
    {
        // The fields go first, and their queued deletions run at once, while the styles, slots and
        // fonts they use still exist. The rest is undone in the reverse of the set-up order.
        made_.clear();
        Object::runPendingDeletions();
        textFieldHooks() = TextFieldHooks {};
        TextStyleRegistry::resetForTests();
        FontSlots::resetForTests();
        fonts_.TearDown();
        UIFixture::TearDown();
    }

    // A field as the factory makes it, given the keys.
    TextField& define(const Keys& keys)
    {
        // The new object is owned from the moment it is made. Moving the owner into made_ does not
        // move the field itself, so the pointer taken before the move stays good.
        std::unique_ptr<DisplayObject> made(createComponentByType("textfield"));
        auto* field = static_cast<TextField*>(made.get());
        made_.push_back(std::move(made));
        Data node;
        for (const auto& [key, value] : keys)
            node.child(key).setText(value);
        // The node is a local and is gone when the test reads the field, so the checks see only
        // what applyData stored.
        field->applyData(&node);
        return *field;
    }

    // A second fixture held as a member. SetUp and TearDown are widened to public so that the
    // outer fixture can call them, and the empty TestBody fills gtest's pure virtual so that the
    // struct can be instantiated.
    struct Fonts : FontFixture {
        void SetUp() override { FontFixture::SetUp(); }
        void TearDown() override { FontFixture::TearDown(); }
        void TestBody() override { }
    } fonts_;
    // When this vector grows it moves the owners, not the fields, so a reference from an earlier
    // define() outlives later calls. The width test compares two such fields.
    std::vector<std::unique_ptr<DisplayObject>> made_;
};

TEST_F(TextFieldDefinitionTest, OnlyALabelGivesTheSlotFontAtSizeSixWithRichTextAutoSized)
{
    TextField& field = define({ { "lbl_t", "Hello" } });
    EXPECT_TRUE(field.isRichText());
    EXPECT_TRUE(field.configured);
    EXPECT_EQ(field.fontName, FontSlots::instance().getFontSlotName(0));
    EXPECT_EQ(field.fontSize, 6);
    EXPECT_EQ(field.getText(), "Hello");
    // Without this check the two size comparisons below would also pass for an empty layout, as 0
    // equals 0.
    EXPECT_GT(field.getTextWidth(), 0.0f);
    EXPECT_FLOAT_EQ(field.width, field.getTextWidth());
    EXPECT_FLOAT_EQ(field.height, field.getTextHeight());
    EXPECT_EQ(field.getStringProperty("sdkText"), "Hello");
}

TEST_F(TextFieldDefinitionTest, ABackslashAndNInTheLabelShowTwoLines)
{
    // The C++ literal holds a backslash and an n as two characters. The field's text must hold one
    // newline character in their place.
    TextField& field = define({ { "lbl_t", "one\\ntwo" } });
    EXPECT_EQ(field.getText(), "one\ntwo");
    EXPECT_EQ(field.layout().lines.size(), 2u);
}

TEST_F(TextFieldDefinitionTest, LayoutTextsAreShownAsWrittenNotLookedUpAsStringKeys)
{
    TextField& field = define({ { "lbl_t", "LABEL_OK" } });
    EXPECT_EQ(field.getText(), "LABEL_OK");
}

struct RyCase {
    const char* ry;
    // 6 is expected for 0.5 and 0.505, and 0 for 1 and 0.995. The other rows expect 1, which is
    // also the starting value, so they show that nothing else was chosen.
    std::int32_t alignment;
    // With h at 40, a ry from 0 to 1 is a fraction: 0.505 gives 20.2 and 0.3 gives 12. The ry of 5
    // lies outside that range and is taken as a length, 5.
    float pivotY;
};

class TextFieldRyTest : public TextFieldDefinitionTest, public testing::WithParamInterface<RyCase> { };

TEST_P(TextFieldRyTest, RyChoosesTheVerticalAlignmentNearItsThreeValuesThenSetsThePivot)
{
    const RyCase c = GetParam();
    TextField& field = define({ { "lbl_t", "Hi" }, { "w", "100" }, { "h", "40" }, { "ry", c.ry } });
    EXPECT_EQ(field.verticalAlignment, c.alignment) << c.ry;
    EXPECT_NEAR(field.pivot.y, c.pivotY, 1e-3f) << c.ry;
}

// The factory's field starts bottom-aligned (1).
INSTANTIATE_TEST_SUITE_P(Values, TextFieldRyTest,
    testing::Values(RyCase { "0.5", 6, 20.0f }, RyCase { "0.505", 6, 20.2f }, RyCase { "0", 1, 0.0f },
        RyCase { "1", 0, 40.0f }, RyCase { "0.995", 0, 39.8f }, RyCase { "0.3", 1, 12.0f }, RyCase { "5", 1, 5.0f }));

TEST_F(TextFieldDefinitionTest, RxBetweenZeroAndOneIsAFractionOfTheWidthAndOtherwiseALength)
{
    // 0.25 of the width of 100 gives 25, while 30 is above one and is used as it stands.
    EXPECT_NEAR(define({ { "lbl_t", "Hi" }, { "w", "100" }, { "h", "20" }, { "rx", "0.25" } }).pivot.x, 25.0f, 1e-3f);
    EXPECT_NEAR(define({ { "lbl_t", "Hi" }, { "w", "100" }, { "h", "20" }, { "rx", "30" } }).pivot.x, 30.0f, 1e-3f);
}

struct ColorCase {
    const char* text;
    // Packed as 0xRRGGBB. "255,0" leaves blue at its starting FF. In "300,-1,abc" 300 keeps its
    // low eight bits, 44 or 2C, -1 becomes FF, and text that is no number gives 00.
    std::uint32_t expected;
};

class TextFieldColorTest : public TextFieldDefinitionTest, public testing::WithParamInterface<ColorCase> { };

TEST_P(TextFieldColorTest, EachNumberGivenSetsItsChannelToItsLowEightBits)
{
    const ColorCase c = GetParam();
    TextField& field = define({ { "lbl_t", "Hi" }, { "color", c.text } });
    EXPECT_EQ(field.color, c.expected) << c.text;
}

// The field starts white.
INSTANTIATE_TEST_SUITE_P(Values, TextFieldColorTest,
    testing::Values(ColorCase { "255,0", 0xFF00FFu }, ColorCase { "10, 20, 30", 0x0A141Eu },
        ColorCase { "0", 0x00FFFFu }, ColorCase { "300,-1,abc", 0x2CFF00u }, ColorCase { "", 0x00FFFFu }));

TEST_F(TextFieldDefinitionTest, AWidthWithoutHeightFitsTheTextIntoThatWidth)
{
    const char* line = "A rather long line of text for a narrow box";
    TextField& plain = define({ { "lbl_t", line }, { "w", "60" }, { "h", "0" } });
    EXPECT_TRUE(plain.fitBoxOn);
    // The fit shrinks the field by its scale, so the shown width is the text width times scaleX.
    // The unwrapped line must stay within 60, and the wrapped one is allowed a tenth more, 66.
    EXPECT_LT(plain.scaleX, 1.0f);
    EXPECT_LE(plain.getTextWidth() * plain.scaleX, 60.0f);
    TextField& wrapped = define({ { "lbl_t", line }, { "w", "60" }, { "h", "0" }, { "lbl_ww", "1" } });
    EXPECT_LE(wrapped.getTextWidth() * wrapped.scaleX, 66.0f);
}

TEST_F(TextFieldDefinitionTest, AScaleWithoutSizeAutoSizesAndScalesBothWays)
{
    TextField& field = define({ { "lbl_t", "Hello" }, { "sx", "0.5" } });
    EXPECT_FALSE(field.fitBoxOn);
    EXPECT_FLOAT_EQ(field.scaleX, 0.5f);
    EXPECT_FLOAT_EQ(field.scaleY, 0.5f);
    // The automatic size is taken before scaling: width equals the text width although the field
    // shows at half of it.
    EXPECT_FLOAT_EQ(field.width, field.getTextWidth());
}

TEST_F(TextFieldDefinitionTest, SyMultipliesTheScaleTheFieldHadAndAMissingSxIsOne)
{
    // Unlike sx alone, which sets both axes, sy alone leaves scaleX at 1 and gives 1 x 2 = 2 for
    // scaleY.
    TextField& field = define({ { "lbl_t", "Hello" }, { "sy", "2" } });
    EXPECT_FLOAT_EQ(field.scaleX, 1.0f);
    EXPECT_FLOAT_EQ(field.scaleY, 2.0f);
}

TEST_F(TextFieldDefinitionTest, AFontStringChoosesTheFontAndSize)
{
    TextField& field = define({ { "lbl_t", "Hi" }, { "lbl_st", "Arial.ttf,14" } });
    EXPECT_EQ(field.fontName, "Arial.ttf");
    EXPECT_EQ(field.fontSize, 14);
}

TEST_F(TextFieldDefinitionTest, BothSizesZeroAutoSizeTheField)
{
    // Two zeros act like absent sizes. A single nonzero side, as in the width test, turns the fit
    // box on instead.
    TextField& field = define({ { "lbl_t", "Hello" }, { "w", "0" }, { "h", "0" } });
    EXPECT_FALSE(field.fitBoxOn);
    EXPECT_FLOAT_EQ(field.width, field.getTextWidth());
}

TEST_F(TextFieldDefinitionTest, PositionAlphaAndObjectTypeTakeTheirValues)
{
    TextField& field = define({ { "lbl_t", "Hi" }, { "x", "12" }, { "y", "7" }, { "a", "0.5" }, { "otype", "3" } });
    EXPECT_FLOAT_EQ(field.x, 12.0f);
    EXPECT_FLOAT_EQ(field.y, 7.0f);
    EXPECT_FLOAT_EQ(field.alpha, 0.5f);
    EXPECT_FLOAT_EQ(field.objectType, 3.0f);
}

TEST_F(TextFieldDefinitionTest, OriAlignsToTheNamedSiblingOrElseToTheParent)
{
    DisplayObject parent;
    parent.setWidth(300.0f);
    parent.setHeight(200.0f);
    auto* anchor = new DisplayObject();
    anchor->setName("anchor");
    anchor->setWidth(40.0f);
    anchor->setHeight(30.0f);
    anchor->setPosition(100.0f, 50.0f, 0.0f);
    parent.addChild(anchor);
    // Code 4 centres the field on its reference.
    auto place = [&](const char* name, const char* ref) {
        // define() is not used here: the field needs its name and parent before applyData, since
        // ref is looked up among the parent's children.
        auto* field = static_cast<TextField*>(createComponentByType("textfield"));
        field->setName(name);
        parent.addChild(field);
        Data node;
        node.child("lbl_t").setText("Hi");
        node.child("w").setText("20");
        node.child("h").setText("10");
        node.child("ori").setText("4");
        if (ref != nullptr)
            node.child("ref").setText(ref);
        field->applyData(&node);
        return std::array<float, 2> { field->x, field->y };
    };
    const std::array<float, 2> onParent = place("a", nullptr);
    const std::array<float, 2> onAnchor = place("b", "anchor");
    EXPECT_NE(onParent, onAnchor);
    // Both an unknown name and the field's own name fall back to the parent.
    EXPECT_EQ(place("c", "nobody"), onParent);
    EXPECT_EQ(place("d", "d"), onParent);
    // The compiler may run these two calls in either order. Both align to b, which is already
    // placed and has the same size, so the result does not depend on it.
    EXPECT_EQ(place("e", "b"), place("f", "b"));
}

} // namespace
