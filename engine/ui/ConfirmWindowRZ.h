// ConfirmWindowRZ: the game's own look of the confirmation: a framed panel and flat "OK" and
// "CANCEL" buttons side by side at the bottom.
#pragma once

#include "engine/ui/ConfirmWindow.h"

class ConfirmWindowRZ : public ConfirmWindow {
public:
    static constexpr float rzMarginX = 25.0f;
    static constexpr float rzMarginY = 20.0f;
    static constexpr float rzMessageOffsetY = 2.0f;
    static constexpr float rzMessageLineSpacing = -1.0f;
    static constexpr float rzMessageInset = 50.0f;
    static constexpr std::int32_t solidColor = 0xBBFFF7;
    static constexpr float solidAlpha = 0.3f;
    static constexpr float solidWidth = 80.0f;
    static constexpr float solidHeight = 25.0f;
    static constexpr float buttonSpacing = 4.0f;
    static constexpr float buttonY = 8.0f;
    static constexpr std::int32_t labelSize = 6;

    ConfirmWindowRZ();
    ~ConfirmWindowRZ() override;

    void updateLayout() override;
    // Puts "OK" and "CANCEL" in the game's font on the buttons; the answer is kept.
    void onShow() override;
};
