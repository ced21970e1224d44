// The top layer's ping read-out, orientation prompt, text-entry windows and named alerts, over
// hooks the test fills in place of the application's.
#include "AlertTestSupport.h"
#include "engine/display/Sprite.h"
#include "engine/text/Text.h"
#include "engine/text/TextField.h"
#include "engine/ui/AlertWindow.h"
#include "engine/ui/Button.h"
#include "engine/ui/ConfirmWindow.h"
#include "engine/ui/TopLayer.h"

#include <string>

namespace {

// A top layer that shows what its named alerts would say.
class ReadableTopLayer : public TopLayer {
public:
    // Looks the name up without inserting it. An unknown name gives an empty string, so a missing
    // alert shows up as a failed comparison.
    std::string alertTextOf(const std::string& name) const
    {
        const auto found = alertTexts_.find(name);
        return found != alertTexts_.end() ? found->second : std::string();
    }
};

// The hooks read the fixture's fields through this, so a test changes ping, online or
// wantsLandscape and then calls update() to let the layer see the new value.
class TopLayerTest : public AlertLayerTest {
protected:
    void SetUp() override
    {
        AlertLayerTest::SetUp();
        Text::initialize(std::make_unique<Text>());
        TopLayerHooks& hooks = topLayerHooks();
        hooks.pingTime = [this] { return ping; };
        hooks.isInOnlineMatch = [this] { return online; };
        hooks.serviceName = [] { return std::string("Game Service"); };
        hooks.prefersLandscape = [this] { return wantsLandscape; };
        hooks.prefersPortrait = [this] { return !wantsLandscape; };
        hooks.toggleOrientation = [this] { ++toggles; };
        // The layer is built last because its construction already consults the hooks and the text
        // system is expected to be there. A test that needs a different hook at construction has
        // to build a layer of its own.
        top = std::make_unique<ReadableTopLayer>();
    }
    void TearDown() override
    {
        // The layer goes first, while the Text instance it was built with still exists.
        top.reset();
        Text::resetForTests();
        AlertLayerTest::TearDown();
    }

    std::int32_t ping = 0;
    bool online = false;
    bool wantsLandscape = true;
    int toggles = 0;
    std::unique_ptr<ReadableTopLayer> top;
};

TEST_F(TopLayerTest, ThePingReadOutShowsOnlyInAnOnlineMatchInItsColours)
{
    struct Case {
        std::int32_t ping;
        bool online;
        float alpha;
        std::uint32_t colour;
    };
    // The rows sit on both sides of each colour limit: 100 is still fast and 101 fair, 250 still
    // fair and 251 slow. A ping of 0 hides the read-out even online, and being offline hides it
    // whatever the ping.
    const Case cases[] = {
        { 0, true, 0.0f, 0 },
        { 1, true, TopLayer::pingAlpha, TopLayer::fastPingColour },
        { 100, true, TopLayer::pingAlpha, TopLayer::fastPingColour },
        { 101, true, TopLayer::pingAlpha, TopLayer::fairPingColour },
        { 250, true, TopLayer::pingAlpha, TopLayer::fairPingColour },
        { 251, true, TopLayer::pingAlpha, TopLayer::slowPingColour },
        { 251, false, 0.0f, 0 },
    };
    TextField* field = top->pingText.get();
    ASSERT_NE(field, nullptr);
    for (const Case& c : cases) {
        ping = c.ping;
        online = c.online;
        top->update();
        EXPECT_FLOAT_EQ(field->alpha, c.alpha) << c.ping << (c.online ? " online" : " offline");
        // A hidden read-out is judged by its alpha alone, so the colour 0 in the hidden rows is a
        // filler and is not compared.
        if (c.alpha > 0.0f) {
            EXPECT_EQ(field->color, c.colour) << c.ping;
            EXPECT_EQ(field->getText(), "Ping: " + std::to_string(c.ping));
        }
    }
}

TEST_F(TopLayerTest, TheOrientationPromptFollowsTheScreenAndItsButtonTogglesTheOrientation)
{
    top->update();
    EXPECT_FALSE(top->orientationPromptShown) << "a landscape screen for a landscape application";
    // The screen is now taller than wide while wantsLandscape is still true, which is the mismatch
    // that brings up the prompt on the next update.
    screen(320.0f, 480.0f);
    top->update();
    ASSERT_TRUE(top->orientationPromptShown);
    auto* prompt = dynamic_cast<ConfirmWindow*>(top->getWindowByName(TopLayer::orientationPromptName));
    ASSERT_NE(prompt, nullptr);
    EXPECT_NE(prompt->getMessage().find("icon_rotate_device_to_landscape"), std::string::npos);
    // The confirm button is hidden by its alpha and stays part of the window. The button left is
    // the cancel one, which is why the toggle is triggered through onCancel() below.
    EXPECT_FLOAT_EQ(prompt->getConfirmButton()->alpha, 0.0f) << "one button only";
    // A second update with the same mismatch has to find the open prompt. Comparing the pointers
    // catches a prompt that is rebuilt every frame.
    top->update();
    EXPECT_EQ(top->getWindowByName(TopLayer::orientationPromptName), prompt) << "shown once";
    prompt->onCancel();
    EXPECT_EQ(toggles, 1);
    // The toggle hook merely counts, so the screen has to be turned by hand before the layer can
    // see that the mismatch is gone.
    screen(480.0f, 320.0f);
    top->update();
    EXPECT_FALSE(top->orientationPromptShown);
}

// The prompt's message is an inline picture: the toolkit makes it an unlit sprite of the icon
// at 0.6 of the image's own size; the name "fill" gives a plain coloured box instead.
TEST_F(TopLayerTest, ThePromptsPictureIsAnUnlitSpriteOfTheIconAtSixTenthsOfItsSize)
{
    // The image has to be known before the update that builds the prompt, since the sprite's size
    // is derived from it: 120 x 0.6 = 72 wide and 80 x 0.6 = 48 high.
    fakeImage("icon_rotate_device_to_landscape", 120.0f, 80.0f);
    screen(320.0f, 480.0f);
    top->update();
    auto* prompt = dynamic_cast<ConfirmWindow*>(top->getWindowByName(TopLayer::orientationPromptName));
    ASSERT_NE(prompt, nullptr);
    auto* message = dynamic_cast<TextField*>(prompt->getChildById(AlertChild::message));
    ASSERT_NE(message, nullptr);
    auto* icon = dynamic_cast<Sprite*>(message->getInlineObject(0));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getImageName(), "icon_rotate_device_to_landscape");
    EXPECT_FLOAT_EQ(icon->width, 72.0f);
    EXPECT_FLOAT_EQ(icon->height, 48.0f);
    EXPECT_TRUE(icon->ignoreLighting);
    EXPECT_EQ(message->getText(), "  ") << "nothing but the picture between two blanks";

