// Button: the pressable control of the toolkit.
#pragma once

#include "engine/ui/UIComponent.h"

class Button : public UIComponent {
public:
    // Options: release the press when a window opens; used in key and pad handling.
    static constexpr std::uint8_t releaseOnWindowOpen = 0x1;
    static constexpr std::uint8_t keyHandling = 0x2;
    Button();
    ~Button() override;
    void release() override { pressed = false; }
    bool pressed = false;
};
