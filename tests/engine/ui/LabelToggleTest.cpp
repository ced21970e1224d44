// The label toggle: which label shows, the label placement table, the toggle keys of the UI
// definition format, and a group of three driven by taps, keys and pad shoulders.
#include "engine/ui/LabelToggle.h"

#include "FocusTestSupport.h"
#include "engine/display/Sprite.h"
#include "engine/resources/Data.h"
#include "engine/text/TextField.h"
#include "engine/ui/ToggleManager.h"

#include <cmath>
#include <string>

namespace {

Data node(std::initializer_list<std::pair<const char*, std::string>> keys)
{
    Data data;
    for (const auto& [key, value] : keys)
        data.child(key).setText(value);
    return data;
}

class LabelToggleTest : public FocusTest {
protected:
    void SetUp() override
    {
        FocusTest::SetUp();
        keyMappingHooks() = {};
        toggle = fresh();
    }
    LabelToggle* fresh()
    {
        root->destroyAllChildren();
        Object::runPendingDeletions();
        auto* made = new LabelToggle();
        root->addChild(made);
        return made;
    }
    LabelToggle* toggle = nullptr;
};

TEST_F(LabelToggleTest, TheOnLabelShowsWhenSelectedOrPressedWithTheSameText)
{
    struct Case {
        const char* on;
        const char* off;
        bool selected;
        bool pressed;
        bool onShown;
    };
    const Case cases[] = {
        { "A", "B", false, false, false },
        { "A", "B", true, false, true },
        { "A", "B", false, true, false },
        { "A", "A", false, true, true },
        { "A", "A", false, false, false },
        { "A", "B", true, true, true },
    };
    for (const Case& c : cases) {
        toggle->setOnLabelText(c.on);
        toggle->setOffLabelText(c.off);
        toggle->selected = c.selected;
        toggle->pressed = c.pressed;
        toggle->layoutLabels();
        EXPECT_FLOAT_EQ(toggle->getOnLabel()->alpha, c.onShown ? 1.0f : 0.0f)
            << c.on << c.off << c.selected << c.pressed;
        EXPECT_FLOAT_EQ(toggle->getOffLabel()->alpha, c.onShown ? 0.0f : 1.0f);
    }
}

TEST_F(LabelToggleTest, EachLabelIsPlacedByItsStatesModeAndOffset)
{
    toggle->setSize(120.0f, 40.0f);
    TextField* on = toggle->getOnLabel();
    on->setHeight(20.0f);
    const float th = on->getTextHeight(true);
    const float fh = 20.0f;
    struct Case {
        std::int32_t mode;
        std::int32_t alignment;
        float y;
    };
    const Case cases[] = {
        { 0, 0, 40 - fh },
        { 0, 6, 40 - (fh + th) / 2 },
        { 0, 1, 40 - th },
        { 1, 0, th - fh },
        { 1, 6, (th - fh) / 2 },
        { 1, 1, 0 },
        { 6, 0, 20 - fh + th / 2 },
        { 6, 6, (40 - fh) / 2 },
        { 6, 1, (40 - th) / 2 },
    };
    for (const Case& c : cases) {
        toggle->onLabelVerticalMode = c.mode;
        on->verticalAlignment = c.alignment;
        toggle->onLabelOffsetX = 5.0f;
        toggle->onLabelOffsetY = -2.0f;
        toggle->layoutLabels();
        EXPECT_FLOAT_EQ(on->y, c.y - 2.0f) << c.mode << " " << c.alignment;
        EXPECT_FLOAT_EQ(on->x, 5.0f) << "a label spanning the width starts at the offset";
    }
}

TEST_F(LabelToggleTest, TheToggleKeysSetStatesLabelsGroupAndSelection)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> keys;
        float onAlpha, offAlpha, onBackgroundAlpha, alpha;
        std::int32_t onColor, offColor;
        bool selected;
    };
    const std::vector<Case> cases = {
        { "whole-toggle alphas", { { "a", "1,0.4" } }, 1.0f, 0.4f, -1.0f, 0.4f, -1, -1, false },
        { "background alpha", { { "a", "0.5bg" } }, 0.0f, 0.0f, -1.0f, 1.0f, -1, -1, false },
        { "background pair", { { "a", "0.9,0.3bg" } }, 0.0f, 0.0f, 0.9f, 1.0f, -1, -1, false },
        { "colour alone", { { "color", "255,0,0" } }, 0.0f, 0.0f, -1.0f, 1.0f, 0xFF0000, 0xFF0000, false },
        { "off colour alone", { { "color_off", "0,0,255" } }, 0.0f, 0.0f, -1.0f, 1.0f, 0xFFFFFF, 0x0000FF, false },
        { "selected", { { "sel", "1" } }, 0.0f, 0.0f, -1.0f, 1.0f, -1, -1, true },
    };
    for (const Case& c : cases) {
        toggle = fresh();
        toggle->setSelected(true);
        Data data;
        for (const auto& [key, value] : c.keys)
            data.child(key).setText(value);
        toggle->applyData(&data);
        EXPECT_FLOAT_EQ(toggle->onAlpha, c.onAlpha) << c.name;
        EXPECT_FLOAT_EQ(toggle->offAlpha, c.offAlpha) << c.name;
        EXPECT_FLOAT_EQ(toggle->onBackgroundAlpha, c.onBackgroundAlpha) << c.name;
        EXPECT_FLOAT_EQ(toggle->alpha, c.alpha) << c.name;
        EXPECT_EQ(toggle->onColor, c.onColor) << c.name;
        EXPECT_EQ(toggle->offColor, c.offColor) << c.name;
        EXPECT_EQ(toggle->isSelected(), c.selected) << c.name << ": without \"sel\" it ends unselected";
    }
    toggle = fresh();
    Data data
        = node({ { "w", "100" }, { "h", "30" }, { "lbl_t", "On\\nNow" }, { "lbl_off_t", "Off" }, { "lbl_ay", "top" },
            { "lbl_off_y", "3" }, { "tm", "tabs" }, { "lbl_wh", "0.5" }, { "lbl_off_wh", "-20" }, { "x", "7" } });
    toggle->applyData(&data);
    EXPECT_EQ(toggle->getOnLabelText(), "On\nNow");
    EXPECT_EQ(toggle->getOffLabelText(), "Off");
    EXPECT_EQ(toggle->onLabelVerticalMode, LabelToggle::top);
    EXPECT_EQ(toggle->offLabelVerticalMode, LabelToggle::centre);
    EXPECT_FLOAT_EQ(toggle->offLabelOffsetY, 3.0f);
    EXPECT_EQ(toggle->getStringProperty("toggleManagerType"), "tabs");
    EXPECT_FLOAT_EQ(toggle->getOnLabel()->fitWidth, 150.0f);
    EXPECT_FLOAT_EQ(toggle->getOnLabel()->fitHeight, 30.0f);
    EXPECT_FLOAT_EQ(toggle->getOffLabel()->fitWidth, 80.0f);
    EXPECT_FALSE(toggle->labelsSpanWidth);
    EXPECT_FLOAT_EQ(toggle->x, 7.0f);
}