    // The caller owns the object makeInlineImage() returns, so it is held here for the length of
    // the test.
    std::unique_ptr<DisplayObject> box(makeInlineImage("fill"));
    auto* filled = dynamic_cast<Sprite*>(box.get());
    ASSERT_NE(filled, nullptr);
    EXPECT_TRUE(filled->solidColor);
    EXPECT_TRUE(filled->getImageName().empty());
    EXPECT_TRUE(filled->ignoreLighting);
}

// The prompt's window hides its confirm button and moves its cancel button: once closed it is
// never handed out again as a plain confirmation.
TEST_F(TopLayerTest, AClosedPromptIsNotReusedForALaterConfirmation)
{
    screen(320.0f, 480.0f);
    top->update();
    ASSERT_NE(top->getWindowByName(TopLayer::orientationPromptName), nullptr);
    screen(480.0f, 320.0f);
    top->update();
    // Time has to pass for the closing window to finish, and the queued deletions have to run,
    // before the next alert is requested. Otherwise the test would not reach the state in which a
    // closed window could be handed out again.
    advanceUiTime(2.0f);
    Object::runPendingDeletions();
    auto* later = dynamic_cast<ConfirmWindow*>(top->showAlertWithListener("Sure?", Functor(), -1));
    ASSERT_NE(later, nullptr);
    // Full alpha tells an ordinary confirmation from the prompt's window, whose confirm button was
    // set to 0.
    EXPECT_FLOAT_EQ(later->getConfirmButton()->alpha, 1.0f);
    EXPECT_EQ(top->getWindowByName(TopLayer::orientationPromptName), nullptr);
}

TEST_F(TopLayerTest, EachTextEntryIsAFreshWindowWithAMaximumOf256WhenNoneIsGiven)
{
    std::vector<std::int32_t> lengths;
    // The maker records the maximum length it is given, so the test sees the value after the layer
    // has applied its default. It refers to the local list and is usable only while this test
    // runs.
    topLayerHooks().createTextInputWindow = [&](const std::string&, std::int32_t, std::int32_t maxLength) {
        lengths.push_back(maxLength);
        return new Window();
    };
    // Both 0 and -1 count as no maximum and reach the maker as 256, while 12 is passed on as it
    // is.
    Window* first = top->showTextInputWindow("Name", Functor(), 0, 0);
    Window* second = top->showTextInputWindow("Name", Functor(), 0, -1);
    Window* third = top->showTextInputWindow("Name", Functor(), 0, 12);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(second, third);
    EXPECT_EQ(lengths, (std::vector<std::int32_t> { 256, 256, 12 }));
    // The window is marked to be destroyed when it closes, which fits a new one being made for
    // each request.
    EXPECT_TRUE(first->destroyOnClose);
}

TEST_F(TopLayerTest, WithoutAWindowMakerNoTextEntryIsShown)
{
    // SetUp leaves createTextInputWindow unset, so the layer has nothing to build the window with
    // and returns null.
    EXPECT_EQ(top->showTextInputWindow("Name", Functor(), 0, 0), nullptr);
}

TEST_F(TopLayerTest, ADrawnCursorIsBuiltOnlyWhenThePointerShowsOneAtConstruction)
{
    // The fixture's layer was built before cursorEnabled was set, so it has no pointer sprite. The
    // second layer is built after the hook is in place and owns one as its child.
    EXPECT_EQ(top->pointerSprite, nullptr);
    topLayerHooks().cursorEnabled = [] { return true; };
    ReadableTopLayer withCursor;
    ASSERT_NE(withCursor.pointerSprite, nullptr);
    EXPECT_EQ(withCursor.pointerSprite->getParent(), &withCursor);
}

TEST_F(TopLayerTest, TheSignInAlertNamesTheServiceOnce)
{
    // The service name comes from the serviceName hook of SetUp. The whole text is compared, so a
    // repeated name would fail as well as a missing one.
    EXPECT_EQ(top->alertTextOf("GameCenter.notLoggedIn"), "You must be logged into: Game Service.");
}

} // namespace
