// The compact options list: headers with their spacers, and each row's height, caption style,
// alignment and place and its control's look, against the plain list's rows.
#include "engine/ui/OptionsListRZ.h"

#include "FocusTestSupport.h"
#include "UITime.h"
#include "engine/display/Sprite.h"
#include "engine/graphics/OptionSet.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/LabelToggle.h"
#include "engine/ui/Slider.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

// Holds two lists built alike, the compact one under test and the plain one it is measured
// against. Where a test checks a caption's offset, it adds the same row to both lists and compares
// the two, so the check does not depend on the plain list's own numbers.
class OptionsListRZTest : public FocusTest {
protected:
    void SetUp() override
    {
        FocusTest::SetUp();
        TextStyleRegistry::resetForTests();
        // hasStyle follows the result of findTextStyle without a null check, so a style name that
        // a test asks about has to be registered here first.
        for (const char* style : { "tinyText", "subheader", "buttonText", "header" })
            TextStyleRegistry::instance().registerTextStyle(
                style, "", 0, -1, -1, false, 0, 0.0f, 0.0f, TextStyle::defaultShadowAlpha, -1.0f, -1.0f);
        shadows = std::make_unique<OptionSet>("shadows_mode", "Shadows");
        shadows->addOption("Off", "0");
        shadows->addOption("On", "1");
        // This set is known to the lookup but gets no options, which is a different case from a
        // name that has no set.
        empty = std::make_unique<OptionSet>("fog", "Fog");
        compact = make<OptionsListRZ>();
        plain = make<GameOptionsList>();
    }
    void TearDown() override
    {
        // The lists go while the option sets their lookup returns are still alive, since the sets
        // are fixture members and outlast TearDown.
        root->destroyAllChildren();
        Object::runPendingDeletions();
        TextStyleRegistry::resetForTests();
        FocusTest::TearDown();
    }
    // Builds either kind of list with the same size and lookup. The list hangs under root and is
    // destroyed with root's children in TearDown, so tests keep plain pointers and must not delete
    // it.
    template <typename T> T* make()
    {
        auto* list = new T(ListOrientation::vertical, 300.0f, 400.0f);
        // Returns borrowed pointers to the fixture's two sets and null for other names, such as
        // "missing".
        list->optionSource = [this](const std::string& name) -> OptionSet* {
            return name == "shadows_mode" ? shadows.get() : name == "fog" ? empty.get() : nullptr;
        };
        root->addChild(list);
        return list;
    }
    // Works only for a control that sits directly in its row, because the row is taken to be the
    // control's parent.
    static TextField* caption(const DisplayObject* control)
    {
        return GameOptionsList::rowCaption(control->getParent());
    }
    // Compares registration numbers, not names or looks. A null field counts as not having the
    // style, so a missing caption fails the check without a crash.
    static bool hasStyle(const TextField* field, const char* style)
    {
        return field != nullptr
            && field->appliedStyleNumber == TextStyleRegistry::instance().findTextStyle(style)->registrationNumber;
    }
    // Gives null when the child with this id is not a text field. In a toggle, id 0 is the "On"
    // text and id 1 the "Off" text.
    static TextField* text(const UIComponent* control, std::int32_t id)
    {
        return dynamic_cast<TextField*>(control->getChildById(id));
    }

    std::unique_ptr<OptionSet> shadows;
    std::unique_ptr<OptionSet> empty;
    OptionsListRZ* compact = nullptr;
    GameOptionsList* plain = nullptr;
};

// With a spacing of 12, the first header adds itself and a spacer of 6, making 2 items. The second
// adds a spacer of 12, itself and another 6, making 5.
TEST_F(OptionsListRZTest, HeadersAreSpacedBeforeFromTheSecondOnAndByHalfAfter)
{
    Sprite* first = compact->addHeaderRow("Video", 12.0f);
    ASSERT_EQ(compact->getItemCount(), 2);
    EXPECT_EQ(compact->getItemAt(0), first);
    EXPECT_FLOAT_EQ(compact->getItemAt(1)->height, 6.0f);
    Sprite* second = compact->addHeaderRow("Audio", 12.0f);
    ASSERT_EQ(compact->getItemCount(), 5);
    const float heights[] = { 40.0f, 6.0f, 12.0f, 40.0f, 6.0f };
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(compact->getItemAt(i)->height, heights[i]) << i;
    EXPECT_EQ(compact->getItemAt(3), second);
    // Spacers take up height only: they are one point wide and fully transparent.
    for (const int spacer : { 1, 2, 4 }) {
        EXPECT_FLOAT_EQ(compact->getItemAt(spacer)->width, 1.0f);
        EXPECT_FLOAT_EQ(compact->getItemAt(spacer)->alpha, 0.0f);
    }
    // The header is 10 narrower than the 300 the list was made with, and its title fills it
    // completely.
    EXPECT_FLOAT_EQ(second->width, 290.0f);
    ASSERT_EQ(second->getNumChildren(), 1);
    const auto* title = dynamic_cast<TextField*>(second->getChildAt(0));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getText(), "Audio");
    EXPECT_EQ(title->alignment, 6);
    EXPECT_TRUE(hasStyle(title, "header"));
    EXPECT_FLOAT_EQ(title->width, 290.0f);
    EXPECT_FLOAT_EQ(title->height, 40.0f);
}

