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

} // namespace
