// The label button: its label child and style rules, the checked label format, the label's
// placement by anchor, and the button keys of the UI definition format.
#include "engine/ui/LabelButton.h"

#include "FocusTestSupport.h"
#include "engine/display/Sprite.h"
#include "engine/resources/Data.h"
#include "engine/text/TextField.h"

#include <cmath>
#include <string>

namespace {

// A node with the key-value pairs as text children.
Data node(std::initializer_list<std::pair<const char*, std::string>> keys)
{
    Data data;
    for (const auto& [key, value] : keys)
        data.child(key).setText(value);
    return data;
}

class LabelButtonTest : public FocusTest {
protected:
    void SetUp() override
    {
        FocusTest::SetUp();
        keyMappingHooks() = {};
        button = new LabelButton();
        root->addChild(button);
    }
    void TearDown() override
    {
        keyMappingHooks() = {};
        FocusTest::TearDown();
    }
    LabelButton* fresh()
    {
        root->destroyAllChildren();
        Object::runPendingDeletions();
        button = new LabelButton();
        root->addChild(button);
        return button;
    }
    LabelButton* button = nullptr;
};

TEST_F(LabelButtonTest, TheLabelIsACentredChildUnderItsId)
{
    EXPECT_EQ(button->getClassName(), "LabelButton");
    EXPECT_EQ(button->kindCode, 2);
    ASSERT_NE(button->getLabel(), nullptr);
    EXPECT_EQ(button->getChildById(1001), button->getLabel());
    EXPECT_EQ(button->getChildById(1000), button->getBackground());
    EXPECT_EQ(button->getLabel()->alignment, AlignCode::centre);
}

TEST_F(LabelButtonTest, TheLabelFormatChecksEachArgumentAndStaysBounded)
{
    struct Case {
        const char* format;
        std::vector<TextArgument> arguments;
        std::string expected;
    };
    const std::string longWord(3000, 'w');
    const std::string accents(1100, 'x');
    const std::vector<Case> cases = {
        { "%d of %s", { 3, "five" }, "3 of five" },
        { "%5.2f%%", { 2.5 }, " 2.50%" },
        { "%s then %d", { 7, 8 }, " then 8" },
        { "%d %d", { 1 }, "1 " },
        { "%n%s", { "x" }, "" },
        { "%ld", { 123456789012LL }, "123456789012" },
        { "tail %", {}, "tail " },
        { "%s", { longWord }, std::string(2047, 'w') },
    };
    for (const Case& c : cases) {
        button->setLabelTextFormat(c.format, std::span<const TextArgument>(c.arguments));
        EXPECT_EQ(button->getLabelText(), c.expected) << c.format;
    }
    // 2047 bytes fall inside a two-byte character: the cut goes before it.
    std::string text(2046, 'a');
    text += "\xC3\xA9";
    button->setLabelTextFormat("%s", { text });
    EXPECT_EQ(button->getLabelText(), std::string(2046, 'a'));
}

TEST_F(LabelButtonTest, AChildStyleOnTheLabelIsKeptOrForgottenByTheFontAndSize)
{
    struct Case {
        bool byId;
        const char* font;
        float size;
        const char* styleAfter;
    };
    const Case cases[] = {
        { false, "title", 0.0f, "title" },
        { false, "", 0.0f, "title" },
        { false, "Arial", 12.0f, "" },
        { false, "title", 0.5f, "title" },
        { true, "", 0.0f, "" },
        { true, "caption", 0.0f, "caption" },
        { true, "Arial", 12.0f, "" },
    };
    for (const Case& c : cases) {
        if (c.byId)
            button->setChildTextById(1001, 5, c.font, c.size, 0xFFFFFF);
        else
            button->setChildText(1001, "go", c.font, c.size, 0xFFFFFF);
        EXPECT_EQ(button->labelStyle, c.styleAfter) << c.byId << c.font << c.size;
    }
}

TEST_F(LabelButtonTest, TheAnchorPlacesTheTextBlockWhateverTheLabelsAlignment)
{
    // A 120 x 40 button; the label's box and text heights are set by hand through a fit box
    // of known height, so the table works on round numbers.
    button->setSize(120.0f, 40.0f);
    TextField* label = button->getLabel();
    label->setHeight(20.0f);
    const float th = label->getTextHeight(true);
    const float fh = 20.0f;
    struct Case {
        std::int32_t anchor;
        std::int32_t alignment;
        float y;
    };
    const Case cases[] = {
        { 0, 0, 40 - fh },
        { 0, 6, 40 - (fh + th) / 2 },
        { 0, 1, 40 - th },
        { 1, 0, th - fh },
        { 1, 6, -(fh - th) / 2 },
        { 1, 1, 0 },
        { 6, 0, 20 - fh + th / 2 },
        { 6, 6, (40 - fh) / 2 },
        { 6, 1, (40 - th) / 2 },
    };
    for (const Case& c : cases) {
        button->labelAnchor = c.anchor;
        label->verticalAlignment = c.alignment;
        button->labelOffsetY = 3.0f;
        button->layoutLabel();
        EXPECT_FLOAT_EQ(label->y, c.y + 3.0f) << c.anchor << " " << c.alignment;
        EXPECT_FLOAT_EQ(label->width, 120.0f) << "the label follows the width";
    }
}

TEST_F(LabelButtonTest, DefinitionKeysReachTheBackgroundLabelIdsAndKeyHint)
{
    button->setPosition(50.0f, 60.0f, 0.0f);
    Data data = node({ { "w", "120" }, { "h", "40" }, { "a", "1,0.5" }, { "btnId", "12" }, { "actionId", "34" },
        { "sound", "tap" }, { "lbl_t", "Two\\nLines" }, { "lbl_ay", "bottom" }, { "lbl_x", "4" },
        { "hotkey", "r,t,4,-2" }, { "color", "10, 20" } });
    button->applyData(&data);
    EXPECT_FLOAT_EQ(button->getBackground()->width, 120.0f);
    EXPECT_FLOAT_EQ(button->getBackground()->height, 40.0f);
    EXPECT_FLOAT_EQ(button->alpha, 1.0f);
    EXPECT_FLOAT_EQ(button->getBackground()->alpha, 0.5f);
    EXPECT_EQ(button->buttonId, 12);
    EXPECT_EQ(button->commandId, 34);
    EXPECT_EQ(button->clickSound, "tap");
    EXPECT_TRUE(button->usesDefaultSounds);
    EXPECT_EQ(button->getLabelText(), "Two\nLines");
    EXPECT_EQ(button->getLabel()->getStringProperty("sdkText"), "Two\nLines");
    EXPECT_EQ(button->labelAnchor, LabelAnchor::bottom);
    EXPECT_FLOAT_EQ(button->labelOffsetX, 4.0f);
    EXPECT_EQ(button->keyHintAlignH, AlignCode::right);
    EXPECT_EQ(button->keyHintAlignV, LabelAnchor::top);
    EXPECT_FLOAT_EQ(button->keyHintOffsetX, 4.0f);
    EXPECT_FLOAT_EQ(button->keyHintOffsetY, -2.0f);
    EXPECT_EQ(button->getBackground()->getColor(), 0x0A14FF) << "two channels given, blue kept";
    EXPECT_FLOAT_EQ(button->x, 0.0f) << "without \"x\" the button ends at 0";
    EXPECT_FLOAT_EQ(button->y, 0.0f);
}

TEST_F(LabelButtonTest, AlphaAndAnchorKeysFollowTheirTextRules)
{
    struct Case {
        const char* alpha;
        const char* anchor;
        float buttonAlpha;
        float backgroundAlpha;
        std::int32_t anchorAfter;
    };
    const Case cases[] = {
        { "1,0.5", "t", 1.0f, 0.5f, LabelAnchor::top },
        { "0.8bg", "B", 0.8f, 0.8f, LabelAnchor::bottom },
        { "0.3", "x", 0.3f, 1.0f, LabelAnchor::centre },
        { "0.6,0.2", "Top", 0.6f, 0.2f, LabelAnchor::top },
    };
    for (const Case& c : cases) {
        root->destroyAllChildren();
        Object::runPendingDeletions();
        button = new LabelButton();
        root->addChild(button);
        Data data = node({ { "a", c.alpha }, { "lbl_ay", c.anchor } });
        button->applyData(&data);
        EXPECT_FLOAT_EQ(button->alpha, c.buttonAlpha) << c.alpha;
        EXPECT_FLOAT_EQ(button->getBackground()->alpha, c.backgroundAlpha) << c.alpha;
        EXPECT_EQ(button->labelAnchor, c.anchorAfter) << c.anchor;
    }
}

TEST_F(LabelButtonTest, TheLabelBoxIsAFractionOrAnOffsetOfTheBackground)
{
    struct Case {
        const char* box;
        float width;
        float height;
    };
    const Case cases[] = {
        { "-0.2", 80.0f, 50.0f },
        { "10,-4", 110.0f, 46.0f },
        { "0.5, 0.5", 150.0f, 75.0f },
        { "-100", 0.0f, 0.0f },
    };
    for (const Case& c : cases) {
        root->destroyAllChildren();
        Object::runPendingDeletions();
        button = new LabelButton();
        root->addChild(button);
        Data data = node({ { "w", "100" }, { "h", "50" }, { "lbl_wh", c.box } });
        button->applyData(&data);
        TextField* label = button->getLabel();
        if (c.width > 0.0f) {
            EXPECT_FALSE(button->labelFitsWidth) << c.box;
            EXPECT_FLOAT_EQ(label->fitWidth, c.width) << c.box;
            EXPECT_FLOAT_EQ(label->fitHeight, c.height) << c.box;
        } else {
            EXPECT_TRUE(button->labelFitsWidth) << c.box << ": no box of zero width";
        }
    }
}

TEST_F(LabelButtonTest, AnUnknownActionInTheHotKeyKeepsTheOldBinding)
{
    KeyTable::setKeyboardAttached(true);
    keyMappingHooks().find = [](const std::string& name) -> std::optional<InputActionBinding> {
        if (name != "jump")
            return std::nullopt;
        InputActionBinding binding;
        binding.key = 44;
        return binding;
    };
    Data bound = node({ { "hotkey", "l,b,0,0,jump" } });
    button->applyData(&bound);
    EXPECT_EQ(button->getActionId(), "jump");
    EXPECT_EQ(button->getHotKey(), 44);
    Data unknown = node({ { "hotkey", "c,c,0,0,fly" } });
    button->applyData(&unknown);
    EXPECT_EQ(button->getActionId(), "jump");
    EXPECT_EQ(button->keyHintAlignH, AlignCode::centre);
    EXPECT_EQ(button->keyHintAlignV, LabelAnchor::centre);
}

} // namespace

namespace {

TEST_F(LabelButtonTest, TheScaleKeysScaleTheButtonItself)
{
    struct Case {
        std::vector<std::pair<const char*, std::string>> keys;
        float scaleX, scaleY;
    } const cases[] = {
        { { { "sx", "2" } }, 2.0f, 2.0f },
        { { { "sx", "2" }, { "sy", "0.5" } }, 2.0f, 0.5f },
        { { { "sy", "3" } }, 1.0f, 3.0f },
    };
    for (const Case& c : cases) {
        LabelButton* made = fresh();
        Data data;
        data.child("w").setText("50");
        for (const auto& [key, value] : c.keys)
            data.child(key).setText(value);
        made->applyData(&data);
        EXPECT_FLOAT_EQ(made->scaleX, c.scaleX);
        EXPECT_FLOAT_EQ(made->scaleY, c.scaleY);
        EXPECT_FLOAT_EQ(made->getBackground()->scaleX, 1.0f) << "the background keeps its own scale";
    }
}

} // namespace