TEST_F(LabelToggleTest, AGroupOfThreeLabelTogglesFollowsTapsKeysAndPadShoulders)
{
    KeyTable::setKeyboardAttached(true);
    constexpr int previousKey = 20;
    constexpr int nextKey = 21;
    constexpr int rightShoulder = 5;
    ToggleManager group(1, true);
    std::vector<LabelToggle*> members;
    for (int i = 0; i < 3; ++i) {
        auto* member = new LabelToggle();
        member->hitTestsBounds = false;
        member->setTouchRegion(0.0f, 100.0f * static_cast<float>(i), 0.0f, 100.0f, 40.0f);
        member->setOnLabelText("tab " + std::to_string(i));
        member->setOffLabelText("tab " + std::to_string(i));
        root->addChild(member);
        members.push_back(member);
        group.addToggle(member);
    }
    group.setSwitchHotKeys(previousKey, nextKey);
    group.setSwitchPadButtons(4, rightShoulder);
    const auto deliver = [&](std::uint16_t kind, std::uint16_t phase, int code, float x) {
        for (LabelToggle* member : members) {
            InputEvent record;
            record.kind = kind;
            record.phase = phase;
            record.index = static_cast<std::int16_t>(code);
            record.x = x;
            record.y = 20.0f;
            record.count = 1;
            if (!member->handleTouch(&record))
                return;
        }
    };
    const auto shownOn = [&] {
        std::vector<bool> shown;
        for (LabelToggle* member : members)
            shown.push_back(member->getOnLabel()->alpha > 0.5f);
        return shown;
    };
    struct Step {
        std::uint16_t kind;
        std::uint16_t down;
        std::uint16_t up;
        int code;
        float x;
        std::int32_t selectedAfter;
    };
    const Step steps[] = {
        { InputEvent::TOUCH, InputEvent::TOUCH_BEGAN, InputEvent::TOUCH_TAPPED, 0, 150.0f, 1 },
        { InputEvent::TOUCH, InputEvent::TOUCH_BEGAN, InputEvent::TOUCH_TAPPED, 0, 150.0f, 1 },
        { InputEvent::KEY, InputEvent::KEY_DOWN, InputEvent::KEY_UP, nextKey, 0.0f, 2 },
        { InputEvent::KEY, InputEvent::KEY_DOWN, InputEvent::KEY_UP, previousKey, 0.0f, 1 },
        { InputEvent::GAMEPAD, InputEvent::GAMEPAD_PRESSED, InputEvent::GAMEPAD_RELEASED, rightShoulder, 0.0f, 2 },
        { InputEvent::TOUCH, InputEvent::TOUCH_BEGAN, InputEvent::TOUCH_TAPPED, 0, 50.0f, 0 },
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        deliver(s.kind, s.down, s.code, s.x);
        deliver(s.kind, s.up, s.code, s.x);
        EXPECT_EQ(group.getSelectedIndex(), s.selectedAfter) << "step " << i;
        std::vector<bool> expected(3, false);
        expected[static_cast<std::size_t>(s.selectedAfter)] = true;
        EXPECT_EQ(shownOn(), expected) << "step " << i << ": only the selected member shows its on label";
    }
}

