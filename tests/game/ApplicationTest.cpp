/*
 * Checks what constructing an Application leaves in process-wide state, such as the string table,
 * font slots, text styles, texture regions, currencies and button hooks, and what changes when it
 * is destroyed. That state outlives a single test, so the fixture clears it before and after each
 * one. A test first prepares the inputs the constructor reads, such as the device type or a
 * recording network, then constructs the application, then looks up results through global
 * accessors. The order matters, because a device set after construction would come too late for
 * the styles and regions chosen there.
 */
#include "game/Application.h"
#include "game/menus/SaveGameWindow.h"

#include "engine/core/GlobalEvents.h"
#include "engine/core/SoundSettings.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/graphics/TextureData.h"
#include "engine/graphics/TextureRegistry.h"
#include "engine/online/IGameNetwork.h"
#include "engine/platform/Device.h"
#include "engine/text/FontSlots.h"
#include "engine/text/Text.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"
#include "engine/text/WordFilter.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelBox.h"
#include "engine/ui/Window.h"
#include "game/KMText.h"
#include "game/StartupAtlases.h"
#include "game/data/GameCurrency.h"
#include "game/data/GameCurrencyAmount.h"
#include "game/data/InputAction.h"
#include "game/flow/GameState.h"
#include "game/hud/TopLayerRZ.h"
#include "game/menus/GameOpeningLoadingWindow.h"
#include "game/multiplayer/ChatSound.h"
#include "tests/engine/online/InstalledGameNetwork.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Shared fixture for every test here, including those registered under the StyleTest alias.
// Clearing on both sides means a test neither inherits state from an earlier one nor leaves its
// own behind.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override
    {
        // The network is dropped here and not in reset(), so a test that calls reset() itself in
        // mid-run does not touch an installed network.
        resetGameNetworkForTests();
        reset();
    }
    // Static and free of test data, so it can also run in the middle of a test, as the device-type
    // loop does between cases. It puts the device back to its default too, so any device setup has
    // to follow it.
    static void reset()
    {
        GlobalEvents::resetForTests();
        Text::resetForTests();
        WordFilter::resetForTests();
        Device::resetForTests();
        // Assigning a fresh value empties both the dispatcher and the find hook, so a hook found
        // set later was installed by the constructor.
        keyMappingHooks() = KeyMappingHooks {};
        FontSlots::resetForTests();
        TextStyleRegistry::resetForTests();
        TextureData::resetForTests();
        resetCurrenciesForTests();
        resetChatSoundForTests();
        resetGameStateForTests();
        resetScreenMetricsForTests();
        SoundSettings::resetForTests();
        Window::resetWindowStatics();
        GameOpeningLoadingWindow::resetLoadingForTests();
        Button::keyHintTemplate() = nullptr;
        // Runs last so that objects queued for deletion by the steps above are gone before the
        // next test starts.
        Object::runPendingDeletions();
    }
};

// Prefers language 4 and offers only 0 and 4, so an application that ends on index 4 must have
// asked the device rather than kept index 0.
struct FrenchDevice : Device {
    int getPreferredLanguage() override { return 4; }
    bool isLanguageAvailable(int index) override { return index == 0 || index == 4; }
};

