/*
 * Dresses a window in a panel, a backdrop, a title and a close button for a given size. apply may
 * be called again on the same window: it finds its earlier parts by name or id and removes them
 * before adding new ones. Panel and backdrop go in at the front of the child list, behind the
 * window's content, while the title and close button are appended after it. contentTop uses the
 * same title band, so content laid out from it starts below the title.
 */
#include "game/menus/MenuWindowFrame.h"

#include "engine/display/Fill.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/SolidButton.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/Window.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

constexpr int black = 0x000000;
// These names are how a later apply finds its own parts, so no other child of the window may use
// them.
constexpr const char* panelName = "menuWindowPanel";
constexpr const char* titleName = "menuWindowTitle";
constexpr const char* backdropName = "menuWindowBackdrop";
constexpr std::int32_t titleSize = 9;
constexpr std::int32_t closeLabelSize = 8;

// An application that registers none of the game's text styles (the engine's bare application)
// gets the engine's own font in their place.
bool hasStyle(const char* style)
{
    return TextStyleRegistry::instance().hasTextStyle(style);
}

const std::string& engineFont()
{
    return FontSlots::instance().getFontSlotName(0);
}

} // namespace

namespace MenuWindowFrame {

void apply(Window& window, float width, float height, const std::string& title)
{
    if (DisplayObject* old = window.getChildByName(panelName))
        window.destroyChild(old);
    if (DisplayObject* old = window.getChildByName(titleName))
        window.destroyChild(old);

    auto panel = std::make_unique<UIPanel>(UIPanel::skinBig, UIPanel::windowColor);
    panel->setName(panelName);
    panel->setWidth(width);
    panel->setHeight(height);
    // The panel's inner glow takes the frame picture's size when it is made: it follows the
    // panel's own size here.
    if (Sprite* glow = panel->getInnerGlow()) {
        // The glow is smaller than the panel by the margin and centred: with a margin of 20, a
        // width of 300 gives a glow 280 wide at x 10. A panel smaller than the margin gets a size
        // of 0, not a negative one.
        glow->setWidth(std::max(0.0f, width - UIPanel::glowMargin));
        glow->setHeight(std::max(0.0f, height - UIPanel::glowMargin));
        glow->setPosition((width - glow->width) / 2.0f, (height - glow->height) / 2.0f, 0.0f);
    }
    window.addChildAt(panel.release(), 0);
    // A dark backdrop inside the frame keeps the rows readable over whatever the window covers.
    if (DisplayObject* old = window.getChildByName(backdropName))
        window.destroyChild(old);
    // Half the margin on each side makes the backdrop cover the same area as the glow.
    const float inset = UIPanel::glowMargin / 2.0f;
    auto backdrop = std::make_unique<Fill>(black, std::max(0.0f, width - 2.0f * inset),
        std::max(0.0f, height - 2.0f * inset), UIPanel::backdropAlpha, 0.0f, 0.0f);
    backdrop->setName(backdropName);
    backdrop->setPosition(inset, inset, 0.0f);
    // Inserted at index 0 after the panel, so the backdrop comes before the panel in the child
    // list.
    window.addChildAt(backdrop.release(), 0);
    window.setSize(width, height);
    // An alpha of 0 keeps the window's own background from showing, though it still takes the full
    // size.
    window.setChildColorAlpha(WindowChild::background, black, 0.0f, width, height);

    auto text = std::make_unique<TextField>(hasStyle(titleStyle) ? std::string(titleStyle) : engineFont(), titleSize);
    text->setName(titleName);
    text->setWidth(width);
    text->setAlignment(AlignCode::centre, text->verticalAlignment);
    text->setText(title);
    // y grows upwards, so the title is placed from the height down: height 400, a band of 40 and
    // an inset of 5 give 365.
    text->setPosition(0.0f, height - titleBand + closeInset, 0.0f);
    window.addChild(text.release());

    // The close button's position is set below, so the window's own placing is switched off.
    window.placesCloseButton = false;
    // The old button goes first, so that the id names just the new one.
    window.removeChildById(WindowChild::closeButton, true);
    auto close = std::make_unique<SolidButton>("X", closeColor, closeSide, closeSide, closeAlpha);
    if (!hasStyle(SolidButton::labelStyleName))
        close->setChildText(LabelButton::labelId, "X", engineFont(), closeLabelSize, -1);
    // The keys belong to the button object, so each replacement has to be given them again, as
    // with the click listener.
    close->setHotKey(Window::closeHotKey, false, false, false);
    close->setPadButton(Window::closePadButton, false, false, false);
    close->setPosition(width - closeSide - closeInset, height - closeSide - closeInset, 0.0f);
    close->addEventListener(ButtonEventType::click, Functor(&window, &Window::onCloseButtonClicked));
    window.addChildWithId(WindowChild::closeButton, close.release());
}

float contentTop(const Window& window)
{
    // With a height of 400 and a band of 40 this is 360, and content runs down from there.
    return window.height - titleBand;
}

} // namespace MenuWindowFrame