TEST_F(OptionsListRZTest, AButtonRowIsThirtyHighWithAWhiteBackgroundThatTurnsOpaqueWhilePressed)
{
    LabelButton* button = compact->addButtonRow("Controls", "Edit");
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->getParent()->height, 30.0f);
    TextField* title = caption(button);
    EXPECT_TRUE(hasStyle(title, "tinyText"));
    EXPECT_EQ(title->alignment, 3);
    EXPECT_FLOAT_EQ(title->y, 14.0f);
    Sprite* background = button->getBackground();
    EXPECT_FLOAT_EQ(background->width, 80.0f);
    EXPECT_FLOAT_EQ(background->height, 30.0f);
    EXPECT_EQ(background->color, (std::array<std::uint8_t, 3> { 0xFF, 0xFF, 0xFF }));
    EXPECT_FLOAT_EQ(background->alpha, 0.2f);
    EXPECT_EQ(button->getLabelText(), "Edit");
    EXPECT_TRUE(hasStyle(button->getLabel(), "buttonText"));
    EXPECT_FLOAT_EQ(button->labelOffsetY, -2.0f);
    EXPECT_EQ(button->clickSound, "button_click.wav");
    // The background's alpha is animated, so the clock has to move on before the end value can be
    // read: 0.2 at rest, 1 when pressed, 0.2 again after release.
    button->animatePress(nullptr, false);
    advanceUiTime(0.5f);
    EXPECT_FLOAT_EQ(background->alpha, 1.0f);
    button->animateRelease(nullptr, false);
    advanceUiTime(0.5f);
    EXPECT_FLOAT_EQ(background->alpha, 0.2f);
}

TEST_F(OptionsListRZTest, ToggleRowsRestyleTheirLabelsAndRaiseTheirCaptions)
{
    // The setting toggle row gets a pointer to this flag and writes through it, which the end of
    // the test relies on.
    bool music = false;
    struct Case {
        const char* what;
        std::function<LabelToggle*(GameOptionsList&)> build;
        float backgroundWidth;
    };
    const Case cases[] = {
        { "toggle", [](GameOptionsList& l) { return l.addToggleRow("Sound", "Off", "On", false); }, 60.0f },
        { "setting", [&music](GameOptionsList& l) { return l.addSettingToggleRow("Music", "Off", "On", &music); },
            40.0f },
    };
    for (const Case& c : cases) {
        // The plain row serves only as the base for the caption's offset: compact y minus plain y
        // must be 2.
        LabelToggle* base = c.build(*plain);
        LabelToggle* toggle = c.build(*compact);
        ASSERT_NE(toggle, nullptr) << c.what;
        EXPECT_FLOAT_EQ(toggle->getParent()->height, 30.0f) << c.what;
        EXPECT_FLOAT_EQ(caption(toggle)->y - caption(base)->y, 2.0f) << c.what;
        EXPECT_EQ(caption(toggle)->alignment, 3) << c.what;
        EXPECT_TRUE(hasStyle(caption(toggle), "tinyText")) << c.what;
        EXPECT_EQ(text(toggle, 0)->getText(), "On") << c.what;
        EXPECT_EQ(text(toggle, 1)->getText(), "Off") << c.what;
        EXPECT_TRUE(hasStyle(text(toggle, 0), "subheader")) << c.what;
        EXPECT_TRUE(hasStyle(text(toggle, 1), "subheader")) << c.what;
        Sprite* background = toggle->getBackground();
        EXPECT_FLOAT_EQ(background->width, c.backgroundWidth) << c.what;
        EXPECT_FLOAT_EQ(background->height, 30.0f) << c.what;
        EXPECT_FLOAT_EQ(background->alpha, 0.0f) << c.what;
        // A finger holding the toggle.
        toggle->pressed = true;
        // Setting the pressed flag directly does not go through touch handling, so the look is
        // refreshed by hand.
        toggle->updateAppearance();
        EXPECT_FLOAT_EQ(background->alpha, 0.1f) << c.what;
        toggle->pressed = false;
        toggle->updateAppearance();
        EXPECT_FLOAT_EQ(background->alpha, 0.0f) << c.what;
    }
    // The compact setting toggle still writes its setting.
    dynamic_cast<LabelToggle*>(compact->getItemAt(1)->getChildByName("Music"))->toggle();
    // The loop added the setting row second, so it is item 1. The flag began false, and one toggle
    // turns it true.
    EXPECT_TRUE(music);
}

