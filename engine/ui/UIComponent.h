// UIComponent: the base of every control and dialog of the toolkit.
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
