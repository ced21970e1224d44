#include "game/menus/TestScreen.h"

#include "engine/core/AnimatorObject.h"
#include "engine/display/Canvas.h"
#include "engine/display/Fill.h"
#include "engine/display/Sprite.h"
#include "engine/graphics/ScreenMetrics.h"
#include "game/menus/TestScreenAtlas.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

// The screen is laid out on a grid of this many units across; a unit is a fraction of the
// layer's width, so the picture keeps its proportions on any screen size.
constexpr float gridColumns = 16.0f;
constexpr float tileRepeats = 3.0f;
// A negative hold keeps a message until it is hidden.
constexpr float keepMessage = -1.0f;

Sprite* place(Sprite* sprite, float x, float y, float width, float height)
{
    sprite->setPosition(x, y, 0.0f);
    sprite->setWidth(width);
    sprite->setHeight(height);
    return sprite;
}

} // namespace

TestScreen::TestScreen()
{
    className = "TestScreen";
}

TestScreen::~TestScreen() = default;

void TestScreen::buildContent()
{
    Layer2D::buildContent();
    if (built_)
        return;
    built_ = true;
    TestScreenAtlas::registerRegions();
    // Before the usable area is known the layer has no size: the screen's then stands in.
    const std::array<float, 2> screen = getStageSize();
    const float scale = scaleX > 0.0f ? scaleX : 1.0f;
    const float across = width > 0.0f ? width : screen[0] / scale;
    const float down = height > 0.0f ? height : screen[1] / scale;
    if (width <= 0.0f || height <= 0.0f) {
        setSize(across, down);
        // The messages column is placed again against the new size.
        if (LayoutBase* column = getMessageColumn(); column != nullptr)
            column->placeByAlignment(this, messageColumnAnchor, 0.0f, 0.0f);
    }
    const float unit = std::max(across, 1.0f) / gridColumns;
    addSprites(unit, down);
    addFillAndCanvas(unit);
    // Shown at once and held, so every frame of the screen looks the same.
    if (UIWidget* box = showStickyMessage(messageText, 0, MessageMode::useDefault, keepMessage); box != nullptr) {
        defaultAnimator().stopAnimation(box, &box->alpha, true);
        box->setAlpha(1.0f);
    }
}

void TestScreen::addSprites(float unit, float top)
{
    // Upper row: the nine-slice panel, the sheet's third frame, the checker as one quad.
    auto panel = std::make_unique<Sprite>("ts_panel", 0.0f, 0.0f);
    panel->setNineSliceInset(static_cast<float>(TestScreenAtlas::panelInset));
    addChild(place(panel.release(), unit, top - 5.0f * unit, 4.0f * unit, 3.0f * unit));
    const auto frameSize = static_cast<float>(TestScreenAtlas::regions[1].width / TestScreenAtlas::regions[1].columns);
    auto sheet = std::make_unique<Sprite>("ts_sheet", frameSize, frameSize);
    sheet->gotoFrame(2.0f);
    addChild(place(sheet.release(), 6.0f * unit, top - 5.0f * unit, 3.0f * unit, 3.0f * unit));
    addChild(place(std::make_unique<Sprite>("ts_tile", 0.0f, 0.0f).release(), 10.0f * unit, top - 5.0f * unit,
        3.0f * unit, 3.0f * unit));
    // Middle row: the tiled checker, the ring as a border frame, the tinted patch.
    auto tiles = std::make_unique<Sprite>(TestScreenAtlas::tileFileName, 0.0f, 0.0f);
    tiles->setTextureTiling(static_cast<std::int32_t>(tileRepeats), 2);
    addChild(place(tiles.release(), unit, top - 9.0f * unit, 4.0f * unit, 3.0f * unit));
    auto ring = std::make_unique<Sprite>("ts_ring", 0.0f, 0.0f);
    ring->setBorderInset(static_cast<float>(TestScreenAtlas::ringInset));
    addChild(place(ring.release(), 6.0f * unit, top - 9.0f * unit, 3.0f * unit, 3.0f * unit));
    auto tinted = std::make_unique<Sprite>("ts_white", 0.0f, 0.0f);
    tinted->enableVertexColors();
    constexpr std::int32_t corners[] = { 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00 };
    for (std::int32_t i = 0; i < 4; ++i)
        tinted->setVertexColor(i, corners[i], 1.0f);
    addChild(place(tinted.release(), 10.0f * unit, top - 9.0f * unit, 3.0f * unit, 3.0f * unit));
}

void TestScreen::addFillAndCanvas(float unit)
{
    auto fill = std::make_unique<Fill>(fillColor, 0.0f, 0.0f, 1.0f, 4.0f * unit, 2.0f * unit);
    fill->setPosition(unit, unit * 0.5f, 0.0f);
    addChild(fill.release());
    auto canvas = std::make_unique<Canvas>();
    canvas->setCanvasColor(static_cast<std::uint32_t>(lineColor));
    canvas->setLineWidth(unit / 4.0f);
    canvas->moveTo(6.0f * unit, unit * 0.5f, 0.0f);
    canvas->lineTo(9.0f * unit, unit * 2.5f, 0.0f);
    canvas->lineTo(12.0f * unit, unit * 0.5f, 0.0f);
    canvas->lineTo(14.0f * unit, unit * 2.5f, 0.0f);
    addChild(canvas.release());
}