TEST_F(LabelToggleTest, TheBalanceKeyKeepsTheBackgroundImagesAspect)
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
        LabelToggle* made = fresh();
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

TEST_F(LabelToggleTest, PivotPositionAndAlignmentApplyAgainWithTheFinalSize)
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
        auto* made = new LabelToggle();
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

TEST_F(LabelToggleTest, TheLookKeysGoToTheBackgroundNotTheToggle)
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
        LabelToggle* made = fresh();
        Data data;
        for (const auto& [key, value] : c.keys)
            data.child(key).setText(value);
        made->applyData(&data);
        EXPECT_EQ(made->getBackground()->isSliced(), c.sliced) << c.name;
        EXPECT_EQ(made->getBackground()->solidColor, c.backgroundSolid) << c.name;
        EXPECT_FALSE(made->solidColor) << c.name << ": the component itself draws nothing of its own";
    }
}

TEST_F(LabelToggleTest, IconKeysPlaceAnIconBelowTheLabelsAndLaterVersionsFitIt)
{
    struct Case {
        std::int32_t version;
        float scale;
    } const cases[] = { { 2, 0.5f }, { 3, 0.5f * 50.0f / 64.0f } };
    fakeImage("icon_64x32", 64.0f, 32.0f);
    for (const Case& c : cases) {
        documentVersion() = c.version;
        LabelToggle* made = fresh();
        Data data = node(
            { { "w", "100" }, { "h", "50" }, { "icon_t", "icon_64x32" }, { "icon_sc", "0.5" }, { "icon_x", "4" } });
        made->applyData(&data);
        const DisplayObject* icon = made->getIcon();
        ASSERT_NE(icon, nullptr) << c.version;
        EXPECT_LT(made->getChildIndex(icon), made->getChildIndex(made->getOnLabel())) << c.version;
        EXPECT_FLOAT_EQ(made->iconOffsetX, 4.0f);
        EXPECT_NEAR(icon->scaleX, c.scale, 1e-5f) << c.version;
    }
    documentVersion() = 1;
}

TEST_F(LabelToggleTest, NumbersThatAreNotFiniteKeepTheirValues)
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
        LabelToggle* made = fresh();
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
