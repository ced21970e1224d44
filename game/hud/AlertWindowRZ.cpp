/*
 * Builds the alert's look in the constructor and keeps the message centred whenever the alert is
 * laid out or shown. The layout, show and hide overrides run the base class's step first and then
 * add their own, so the centring and the pause work on a window the base has already updated.
 */
#include "game/hud/AlertWindowRZ.h"

#include "engine/display/Sprite.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/UIPanel.h"
#include "game/flow/GameFlow.h"
#include "game/flow/GameState.h"
#include "game/hud/Controls.h"

namespace {

constexpr const char* messageStyle = "tinyText";
constexpr std::int32_t panelSkin = 2;
constexpr std::int32_t shadowColour = 0x000000;
constexpr float shadowAlpha = 0.6f;
constexpr float shadowOffset = -1.5f;

} // namespace

AlertWindowRZ::AlertWindowRZ()
{
    className = "AlertWindowRZ";
    desktopScaling = true;
    marginX = rzMarginX;
    marginY = rzMarginY;
    messageOffsetY = rzMessageOffsetY;
    if (TextField* field = getMessageField(); field != nullptr) {
        field->setLineSpacing(rzMessageLineSpacing);
        field->setShadow(shadowColour, shadowAlpha, shadowOffset, shadowOffset);
    }
    auto* panel = new UIPanel(panelSkin, UIPanel::windowColor);
    panel->applyStyle(UIPanel::styleDarkBackdrop);
    addChildAt(panel, 0);
    // The window's own background takes the panel's size but is fully transparent, so the panel is
    // what shows.
    setChildColorAlpha(WindowChild::background, 0x000000, 0.0f, panel->width, panel->height);
    setChildText(AlertChild::message, "", messageStyle, 0.0f, -1);
    // The close button covers the whole alert, so a tap anywhere presses it.
    if (Button* button = getCloseButton(); button != nullptr) {
        // The colour call below needs a background child, so an empty sprite is added when the
        // button has none.
        if (button->getChildById(WindowChild::background) == nullptr)
            button->addChildWithId(WindowChild::background, new Sprite());
        button->setChildColorAlpha(WindowChild::background, 0x000000, 0.0f, width, height);
        button->setWidth(width);
        button->setHeight(height);
        button->setPosition((width - button->width) / 2.0f, (height - button->height) / 2.0f, button->z);
    }
    // A virtual call in a constructor reaches this class's version, not that of a class derived
    // from it.
    updateLayout();
}

AlertWindowRZ::~AlertWindowRZ() = default;

void AlertWindowRZ::centreMessage()
{
    centreMessageText();
}

void AlertWindowRZ::updateLayout()
{
    AlertWindow::updateLayout();
    if (TextField* field = getMessageField(); field != nullptr) {
        field->setPosition(rzMessageInset, field->y, field->z);
        // With the inset of 25, a window 300 wide gives a field 250 wide, from 25 to 275. The
        // centring follows because it depends on this width.
        field->setWidth(width - 2.0f * rzMessageInset);
    }
    centreMessage();
}

void AlertWindowRZ::onShow()
{
    AlertWindow::onShow();
    centreMessage();
    // Outside play, or when the game is already paused, nothing is changed.
    if (gamePhase() == GAME_PHASE_PLAYING && !gameState().paused)
        pauseGame();
}

void AlertWindowRZ::onHide()
{
    AlertWindow::onHide();
    // The alert does not remember whether it paused the game; the controls decide whether play may
    // go on. Without controls no resume is asked for.
    if (gamePhase() == GAME_PHASE_PLAYING)
        if (Controls* controls = Controls::current(); controls != nullptr)
            controls->resumeIfUnblocked();
}

void AlertWindowRZ::playOpenAnimation()
{
    // Goes straight to Window, past any animation of AlertWindow; closing does the same.
    Window::playOpenAnimation();
}

void AlertWindowRZ::playCloseAnimation()
{
    Window::playCloseAnimation();
}
