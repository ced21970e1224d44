// The options screens drawn on llvmpipe: the engine's options screen (screen -98) with its
// window, and the game's options window in the menu's variant, at the top of its list and
// scrolled down to the music player and the data section.
#include "engine/display/Fill.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/OptionSet.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/GameOptionsList.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/OptionsListRZ.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Window.h"
#include "game/menus/GameOptionsScreen.h"
#include "game/menus/GameOptionsWindow.h"
#include "game/menus/OptionsWindow.h"
#include "tests/engine/ui/UIPictureTest.h"
#include "tests/game/hud/StartupAtlasTestRegions.h"
#include "tests/game/menus/MenuCatalogues.h"

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>

namespace {

constexpr float unitsWide = 480.0f;
constexpr float unitsHigh = 320.0f;
constexpr std::int32_t lowText = 166;
constexpr std::int32_t unsupportedHint = 873;

using OptionsPictureBase = uipicture::PictureTest<960, 640, 24, 400>;

class OptionsPicturesGl : public OptionsPictureBase {
protected:
    void SetUp() override
    {
        OptionsPictureBase::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Window::resetWindowStatics();
        screenMetrics().stageWidth = unitsWide;
        screenMetrics().stageHeight = unitsHigh;
        corvane::uiBounds().publishInsetRect();
        registerStartupAtlasTestRegions();
        registerLobbyTextStyles();
        // The string table's texts of the graphics options.
        setOptionTextSource([](std::int32_t id) {
            static const std::map<std::int32_t, std::string> texts { { 137, "On" }, { 138, "Off" }, { 147, "Lighting" },
                { 148, "Reflections" }, { 149, "Resolution" }, { 150, "Ambient Occlusion" }, { 152, "Soft Shadows" },
                { 166, "Low" }, { 167, "Med" }, { 168, "High" }, { 169, "Ultra" },
                { unsupportedHint, "Your device does not support this graphics option." } };
            const auto found = texts.find(id);
            return found != texts.end() ? found->second : std::string();
        });
        // The header and button styles of the compact rows, beside the lobby's.
        for (const auto& [style, size, alignment] :
            { std::tuple { "header", 8, TextAlign::centre }, std::tuple { "buttonText", 7, TextAlign::centre } })
            TextStyleRegistry::instance().registerTextStyle(
                style, "CharriotDeluxe.ttf", size, 0xFFFFFF, alignment, false, 0, 0, 0, 0.5f, -1, -1);
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            setOptionTextSource(nullptr);
            root_.reset();
            Object::runPendingDeletions();
            Window::resetWindowStatics();
        }
        OptionsPictureBase::TearDown();
    }

    DisplayObject& background()
    {
        DisplayObject& top = root(unitsWide);
        top.addChild(new Fill(0x20303a, unitsWide, unitsHigh, 1.0f, 0.0f, 0.0f));
        return top;
    }
};

TEST_P(OptionsPicturesGl, TheEngineOptionsScreen)
{
    DisplayObject& top = background();
    // The screen is the application's layer, in whose units the list clips its rows (from its
    // construction on); it stands at the root's origin, in the root's units.
    scrollPaneHooks().isApplicationLayer
        = [](const DisplayObject* node) { return dynamic_cast<const GameOptionsScreen*>(node) != nullptr; };
    auto* screen = new GameOptionsScreen();
    top.addChild(screen);
    step(60);
    expectPicture("menu_options_screen");
}

TEST_P(OptionsPicturesGl, TheMenusOptionsWindow)
{
    DisplayObject& top = background();
    auto* window = new OptionsWindow(false, false);
    window->setPosition((unitsWide - window->width) / 2.0f, (unitsHigh - window->height) / 2.0f, 0.0f);
    top.addChild(window);
    window->onOpen();
    window->onOpenAnimationDone(nullptr);
    step(60);
    expectPicture("menu_options_window");
}