TEST_F(OptionsListRZTest, ASliderRowTakesTheShortBarAndKeepsItsValue)
{
    // Both images are registered before the row is built, so that the slider has sizes for its bar
    // and handle.
    UIFixture::fakeImage("ui_slider_bar_short", 120.0f, 8.0f);
    UIFixture::fakeImage("ui_slider_handle", 12.0f, 20.0f);
    float volume = 0.75f;
    Slider* slider = compact->addSliderRow("Volume", 0.0f, 1.0f, &volume);
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->getParent()->height, 30.0f);
    EXPECT_FLOAT_EQ(slider->y, 18.0f);
    EXPECT_FLOAT_EQ(caption(slider)->y, 17.0f);
    EXPECT_EQ(caption(slider)->alignment, 3);
    EXPECT_EQ(slider->track()->getBackground()->getImageName(), "ui_slider_bar_short");
    EXPECT_EQ(slider->handle()->getBackground()->getImageName(), "ui_slider_handle");
    EXPECT_DOUBLE_EQ(slider->getValue(), 0.75);
    // Building the row must read the setting without writing a changed value back.
    EXPECT_FLOAT_EQ(volume, 0.75f);
}

TEST_F(OptionsListRZTest, AnOptionRowRaisesItsCaptionByFiveAndShowsAGreyClearBackground)
{
    LabelButton* base = plain->addOptionRow("shadows_mode");
    LabelButton* button = compact->addOptionRow("shadows_mode");
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->getParent()->height, 30.0f);
    EXPECT_FLOAT_EQ(caption(button)->y - caption(base)->y, 5.0f);
    // The caption is the set's title, while the button shows the chosen option, here the first one
    // added.
    EXPECT_EQ(caption(button)->getText(), "Shadows");
    EXPECT_EQ(button->getLabelText(), "Off");
    EXPECT_TRUE(hasStyle(button->getLabel(), "subheader"));
    EXPECT_EQ(button->labelStyle, "subheader");
    Sprite* background = button->getBackground();
    EXPECT_EQ(background->color, (std::array<std::uint8_t, 3> { 0x44, 0x44, 0x44 }));
    // The grey is set but cannot be seen at rest, because the alpha is 0.
    EXPECT_FLOAT_EQ(background->alpha, 0.0f);
    EXPECT_FLOAT_EQ(background->width, 60.0f);
    EXPECT_FLOAT_EQ(background->height, 30.0f);
}

TEST_F(OptionsListRZTest, AnEmptySetGivesNoRowAndChangesNothing)
{
    // Cleared first, so that the later check shows whether the refused calls touched the set.
    empty->changed = false;
    EXPECT_EQ(compact->addOptionRow("fog"), nullptr);
    EXPECT_EQ(compact->addOptionRow("missing"), nullptr);
    EXPECT_EQ(compact->getItemCount(), 0);
    EXPECT_FALSE(empty->changed);
    EXPECT_EQ(empty->chosen(), nullptr);
    EXPECT_EQ(empty->current(), nullptr);
}

TEST_F(OptionsListRZTest, ABadSpacingGivesNoSpace)
{
    compact->addHeaderRow("A", 10.0f);
    compact->addHeaderRow("B", -4.0f);
    compact->addHeaderRow("C", std::nanf(""));
    // Items 2 and 4 surround "B", and 5 and 7 surround "C". The spacers are still added, with
    // height 0, so the item positions stay the same as for a good spacing.
    for (const int spacer : { 2, 4, 5, 7 })
        EXPECT_FLOAT_EQ(compact->getItemAt(spacer)->height, 0.0f) << spacer;
}

} // namespace
