// UIComponent, Button, Layout, LabelBox and LayoutManager: the least of the UI toolkit that the
// 2D layer reaches, until the toolkit itself replaces them.
#pragma once

#include "engine/display/Layer2D.h"

class TextField;

class UIComponent : public UIWidget {
public:
    UIComponent();
    ~UIComponent() override;
    // Gives the TextField child with the id the text (creating the field when absent).
    void setChildText(std::int32_t id, const std::string& text, const std::string& fontName, float fontSize,
        std::int32_t rgb) override;
    // The child's image by name.
    void setChildTexture(std::int32_t id, const std::string& imageName);
};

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

class Layout : public LayoutBase {
public:
    Layout(bool isHorizontal, float marginValue, float spacingValue);
    ~Layout() override;
};

// A box with background child 1000 and label child 1001 (rich text capable).
class LabelBox : public UIComponent {
public:
    LabelBox();
    ~LabelBox() override;
    std::string getLabelText() const override;
    TextField* label() const;
};

class LayoutManager : public LayoutManagerBase {
public:
    LayoutManager();
    ~LayoutManager() override;
};

// How many show requests the global focus highlight has had.
int& focusHighlightRequests();
void showFocusHighlight();

// Fills the 2D layer's factories with these classes and the alert windows. Idempotent.
void installUIToolkitHooks();
