// The game's top layer on llvmpipe with the fonts of the picture tests: an alert alone on its
// panel, the prompt that asks to turn the device (its turning-device picture made inline in the
// message, one button centred under it), and the ping read-out in its three colours.
#include "TopLayerPictureTest.h"
#include "engine/display/Sprite.h"
#include "engine/text/TextField.h"
#include "engine/ui/AlertWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/ConfirmWindow.h"
#include "game/hud/AlertWindowRZ.h"

#include <array>
#include <string>

namespace {

class TopLayerPicturesGl : public TopLayerPictureTest {
protected:
    static void centre(HostedWindow& window)
    {
        window.setPosition((unitsWide - window.width) / 2.0f, (unitsHigh - window.height) / 2.0f, 0.0f);
    }
};

TEST_P(TopLayerPicturesGl, AnAlertAloneShowsItsCentredMessageOnItsPanel)
{
    TopLayerRZ& layer = topLayer(root(unitsWide));
    HostedWindow* alert = layer.showAlert("The connection was lost.", -1);
    ASSERT_NE(alert, nullptr);
    EXPECT_NE(dynamic_cast<AlertWindowRZ*>(alert), nullptr) << "the game's look";
    centre(*alert);
    step(30);
    auto* message = dynamic_cast<TextField*>(alert->getChildById(AlertChild::message));
    ASSERT_NE(message, nullptr);
    EXPECT_GT(message->getTextWidth(false), 0.0f) << "the message is set in its style's font";
    EXPECT_NEAR(message->getTextCenterX(), alert->width / 2.0f, 0.5f) << "the message stands in the middle";
    expectPicture("hud_alert_alone");
}

// The prompt's message is nothing but the inline picture of a device turning to the shape the
// application wants, made from its image at 0.6 of its size; its one button stands in the
// middle under it.
TEST_P(TopLayerPicturesGl, TheOrientationPromptShowsTheTurningDeviceAndOneButton)
{
    topLayerHooks().prefersLandscape = [] { return false; };
    topLayerHooks().prefersPortrait = [] { return true; };
    TopLayerRZ& layer = topLayer(root(unitsWide));
    layer.update();
    ASSERT_TRUE(layer.orientationPromptShown) << "a landscape screen for an application that wants portrait";
    auto* prompt = dynamic_cast<ConfirmWindow*>(layer.getWindowByName(TopLayer::orientationPromptName));
    ASSERT_NE(prompt, nullptr);
    centre(*prompt);
    step(30);
    auto* message = dynamic_cast<TextField*>(prompt->getChildById(AlertChild::message));
    ASSERT_NE(message, nullptr);
    auto* icon = dynamic_cast<Sprite*>(message->getInlineObject(0));
    ASSERT_NE(icon, nullptr) << "the message's inline picture is made";
    EXPECT_EQ(icon->getParent(), message);
    EXPECT_NE(icon->texture, nullptr);
    EXPECT_GT(icon->width, 0.0f);
    EXPECT_FLOAT_EQ(icon->width, message->getInlineObjectEntry(0)->w * 0.6f) << "drawn at 0.6 of its size";
    Button* cancel = prompt->getCancelButton();
    ASSERT_NE(cancel, nullptr);
    EXPECT_NEAR(cancel->x + cancel->getScaledWidth() / 2.0f, prompt->width / 2.0f, 0.5f);
    expectPicture("hud_orientation_prompt");
}

// Three layers one above the other, each reading out another round-trip time: green up to
// 100 ms, yellow up to 250 ms, red above.
TEST_P(TopLayerPicturesGl, ThePingReadOutTakesItsColourFromTheRoundTripTime)
{
    DisplayObject& top = root(unitsWide);
    std::int32_t ping = 0;
    topLayerHooks().isInOnlineMatch = [] { return true; };
    topLayerHooks().pingTime = [&ping] { return ping; };
    constexpr float rowStep = 40.0f;
    struct Row {
        std::int32_t ping;
        std::uint32_t colour;
    };
    const std::array<Row, 3> rows { Row { 100, TopLayer::fastPingColour }, Row { 250, TopLayer::fairPingColour },
        Row { 251, TopLayer::slowPingColour } };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto* layer = new TopLayerRZ();
        top.addChild(layer);
        layer->setPosition(0.0f, rowStep * static_cast<float>(i), 0.0f);
        ping = rows[i].ping;
        layer->update();
        TextField* field = layer->pingText.get();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->color, rows[i].colour) << rows[i].ping;
        EXPECT_FLOAT_EQ(field->alpha, TopLayer::pingAlpha);
    }
    step(3);
    expectPicture("hud_ping_colours");
}

INSTANTIATE_TEST_SUITE_P(Contexts, TopLayerPicturesGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
