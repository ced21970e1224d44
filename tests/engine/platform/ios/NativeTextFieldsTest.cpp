#include "engine/platform/ios/NativeTextFields.h"

#include "engine/core/Event.h"
#include "engine/core/KeyTable.h"
#include "engine/core/MoviePlayback.h"
#include "engine/platform/Device.h"
#include "engine/platform/host/HostTextView.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Contract = InputTextFieldContract;

std::vector<std::string>& heard()
{
    static std::vector<std::string> calls;
    return calls;
}

void hear(Event* event)
{
    std::string call = std::to_string(event->type);
    if (event->isDataEvent())
        call += " " + static_cast<DataEvent*>(event)->strings["text"];
    heard().push_back(call);
}

class NativeTextFieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Contract::resetForTests();
        NativeTextFields::resetForTests();
        NativeTextFields::createDelegate();
        heard().clear();
        Contract::dispatcher().addEventListener(Contract::EDITING_BEGAN, Functor(&hear));
        Contract::dispatcher().addEventListener(Contract::EDITING_ENDED, Functor(&hear));
        NativeTextFields::setMetricsSource([this] { return metrics; });
        inputStarts = 0;
        HostTextView::setTextInputHooks({ [this](int, int, int, int) { ++inputStarts; }, [this] { --inputStarts; } });
        field.x = 100.0f;
        field.y = 50.0f;
        field.width = 200.0f;
        field.height = 40.0f;
        field.placeholder = "Name";
    }
    void TearDown() override
    {
        HostTextView::setTextInputHooks({});
        MoviePlayback::instance().playing = false;
        Device::setFormFactor(false, true, false);
        NativeTextFields::resetForTests();
        Contract::resetForTests();
    }

    HostTextView& liveView()
    {
        Contract::registerField(&field);
        NativeTextFields::sync();
        HostTextView* view = NativeTextFields::viewOf(&field);
        EXPECT_NE(view, nullptr);
        return *view;
    }

    HostTextView& focusedView()
    {
        HostTextView& view = liveView();
        field.dirty[Contract::FOCUS] = true;
        NativeTextFields::sync();
        return view;
    }

    NativeTextFields::Metrics metrics;
    Contract::Description field;
    int inputStarts = 0;
};

TEST_F(NativeTextFieldsTest, AViewLivesFromTheTickAfterItsDescriptionJoinsUntilTheTickAfterItLeaves)
{
    NativeTextFields::sync();
    EXPECT_EQ(NativeTextFields::viewCount(), 0u);
    field.alignment = Contract::RIGHT;
    HostTextView& view = liveView();
    EXPECT_EQ(view.placeholder, "Name");
    EXPECT_EQ(view.alignment, Contract::RIGHT);
    EXPECT_EQ(view.returnKeyType, HostTextView::RETURN_KEY_DONE);
    EXPECT_TRUE(view.inSuperview);
    Contract::unregisterField(&field);
    EXPECT_EQ(NativeTextFields::viewCount(), 1u);
    NativeTextFields::sync();
    EXPECT_EQ(NativeTextFields::viewCount(), 0u);
    EXPECT_EQ(NativeTextFields::temporaryFieldsMade(), 1);
    NativeTextFields::sync();
    EXPECT_EQ(NativeTextFields::temporaryFieldsMade(), 1) << "only a tick that removed views makes one";
}

struct Layout {
    const char* what;
    float rotation;
    int alignment;
    float offsetX;
    std::array<float, 4> frame;
    float degrees;
};

class NativeTextFieldsLayoutTest : public NativeTextFieldsTest, public ::testing::WithParamInterface<Layout> { };