TEST_F(ApplicationTest, ConstructionStartsTheStringTableInTheDevicesLanguage)
{
    // The listener is a captureless lambda turned into a plain function pointer by the unary plus,
    // so it cannot capture a local. A static can be reached without a capture.
    static std::vector<int> events;
    // The static keeps its contents if the test is repeated in one process, and old entries would
    // break the exact comparison below.
    events.clear();
    for (int kind : { GlobalEvent::stringTablesCreated, GlobalEvent::languageReapplyTexts })
        GlobalEvents::addEventListener(kind, Functor(+[](Event* event) { events.push_back(event->type); }));
    // The device singleton owns its object (the reset deletes it).
    Device::install(std::make_unique<FrenchDevice>());
    {
        // The inner scope destroys the application before the teardown event is dispatched, so the
        // null check at the end runs with both steps done.
        Application application;
        EXPECT_NE(dynamic_cast<KMText*>(Text::instance()), nullptr);
        // Comparing whole vectors fixes the order and the count: the table is created first, the
        // texts are reapplied second, and neither event fires twice.
        EXPECT_EQ(events, (std::vector<int> { GlobalEvent::stringTablesCreated, GlobalEvent::languageReapplyTexts }));
        EXPECT_EQ(Text::getLanguageIndex(), 4);
        EXPECT_EQ(Text::localizedText(StringId::LABEL_OK), "OK") << "no French strings ship";
        EXPECT_EQ(WordFilter::filterWords().size(), 70u);
    }
    GlobalEvents::dispatch(GlobalEvent::applicationTeardown);
    EXPECT_EQ(Text::instance(), nullptr);
}

// The save window writes through the saved-game writer while the application lives: without a
// battle there is nothing to save, so the save fails.
TEST_F(ApplicationTest, TheSaveWindowSavesThroughTheGamesWriterWhileTheApplicationLives)
{
    {
        Application application;
        // A fatal assertion, because the next line calls the operation and must not do so when it
        // is empty.
        ASSERT_TRUE(SaveGameWindow::saveOperation());
        EXPECT_FALSE(SaveGameWindow::saveOperation()("first game"));
    }
    // The operation is empty again once the application is gone, so a window cannot save through a
    // writer that no longer exists.
    EXPECT_FALSE(SaveGameWindow::saveOperation());
}

TEST_F(ApplicationTest, ConstructionLetsButtonsReadTheGamesInputActions)
{
    Application application;
    ASSERT_TRUE(keyMappingHooks().dispatcher);
    // Compares addresses: buttons must listen to the very dispatcher the input actions use, as an
    // equal but separate object would never deliver their events.
    EXPECT_EQ(keyMappingHooks().dispatcher(), &inputActionEvents());
    ASSERT_TRUE(keyMappingHooks().find);
    // An unknown action name gives an empty optional, not a default mapping.
    EXPECT_FALSE(keyMappingHooks().find("no such action").has_value());
}

} // namespace

