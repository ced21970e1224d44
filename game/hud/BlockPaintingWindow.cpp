/*
 * Lays out the swatches as plain fills under a single listening button that spans them, so the
 * picked colour is found from the touch position. A swatch's place in the swatches vector is its
 * palette index: the constructor fills the vector in that order, and the touch handler hands the
 * index back to paletteColour to get the colour that was drawn.
 */
#include "game/hud/BlockPaintingWindow.h"

#include "engine/core/Event.h"
#include "engine/display/Fill.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIPanel.h"
#include "game/multiplayer/GameAction.h"
#include "game/multiplayer/LockstepQueue.h"

#include <memory>

namespace {

constexpr std::int32_t panelTint = 0xC8DBDB;
constexpr std::int32_t black = 0x000000;
constexpr std::int32_t borderGrey = 0xCCCCCC;
constexpr float swatchGap = 5.0f;
constexpr float gridX = 28.0f;
constexpr float gridY = 28.0f;
constexpr float buttonMargin = 10.0f;
constexpr float titleX = 29.0f;
constexpr float titleTop = 20.0f;
constexpr float titleSideMargin = 40.0f;
constexpr float shadowAlpha = 0.6f;
constexpr float shadowOffset = -1.5f;
constexpr float closeRaise = 2.0f;
constexpr std::int32_t textSize = 10;
constexpr std::int32_t textGridRows = 8;
constexpr std::int32_t textGridColumns = 9;
constexpr std::int32_t hookEvent = 1940;
constexpr std::int32_t levelCount = 3;

} // namespace

// Reads the index as a three-digit number in base 3, one digit per channel. Index 14 is 1*9 + 1*3
// + 2, which gives levels 1, 1 and 2: (136, 136, 221). The index must not be negative, as a
// negative remainder would become a huge array subscript.
std::array<std::int32_t, 3> BlockPaintingWindow::paletteColour(std::int32_t index)
{
    return { levels[static_cast<std::size_t>(index / (levelCount * levelCount) % levelCount)],
        levels[static_cast<std::size_t>(index / levelCount % levelCount)],
        levels[static_cast<std::size_t>(index % levelCount)] };
}

BlockPaintingWindow::BlockPaintingWindow()
{
    className = "BlockPaintingWindow";
    auto panel = std::make_unique<UIPanel>(UIPanel::skinBig, panelTint);
    setSize(panel->width, panel->height);
    addChildAt(panel.release(), 0);
    setChildColorAlpha(WindowChild::background, black, 0.0f, width, height);

    if (Button* close = getCloseButton()) {
        close->clickSound = "button_click.wav";
        close->setChildTexture(Button::backgroundId, "ui_button_close_new");
        close->setPosition(width - close->width, height + closeRaise, close->z);
    }

    auto title = std::make_unique<TextField>("smallText", textSize, textGridRows, textGridColumns);
    title->setText("Choose a color:");
    title->setWidth(width - titleSideMargin);
    title->setWordWrap(true);
    title->setShadow(black, shadowAlpha, shadowOffset, shadowOffset);
    // Text, width and wrapping are set first because the measured height depends on them.
    title->setPosition(titleX, height - title->getTextHeight() - titleTop, title->z);
    addChild(title.release());

    auto button = std::make_unique<Button>();
    button->clickSound = "button_click.wav";
    button->setPosition(gridX, gridY, button->z);
    button->addEventListener(ButtonEventType::press, Functor(this, &BlockPaintingWindow::onSwatchPressed));
    button->addEventListener(hookEvent, Functor(this, &BlockPaintingWindow::onSwatchHook));
    button->addEventListener(ButtonEventType::release, Functor(this, &BlockPaintingWindow::onSwatchTouched));
    button->addEventListener(ButtonEventType::click, Functor(this, &BlockPaintingWindow::onSwatchTouched));
    swatchButton = button.get();
    addChild(button.release());

    for (std::int32_t i = 0; i < SWATCH_COUNT; ++i) {
        const std::array<std::int32_t, 3> rgb = paletteColour(i);
        auto swatch = std::make_unique<Fill>(black, swatchWidth, swatchHeight, 1.0f, swatchWidth, swatchHeight);
        swatch->setSolidColor(true);
        swatch->setColorComponents(rgb[0], rgb[1], rgb[2], 1.0f);
        swatch->setBorderEnabled(true);
        swatch->setBorderWidth(1.0f);
        swatch->setBorderColor(borderGrey, 1.0f);
        const std::int32_t column = i % SWATCH_COLUMNS;
        const std::int32_t row = i / SWATCH_COLUMNS;
        // Positions start from the button's corner while it still sits at the grid origin (28,
        // 28). Swatch 14 is column 5, row 1, so it lands at x = 28 + 41 * 5 = 233 and y = 28 + 55
        // = 83.
        swatch->setPosition(swatchButton->x + (swatchWidth + swatchGap) * static_cast<float>(column),
            swatchButton->y + (swatchHeight + swatchGap) * static_cast<float>(row), swatch->z);
        swatches.push_back(swatch.get());
        addChild(swatch.release());
    }
    const float gridWidth = (swatchWidth + swatchGap) * SWATCH_COLUMNS - swatchGap;
    const float gridHeight = (swatchHeight + swatchGap) * (SWATCH_COUNT / SWATCH_COLUMNS) - swatchGap;
    // With the swatches placed, the button grows around them by a margin: the 364 by 160 grid gets
    // a 384 by 180 button at (18, 18). Moving it before the loop would shift the swatches too.
    swatchButton->setPosition(swatchButton->x - buttonMargin, swatchButton->y - buttonMargin, swatchButton->z);
    swatchButton->setSize(gridWidth + 2.0f * buttonMargin, gridHeight + 2.0f * buttonMargin);
}

BlockPaintingWindow::~BlockPaintingWindow() = default;

// Shares the handler of hookEvent, so an override of onSwatchHook gets presses as well; the colour
// itself is picked on release or click.
void BlockPaintingWindow::onSwatchPressed(Event* event)
{
    onSwatchHook(event);
}

// Tests the touch against the swatches in window coordinates. With the default sizes a point at
// (70, 30) is inside swatch 1, which spans x 69 to 105, and picks (51, 51, 136). A point in a gap
// or in the button's margin matches none and leaves the window open.
void BlockPaintingWindow::onSwatchTouched(Event* event)
{
    const auto* touch = dynamic_cast<const ButtonEvent*>(event);
    if (touch == nullptr)
        return;
    const std::array<float, 2> local = globalToLocal(false, touch->position[0], touch->position[1]);
    const float px = local[0];
    const float py = local[1];
    for (std::size_t i = 0; i < swatches.size(); ++i) {
        const Fill& swatch = *swatches[i];
        if (px < swatch.x || px >= swatch.x + swatchWidth || py < swatch.y || py >= swatch.y + swatchHeight)
            continue;
        // Without a block or an action nothing is queued, yet the window still closes.
        if (getBlock() != nullptr && action != nullptr) {
            const std::array<std::int32_t, 3> rgb = paletteColour(static_cast<std::int32_t>(i));
            action->queue(QUEUE_FORCED,
                ActionParams { static_cast<float>(rgb[0]), static_cast<float>(rgb[1]), static_cast<float>(rgb[2]),
                    0.0f, 0.0f });
        }
        close(true);
        return;
    }
}
