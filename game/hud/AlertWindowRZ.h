// AlertWindowRZ: the game's own look of the alert: a framed panel with the message centred in
// the small style; a tap anywhere on it closes it. Shown during play it pauses the game, and
// closing it lets the HUD resume play when nothing else holds it.
#pragma once

#include "engine/ui/AlertWindow.h"

class AlertWindowRZ : public AlertWindow {
public:
    static constexpr float rzMarginX = 25.0f;
    static constexpr float rzMarginY = 20.0f;
    static constexpr float rzMessageOffsetY = 3.0f;
    static constexpr float rzMessageLineSpacing = -1.0f;
    // The message keeps this far from each side.
    static constexpr float rzMessageInset = 25.0f;

    AlertWindowRZ();
    ~AlertWindowRZ() override;

    void updateLayout() override;
    void onShow() override;
    void onHide() override;
    void playOpenAnimation() override;
    void playCloseAnimation() override;

private:
    void centreMessage();
};