namespace {

using StyleTest = ApplicationTest;

// Records every name it is given, in order, so a test can check both the value and the number of
// calls.
struct NamingNetwork : IGameNetwork {
    std::vector<std::string> names;
    void setDisplayName(const std::string& name) override { names.push_back(name); }
};

TEST_F(ApplicationTest, ConstructionEndsWithTheGamesTopLayerAndTheLoadingScreen)
{
    // Installed before the application because the constructor itself sends the display name. The
    // reference is used until the end of the test, and the network is reset only in TearDown.
    NamingNetwork& network = installGameNetwork<NamingNetwork>();
    // Both distances start at 10, a value the constructor does not use, so the 3000 and 120
    // expected below can only come from construction.
    SoundSettings::setDefaultMaxDistance(10.0f);
    SoundSettings::setDefaultReferenceDistance(10.0f);
    Application application;
    EXPECT_NE(dynamic_cast<TopLayerRZ*>(CorvaneApplication::topLayer()), nullptr);
    EXPECT_EQ(application.pendingScreen, Application::LOADING_SCREEN);
    EXPECT_TRUE(application.screenChangeInProgress);
    // One entry means the name was sent exactly once.
    EXPECT_EQ(network.names, std::vector<std::string> { "1" });
    EXPECT_EQ(chatSoundName(), "alert_message.wav");
    EXPECT_EQ(Window::defaultOpenSound(), "window_open.wav");
    EXPECT_FLOAT_EQ(SoundSettings::defaultMaxDistance(), 3000.0f);
    EXPECT_FLOAT_EQ(SoundSettings::defaultReferenceDistance(), 120.0f);
    EXPECT_FLOAT_EQ(application.stallTimeout, 10.0f);
    // The timer starts at the full timeout.
    EXPECT_FLOAT_EQ(application.stallTimer, 10.0f);
    EXPECT_TRUE(application.musicTrack.empty());
}

TEST_F(ApplicationTest, TheDestructorStoresTheQuitPhaseAndNothingElse)
{
    {
        // The phase is global, so it can be read while the application lives and again after the
        // scope has run its destructor.
        Application application;
        application.musicTrack = "main_menu.caf";
        EXPECT_EQ(gamePhase(), 4);
    }
    EXPECT_EQ(gamePhase(), GAME_PHASE_QUIT);
}

TEST_F(ApplicationTest, EveryLanguageGetsTheGamesFontsAndALanguageChangeSwitchesTheSlots)
{
    Application application;
    const FontSlots& slots = FontSlots::instance();
    // Indexed by slot, the same for each language tested: slots 0 and 1 share one font, 2 and 3
    // the other.
    const std::vector<std::string> expected { "CharriotDeluxe.ttf", "CharriotDeluxe.ttf", "Minercraftory.ttf",
        "Minercraftory.ttf" };
    for (int language : { 0, 3, 8, 11 })
        for (int slot = 0; slot < FontSlots::slotCount; ++slot)
            EXPECT_EQ(slots.getLanguageEntry(slot, language), expected[static_cast<std::size_t>(slot)]) << language;
    // The string table reaches the slots through the hook the application installs.
    Text::hooks().isLanguageAvailable = [](int) { return true; };
    // Changes only the table entries. The active slots keep their fonts until the language
    // changes, which is why slot 0 still reports the old name on the next line.
    FontSlots::instance().setRussianFontSlots("cyrillic.ttf", "", "", "");
    EXPECT_EQ(slots.getFontSlotName(0), "CharriotDeluxe.ttf");
    // Language 8 picks up the entries just written: slot 0 changes to the new font, while slot 1
    // has an empty entry and stays as it was.
    Text::setLanguageIndex(8);
    EXPECT_EQ(slots.getFontSlotName(0), "cyrillic.ttf");
    EXPECT_EQ(slots.getFontSlotName(1), "CharriotDeluxe.ttf") << "an empty entry keeps the slot's font";
}

TEST_F(StyleTest, FifteenStylesAndTheHotKeyStyleOnPointerDevicesOnly)
{
    struct Case {
        int deviceType;
        std::size_t styles;
        bool hotKeys;
    };
    // The third case expects one style more than the others, 15 + 1 = 16, and the extra one is
    // hotKeys.
    for (const Case& c : { Case { 0, 15, false }, Case { 1, 15, false }, Case { 2, 16, true } }) {
        // Without this the styles registered in the previous pass would still be there. The
        // previous application has already been destroyed at the end of its loop body.
        reset();
        // Must come after reset(), which restores the device defaults, and before the constructor,
        // which picks the styles.
        Device::setDeviceType(c.deviceType);
        Application application;
        EXPECT_EQ(TextStyleRegistry::instance().styles().size(), c.styles) << c.deviceType;
        EXPECT_EQ(TextStyleRegistry::instance().hasTextStyle("hotKeys"), c.hotKeys) << c.deviceType;
    }
}

TEST_F(StyleTest, StylesTakeTheirSlotFontSizeColourSpacingAlignmentAndShadow)
{
    struct Case {
        const char* name;
        const char* font;
        int slot;
        std::int32_t size;
        std::int32_t color;
        float lineSpacing;
        std::int32_t alignment;
        bool shadow;
        float shadowAlpha;
    };
    // A sample of the registered styles that covers both fonts, shadows on and off, and a negative
    // line spacing.
    const Case cases[] = {
        { "header", "Minercraftory.ttf", 2, 6, 0xffffff, 6.0f, 2, true, 0.6f },
        { "buttonText", "Minercraftory.ttf", 2, 5, 0xffffff, 6.0f, 6, true, 0.6f },
        { "smallTextNoShadow", "CharriotDeluxe.ttf", 0, 5, 0xdddddd, 3.0f, 2, false, 0.6f },
        { "tinyText", "CharriotDeluxe.ttf", 0, 4, 0xdddddd, 4.0f, 2, true, 0.6f },
        { "microButtonTextOrange", "CharriotDeluxe.ttf", 0, 4, 0xffcc33, -3.0f, 6, true, 0.7f },
        { "endStatValueStyle", "CharriotDeluxe.ttf", 0, 5, 0xffffff, 0.0f, 3, false, 0.7f },
        { "hotKeys", "CharriotDeluxe.ttf", 0, 10, 0xffcc33, 0.0f, 6, true, 1.0f },
    };
    // Needed for the hotKeys row, since that style is not registered on every device type.
    Device::setDeviceType(Device::DEVICE_TYPE_POINTER);
    Application application;
    for (const Case& c : cases) {
        const TextStyle* style = TextStyleRegistry::instance().findTextStyle(c.name);
        ASSERT_NE(style, nullptr) << c.name;
        EXPECT_EQ(style->fontName, c.font) << c.name;
        EXPECT_EQ(style->fontSlot, c.slot) << c.name;
        EXPECT_EQ(style->fontSize, c.size) << c.name;
        EXPECT_EQ(style->color, c.color) << c.name;
        EXPECT_FLOAT_EQ(style->lineSpacing, c.lineSpacing) << c.name;
        // Letter spacing, shadow colour and shadow offsets are the same for every sampled style,
        // so they are checked against constants and have no column in the table.
        EXPECT_FLOAT_EQ(style->letterSpacing, 0.0f) << c.name;
        EXPECT_EQ(style->alignment, c.alignment) << c.name;
        EXPECT_EQ(style->shadowOn, c.shadow) << c.name;
        EXPECT_EQ(style->shadowColor, 0u) << c.name;
        // The alpha is checked even where the shadow is off: smallTextNoShadow still carries 0.6.
        EXPECT_FLOAT_EQ(style->shadowAlpha, c.shadowAlpha) << c.name;
        EXPECT_FLOAT_EQ(style->shadowOffsetX, -1.0f) << c.name;
        EXPECT_FLOAT_EQ(style->shadowOffsetY, -1.0f) << c.name;
    }
}

TEST_F(ApplicationTest, TheAtlasRegionsAndTheirAdjustments)
{
    Application application;
    struct Case {
        const char* name;
        const char* file;
        float width;
        float height;
        std::int32_t x;
        std::int32_t y;
        std::int32_t frames;
        std::int32_t rows;
        std::int32_t columns;
    };
    // Returns a copy of the table row with the given name. An unknown name records a failure
    // without stopping the test, and the first row is returned only because the lambda has to
    // return something.
    const auto shared = [](const char* name) {
        for (const StartupAtlases::SharedRegion& row : StartupAtlases::sharedRegions)
            if (std::string(row.name) == name)
                return row;
        ADD_FAILURE() << name;
        return StartupAtlases::sharedRegions[0];
    };
    // These are the rows as the table holds them. The expectations below apply the adjustments to
    // them, so they follow the table if the atlas is repacked.
    const auto button = shared("ui_button");
    const auto dropDown = shared("ui_drop_down_button");
    const auto block = shared("menu_block2");
    const auto line = shared("ui_range_line_gradient");
    const auto title = shared("title");
    // Brace initialisation rejects an implicit conversion from a non-constant int to float, so the
    // computed sizes are converted explicitly.
    const auto w = [](int v) { return static_cast<float>(v); };
    // Block faces are 128-pixel cells, eight to a row: face 9 is column 1, row 1, so (128, 128),
    // and face 63 is column 7, row 7, so (896, 896). A two-frame region stores the size of one
    // frame, so ui_button halves its width for two columns and ui_drop_down_button its height for
    // two rows. menu_block2 loses one pixel on every side, hence x + 1 and width - 2, while
    // ui_range_line_gradient loses two pixels on the left and right only.
    const Case cases[] = {
        { "block_face0", "block_textures.pvr", 128, 128, 0, 0, 1, 1, 1 },
        { "block_face9", "block_textures.pvr", 128, 128, 128, 128, 1, 1, 1 },
        { "block_face63", "block_textures.pvr", 128, 128, 896, 896, 1, 1, 1 },
        { "meteor_gray", "menus.pvr", 128, 128, 512, 512, 1, 1, 1 },
        { "planet_zomblock_lights", "menus.pvr", 256, 256, 0, 0, 1, 1, 1 },
        { "ui_window_big_new", "shared.pvr", 400, 240, 402, 1, 1, 1, 1 },
        { "ui_button", "shared.pvr", w(button.width) / 2, w(button.height), button.x, button.y, 2, 1, 2 },
        { "ui_drop_down_button", "shared.pvr", w(dropDown.width), w(dropDown.height) / 2, dropDown.x, dropDown.y, 2, 2,
            1 },
        { "menu_block2", "shared.pvr", w(block.width - 2), w(block.height - 2), block.x + 1, block.y + 1, 1, 1, 1 },
        { "ui_range_line_gradient", "shared.pvr", w(line.width - 4), w(line.height), line.x + 2, line.y, 1, 1, 1 },
        { "title", "shared.pvr", w(title.width), w(title.height), title.x, title.y, 1, 1, 1 },
        // The engine's own key caps stay on a device without a keyboard.
        { "key_dark", "keyboard.png", 31, 31, 51, 93, 1, 1, 1 },
    };
    for (const Case& c : cases) {
        const TextureRegion* region = findTextureRegion(c.name);
        ASSERT_NE(region, nullptr) << c.name;
        EXPECT_EQ(region->textureFileName, c.file) << c.name;
        EXPECT_FLOAT_EQ(region->width, c.width) << c.name;
        EXPECT_FLOAT_EQ(region->height, c.height) << c.name;
        EXPECT_EQ(region->x, c.x) << c.name;
        EXPECT_EQ(region->y, c.y) << c.name;
        EXPECT_EQ(region->frameCount, c.frames) << c.name;
        EXPECT_EQ(region->frameRows, c.rows) << c.name;
        EXPECT_EQ(region->frameColumns, c.columns) << c.name;
        EXPECT_FLOAT_EQ(region->inverseScale, 1.0f) << c.name;
    }
    // Faces are numbered from 0, so 63 is the last and 64 must not exist.
    EXPECT_FALSE(hasTextureRegion("block_face64"));
    for (const char* key : { "key_med_dark", "key_med_light" })
        EXPECT_FALSE(hasTextureRegion(key)) << key;
    // Goes through the whole table, not just the sampled rows, so a row that was never registered
    // or went to another atlas is noticed.
    for (const StartupAtlases::SharedRegion& row : StartupAtlases::sharedRegions)
        EXPECT_EQ(findTextureRegion(row.name)->textureFileName, "shared.pvr") << row.name;
}

TEST_F(ApplicationTest, PointerDevicesGetUntexturedKeyCapsTheHintTemplateAndTheAspectLimits)
{
    Device::setDeviceType(Device::DEVICE_TYPE_POINTER);
    Application application;
    struct Case {
        const char* name;
        float width;
    };
    // Widths come in three steps, 30, 50 and 100, each for a dark and a light cap, and all share
    // the height of 30.
    for (const Case& c : { Case { "key_dark", 30 }, Case { "key_light", 30 }, Case { "key_med_dark", 50 },
             Case { "key_med_light", 50 }, Case { "key_long_dark", 100 }, Case { "key_long_light", 100 } }) {
        const TextureRegion* region = findTextureRegion(c.name);
        ASSERT_NE(region, nullptr) << c.name;
        // An empty file name marks a region without a texture. For key_dark this replaces the 31
        // by 31 piece of keyboard.png that the atlas test expects on the default device.
        EXPECT_EQ(region->textureFileName, "") << c.name;
        EXPECT_FLOAT_EQ(region->width, c.width) << c.name;
        EXPECT_FLOAT_EQ(region->height, 30.0f) << c.name;
        EXPECT_EQ(region->x, 0) << c.name;
        EXPECT_EQ(region->y, 0) << c.name;
    }
    const LabelBox* hint = Button::keyHintTemplate().get();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->solidColor);
    // The fill is compared as one packed number, the border below as three separate bytes.
    EXPECT_EQ(hint->getColor(), 0x333333);
    EXPECT_EQ(hint->borderColor, (std::array<std::uint8_t, 3> { 0x55, 0x55, 0x55 }));
    EXPECT_FLOAT_EQ(hint->scaleX, 0.4f);
    EXPECT_FLOAT_EQ(hint->scaleZ, 0.4f);
    EXPECT_FLOAT_EQ(hint->paddingTop, -1.0f);
    EXPECT_FLOAT_EQ(hint->paddingRight, 4.0f);
    EXPECT_FLOAT_EQ(hint->paddingBottom, 1.0f);
    EXPECT_FLOAT_EQ(hint->paddingLeft, 7.0f);
    // Checked before the label is dereferenced on the next line.
    ASSERT_NE(hint->label(), nullptr);
    EXPECT_EQ(hint->label()->color, 0xffcc33u) << "the label takes the hot-key style";
    EXPECT_TRUE(screenMetrics().aspectLimitsEnabled);
    EXPECT_FLOAT_EQ(screenMetrics().minAspect, 1.0f);
    EXPECT_FLOAT_EQ(screenMetrics().maxAspect, 2.0f);
}