// A 480 x 320 view at content scale 2 and pixel scale 2 (one point per engine unit), a field
// at (100, 50) of 200 x 40 turned by 10 degrees.
TEST_P(NativeTextFieldsLayoutTest, TheFrameFollowsTheInterfaceRotationAndTheAlignment)
{
    const Layout& row = GetParam();
    metrics = { 2.0f, row.rotation, 480.0f, 320.0f, 2.0f, 2.0f, row.offsetX, 0.0f };
    field.alignment = row.alignment;
    field.rotation = 10.0f;
    field.dirty[Contract::FRAME] = true;
    HostTextView& view = liveView();
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(view.frame[i], row.frame[i]) << i;
    EXPECT_NEAR(view.rotationRadians, row.degrees * 0.01745329f, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Table, NativeTextFieldsLayoutTest,
    ::testing::Values(Layout { "uprightLeft", 0.0f, 0, 0.0f, { 100, 230, 200, 40 }, 10 },
        Layout { "uprightCentre", 0.0f, 1, 0.0f, { 0, 230, 200, 40 }, 10 },
        Layout { "uprightRightWithOffset", 0.0f, 2, 10.0f, { -95, 230, 200, 40 }, 10 },
        Layout { "plusNinetyLeft", 90.0f, 0, 0.0f, { 50, 100, 40, 200 }, 100 },
        Layout { "plusNinetyRight", 90.0f, 2, 0.0f, { 50, -100, 40, 200 }, 100 },
        Layout { "minusNinetyLeft", -90.0f, 0, 0.0f, { 390, 20, 40, 200 }, -80 },
        Layout { "minusNinetyCentre", -90.0f, 1, 0.0f, { 390, 120, 40, 200 }, -80 },
        Layout { "minusNinetyRight", -90.0f, 2, 0.0f, { 390, 220, 40, 200 }, -80 }),
    [](const auto& info) { return std::string(info.param.what); });

TEST_F(NativeTextFieldsTest, ATurnedInterfaceLaysEveryViewOutAgainWithoutDirtyFlags)
{
    HostTextView& view = liveView();
    const std::array<float, 4> upright = view.frame;
    metrics.rotation = 90.0f;
    NativeTextFields::sync();
    EXPECT_NE(view.frame, upright);
    EXPECT_FLOAT_EQ(field.lastRotation, 90.0f);
}

TEST_F(NativeTextFieldsTest, StyleFontAndInteractionAreAppliedAsTheCodesSay)
{
    HostTextView& view = liveView();
    field.textColour = Contract::WHITE;
    field.backgroundColour = 7;
    field.borderStyle = 9;
    field.fontName = "Sans";
    field.fontSize = 14;
    field.dirty[Contract::STYLE] = true;
    field.dirty[Contract::FONT] = true;
    Device::setFormFactor(true, false, false);
    NativeTextFields::sync();
    EXPECT_EQ(view.textColour, Contract::WHITE);
    EXPECT_EQ(view.backgroundColour, -1) << "an unknown colour leaves the view's";
    EXPECT_EQ(view.borderStyle, 0);
    EXPECT_FLOAT_EQ(view.fontSize, 28.0f) << "doubled on a tablet";
    EXPECT_TRUE(view.userInteraction);
    MoviePlayback::instance().playing = true;
    NativeTextFields::sync();
    EXPECT_FALSE(view.userInteraction) << "no touches while a movie plays";
}

TEST_F(NativeTextFieldsTest, TypingStopsAtTheLimitBackspaceTakesAWholeCharacterAndEnterEndsWithPlainQuotes)
{
    field.maxLength = 3;
    HostTextView& view = focusedView();
    EXPECT_EQ(inputStarts, 1) << "focus starts the host's text input";
    ASSERT_TRUE(NativeTextFields::isEditing());
    for (const char* typed : { "\xE2\x80\x9C", "a", "\xE2\x80\x9D", "b" })
        EXPECT_TRUE(NativeTextFields::typeText(typed));
    EXPECT_EQ(field.text,
        "\xE2\x80\x9C"
        "a\xE2\x80\x9D")
        << "the fourth character is refused";
    EXPECT_TRUE(NativeTextFields::editingKey(KeyTable::BACKSPACE, true));
    EXPECT_EQ(field.text,
        "\xE2\x80\x9C"
        "a");
    EXPECT_TRUE(NativeTextFields::typeText("\xE2\x80\x9D"));
    EXPECT_TRUE(NativeTextFields::typeText("\xFF")) << "taken by the view, refused as text";
    EXPECT_EQ(view.text,
        "\xE2\x80\x9C"
        "a\xE2\x80\x9D");
    EXPECT_TRUE(NativeTextFields::editingKey(KeyTable::ENTER, true));
    EXPECT_FALSE(NativeTextFields::isEditing());
    EXPECT_EQ(inputStarts, 0);
    EXPECT_FALSE(NativeTextFields::editingKey(KeyTable::A, true)) << "keys reach the table again";
    Contract::dispatchPendingEvents();
    EXPECT_EQ(heard(), (std::vector<std::string> { "0", "1 \"a\"" }));
}

TEST_F(NativeTextFieldsTest, TextTypedAfterTheDescriptionLeftTheListIsNeverWrittenToIt)
{
    HostTextView& view = focusedView();
    EXPECT_TRUE(NativeTextFields::typeText("a"));
    Contract::unregisterField(&field);
    EXPECT_TRUE(NativeTextFields::typeText("b"));
    EXPECT_EQ(field.text, "a");
    EXPECT_EQ(view.text, "ab") << "the view itself still edits until the next tick";
}

} // namespace
