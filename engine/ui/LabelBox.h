// LabelBox: a box with a background and a text label.
#pragma once

#include "engine/ui/UIComponent.h"

class TextField;

// A box with background child 1000 and label child 1001 (rich text capable).
class LabelBox : public UIComponent {
public:
    LabelBox();
    ~LabelBox() override;
    std::string getLabelText() const override;
    TextField* label() const;
    // The box takes its background's size, so a column holding it stacks and anchors it by that size.
    void updateLayout() override;
};