TEST_F(ApplicationTest, TabletsGetNoHintTemplateAndNoAspectLimits)
{
    Device::setFormFactor(true, false, false);
    Application application;
    // The fixture cleared the template beforehand, so null here means the constructor did not
    // create one for this form factor.
    EXPECT_EQ(Button::keyHintTemplate().get(), nullptr);
    EXPECT_FALSE(screenMetrics().aspectLimitsEnabled);
}

TEST_F(ApplicationTest, TheTwoCurrenciesWithTheirCategoriesAndPrefixes)
{
    Application application;
    const GameCurrency* minerals = findCurrency("minerals");
    const GameCurrency* rare = findCurrency("rare_minerals");
    ASSERT_NE(minerals, nullptr);
    ASSERT_NE(rare, nullptr);
    // The full list in order, so an extra, missing or swapped currency fails even though both
    // lookups above succeeded.
    EXPECT_EQ(registeredCurrencyNames(), (std::vector<std::string> { "minerals", "rare_minerals" }));
    EXPECT_EQ(minerals->displayName, "Minerals");
    EXPECT_EQ(minerals->description, "In-game currency");
    EXPECT_EQ(minerals->icon, "");
    EXPECT_EQ(minerals->category, 10);
    EXPECT_EQ(minerals->prefix, "m: ");
    EXPECT_EQ(minerals->value, 0);
    EXPECT_EQ(minerals->maximum, -1);
    EXPECT_EQ(rare->displayName, "Rare Minerals");
    EXPECT_EQ(rare->description, "Global currency");
    EXPECT_EQ(rare->icon, "ui_icon_resource_rare_blue");
    EXPECT_EQ(rare->category, 9);
    // The two currencies differ in how they are marked: this one has an icon and no prefix, while
    // minerals has a prefix and no icon.
    EXPECT_EQ(rare->prefix, "");
    EXPECT_EQ(rare->maximum, -1);
}

} // namespace
