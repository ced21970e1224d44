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

TEST_F(LabelButtonTest, IconKeysPlaceAnIconBelowTheLabelAndLaterVersionsFitIt)
{
    struct Case {
        std::int32_t version;
        float scale;
    } const cases[] = { { 2, 0.5f }, { 3, 0.5f * 50.0f / 64.0f } };
    fakeImage("icon_64x32", 64.0f, 32.0f);
    for (const Case& c : cases) {
        root->destroyAllChildren();
        Object::runPendingDeletions();
        documentVersion() = c.version;
        button = new LabelButton();
        root->addChild(button);
        Data data = node({ { "w", "100" }, { "h", "50" }, { "icon_t", "icon_64x32" }, { "icon_sc", "0.5" },
            { "icon_x", "4" }, { "icon_y", "-2" } });
        button->applyData(&data);
        const DisplayObject* icon = button->getIcon();
        ASSERT_NE(icon, nullptr) << c.version;
        EXPECT_LT(button->getChildIndex(icon), button->getChildIndex(button->getLabel())) << c.version;
        EXPECT_FLOAT_EQ(button->iconOffsetX, 4.0f);
        EXPECT_FLOAT_EQ(button->iconOffsetY, -2.0f);
        EXPECT_NEAR(icon->scaleX, c.scale, 1e-5f) << c.version;
    }
    Data empty = node({ { "icon_t", "" } });
    root->destroyAllChildren();
    Object::runPendingDeletions();
    button = new LabelButton();
    root->addChild(button);
    button->applyData(&empty);
    EXPECT_EQ(button->getIcon(), nullptr);
}

TEST_F(LabelButtonTest, TheBalanceKeyKeepsTheBackgroundImagesAspect)
{
    struct SizeCase {
        const char* name;
        std::vector<std::pair<const char*, std::string>> keys;
        float width, height;
    };
    const std::vector<SizeCase> sizes = {
        { "width only, covering", { { "w", "100" }, { "wh_balance", "1" } }, 100.0f, 50.0f },
        { "both, covering", { { "w", "100" }, { "h", "80" }, { "wh_balance", "1" } }, 160.0f, 80.0f },
        { "both, Max covers", { { "w", "100" }, { "h", "80" }, { "wh_balance", "Max" } }, 160.0f, 80.0f },
        { "both, containing", { { "w", "100" }, { "h", "80" }, { "wh_balance", "inside" } }, 100.0f, 50.0f },
        { "height only", { { "h", "25" }, { "wh_balance", "inside" } }, 50.0f, 25.0f },
        { "zero does nothing", { { "w", "100" }, { "h", "100" }, { "wh_balance", "0" } }, 100.0f, 100.0f },
        { "absent", { { "w", "100" }, { "h", "100" } }, 100.0f, 100.0f },
    };
    fakeImage("img_200x100", 200.0f, 100.0f);
    for (const SizeCase& c : sizes) {
        LabelButton* made = fresh();
        Data data;
        data.child("texture").setText("img_200x100");
        for (const auto& [key, value] : c.keys)
            data.child(key).setText(value);
        made->applyData(&data);
        EXPECT_FLOAT_EQ(made->getBackground()->width, c.width) << c.name;
        EXPECT_FLOAT_EQ(made->getBackground()->height, c.height) << c.name;
        EXPECT_FLOAT_EQ(made->width, c.width) << c.name << ": the button takes the background's size";
    }
}

