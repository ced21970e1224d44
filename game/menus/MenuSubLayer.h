// MenuSubLayer: the base of the main menu's pages - a 2D layer with a column of menu buttons.
#pragma once

#include "engine/display/Layer2D.h"

#include <cstdint>
#include <string>

class LabelButton;
class Layout;

// A page owns its button layout (a child of the layer). The main menu calls onShow when the
// page comes up; the layer's screen-size handling calls onScreenResized. Every button made by
// createMenuButton reports its click to onMenuButton. Game thread only.
class MenuSubLayer : public Layer2D {
public:
    // The look of a menu button: the two-frame "menu_button" image (normal, pressed).
    static constexpr const char* buttonImage = "menu_button";
    static constexpr const char* clickSound = "button_click.wav";
    static constexpr float buttonWidth = 150.0f;
    static constexpr float buttonHeight = 40.0f;
    static constexpr float layoutMargin = 0.0f;
    static constexpr float layoutSpacing = 5.0f;
    static constexpr const char* labelStyle = "subheader";
    static constexpr std::int32_t labelColor = 0xFFFFFF;

    MenuSubLayer();
    ~MenuSubLayer() override;

    // The page came up: its button layout is arranged again.
    virtual void onShow();
    // A click of one of the page's menu buttons; the event's data is the button. Nothing here:
    // the pages act on their buttons.
    virtual void onMenuButton(Event* event);
    // The page takes the size of the main menu it shows on (the usable screen without one),
    // then the button layout is arranged again.
    void onScreenResized(Event* event) override;
    // A menu button with the label and button id, listened to by onMenuButton; the caller
    // adds it where it belongs (usually the button layout).
    virtual LabelButton* createMenuButton(const std::string& label, std::int32_t id);

    Layout* getButtonLayout() const { return buttonLayout.get(); }

protected:
    void takeMenuSize();
    WeakPointer<Layout> buttonLayout;
};