// A graphics option the device cannot offer shows its description under its caption: the line
// stays in the caption's column, clear of the caption above it and of the control beside it,
// inside its row, in the compact list and in the plain one.
TEST_P(OptionsPicturesGl, AnOptionsDescriptionStandsUnderItsCaptionInItsColumn)
{
    OptionSet lighting("lighting", "Lighting");
    lighting.addOption(lowText, "0", unsupportedHint);
    lighting.selectIndex(0);
    OptionSet shadows("shadows_mode", "Shadow Mode");
    shadows.addOption("Off", "0");
    shadows.selectIndex(0);
    // The two lists of the options windows' width, one above the other.
    constexpr float listWidth = OptionsWindow::listWidth;
    constexpr float listHeight = 140.0f;
    constexpr float listX = (unitsWide - listWidth) / 2.0f;
    DisplayObject& top = background();
    const auto build = [&](GameOptionsList* list, float y) {
        list->optionSource = [&](const std::string& name) -> OptionSet* {
            return name == "lighting" ? &lighting : name == "shadows_mode" ? &shadows : nullptr;
        };
        list->setPosition(listX, y, 0.0f);
        top.addChild(list);
        list->addHeaderRow("Graphics", 10.0f);
        LabelButton* described = list->addOptionRow("lighting");
        list->addOptionRow("shadows_mode");
        return described;
    };
    LabelButton* compactRow = build(new OptionsListRZ(ListOrientation::vertical, listWidth, listHeight), 170.0f);
    LabelButton* plainRow = build(new GameOptionsList(ListOrientation::vertical, listWidth, listHeight), 10.0f);
    for (const auto& [button, name] : { std::pair { compactRow, "compact" }, std::pair { plainRow, "plain" } }) {
        SCOPED_TRACE(name);
        ASSERT_NE(button, nullptr);
        DisplayObject* row = button->getParent();
        TextField* caption = GameOptionsList::rowCaption(row);
        auto* description = dynamic_cast<TextField*>(row->getChildByName(OptionRowChild::description));
        ASSERT_NE(caption, nullptr);
        ASSERT_NE(description, nullptr);
        EXPECT_EQ(description->getText(), "Your device does not support this graphics option.");
        EXPECT_TRUE(description->isVisible());
        EXPECT_EQ(description->alignment, caption->alignment);
        // Its line from its bottom up to its scaled height, against the caption's bottom.
        EXPECT_GE(description->y, 0.0f);
        EXPECT_LE(description->y + description->getTextHeight(true), caption->y);
        EXPECT_GE(description->getTextLeft(), caption->x - 0.01f);
        EXPECT_LE(description->getTextRight(), caption->x + caption->width + 0.01f);
        EXPECT_LE(description->getTextRight(), button->x) << "clear of the control";
    }
    step(60);
    expectPicture("menu_options_described_row");
}

// A slider row's slider stays in its row beside the caption's column: its minimum label, its
// track and its maximum label side by side, the handle at either end clear of the labels, in
// the compact list (the short bar) and in the plain one.
TEST_P(OptionsPicturesGl, ASlidersLabelsTrackAndHandleStayInItsRow)
{
    DisplayObject& top = background();
    float volume = 1.0f;
    for (GameOptionsList* list : { static_cast<GameOptionsList*>(new OptionsListRZ(
                                       ListOrientation::vertical, OptionsWindow::listWidth, OptionsWindow::listHeight)),
             new GameOptionsList(ListOrientation::vertical, OptionsWindow::listWidth, OptionsWindow::listHeight) }) {
        SCOPED_TRACE(list->getClassName());
        top.addChild(list);
        Slider* slider = list->addSliderRow("Music Volume", 0.0f, 1.0f, &volume);
        ASSERT_NE(slider, nullptr);
        const DisplayObject* row = slider->getParent();
        const TextField* caption = GameOptionsList::rowCaption(row);
        TextField* low = slider->label(SliderChild::minimumLabel);
        TextField* high = slider->label(SliderChild::maximumLabel);
        const Button* bar = slider->track();
        ASSERT_NE(caption, nullptr);
        ASSERT_NE(low, nullptr);
        ASSERT_NE(high, nullptr);
        ASSERT_NE(bar, nullptr);
        EXPECT_GT(bar->width, 0.0f);
        EXPECT_GE(slider->x + low->getTextLeft(), caption->x + caption->width) << "right of the caption's column";
        EXPECT_LE(slider->x + high->getTextRight(), row->width + 0.01f) << "inside the row";
        const float handleHalf = slider->handle()->width / 2.0f;
        EXPECT_LE(low->getTextRight(), bar->x - handleHalf + 0.01f) << "the handle at the minimum clears its label";
        EXPECT_GE(high->getTextLeft(), bar->x + bar->width + handleHalf - 0.01f)
            << "the handle at the maximum clears its label";
        EXPECT_FLOAT_EQ(static_cast<float>(slider->getValue()), 1.0f) << "the value is kept";
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, OptionsPicturesGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