TEST_F(LabelButtonTest, PivotPositionAndAlignmentApplyAgainWithTheFinalSize)
{
    struct PlaceCase {
        const char* name;
        std::vector<std::pair<const char*, std::string>> keys;
        float pivotX, pivotY, centreX, centreY;
    };
    // In a 300 x 200 parent holding a 50 x 50 sibling "mark" at its bottom-left corner; the
    // button is 120 x 40 unless a case sizes it otherwise.
    fakeImage("img_200x100", 200.0f, 100.0f);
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
        root->destroyAllChildren();
        Object::runPendingDeletions();
        auto* parent = new Sprite();
        parent->setWidth(300.0f);
        parent->setHeight(200.0f);
        root->addChild(parent);
        auto* mark = new Sprite();
        mark->setName("mark");
        mark->setWidth(50.0f);
        mark->setHeight(50.0f);
        parent->addChild(mark);
        auto* made = new LabelButton();
        made->setPosition(70.0f, 80.0f, 0.0f);
        parent->addChild(made);
        Data data;
        for (const auto& [key, value] : c.keys)
            data.child(key).setText(value);
        if (data.findChild("texture") == nullptr) {
            data.child("w").setText("120");
            data.child("h").setText("40");
        }
        made->applyData(&data);
        EXPECT_FLOAT_EQ(made->pivot.x, c.pivotX) << c.name;
        EXPECT_FLOAT_EQ(made->pivot.y, c.pivotY) << c.name;
        EXPECT_FLOAT_EQ(made->x - made->pivot.x + made->width / 2.0f, c.centreX) << c.name;
        EXPECT_FLOAT_EQ(made->y - made->pivot.y + made->height / 2.0f, c.centreY) << c.name;
    }
}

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

TEST_F(LabelButtonTest, TheLookKeysGoToTheBackgroundNotTheButton)
{
    // The nine-slice keys reach the background; the component's own sprite stays a plain
    // textured quad even when "color" gives all three channels.
    struct LookCase {
        const char* name;
        std::vector<std::pair<const char*, std::string>> keys;
        bool sliced;
        bool backgroundSolid;
    };
    const std::vector<LookCase> looks = {
        { "nine-slice", { { "texture", "img_200x100" }, { "9h", "8" }, { "9v", "6" } }, true, false },
        { "no insets", { { "texture", "img_200x100" } }, false, false },
        { "a colour box", { { "w", "50" }, { "h", "20" }, { "color", "10,20,30" } }, false, true },
    };
    fakeImage("img_200x100", 200.0f, 100.0f);
    for (const LookCase& c : looks) {
        LabelButton* made = fresh();
        Data data;
        for (const auto& [key, value] : c.keys)
            data.child(key).setText(value);
        made->applyData(&data);
        EXPECT_EQ(made->getBackground()->isSliced(), c.sliced) << c.name;
        EXPECT_EQ(made->getBackground()->solidColor, c.backgroundSolid) << c.name;
        EXPECT_FALSE(made->solidColor) << c.name << ": the component itself draws nothing of its own";
    }
}

TEST_F(LabelButtonTest, NumbersThatAreNotFiniteKeepTheirValues)
{
    fakeImage("img_200x100", 200.0f, 100.0f);
    const std::vector<std::pair<const char*, std::string>> keys[] = {
        { { "texture", "img_200x100" }, { "texture_num_rows", "nan" }, { "texture_num_cols", "inf" },
            { "texture_frame_width", "-nan" } },
        { { "a", "nan" } },
        { { "a", "nanbg" } },
        { { "hotkey", "r,t,inf,nan" } },
        { { "sx", "nan" } },
    };
    for (const auto& keyList : keys) {
        LabelButton* made = fresh();
        Data data;
        for (const auto& [key, value] : keyList)
            data.child(key).setText(value);
        made->applyData(&data);
        const std::string name = keyList.front().first + std::string("=") + keyList.back().second;
        EXPECT_TRUE(std::isfinite(made->alpha) && std::isfinite(made->getBackground()->alpha)) << name;
        EXPECT_TRUE(std::isfinite(made->scaleX) && std::isfinite(made->scaleY)) << name;
        EXPECT_TRUE(std::isfinite(made->keyHintOffsetX) && std::isfinite(made->keyHintOffsetY)) << name;
        EXPECT_GE(made->getBackground()->frameCount, 1) << name;
        EXPECT_TRUE(std::isfinite(made->getBackground()->width)) << name;
    }
}

} // namespace
