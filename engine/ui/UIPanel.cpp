#include "engine/ui/UIPanel.h"

UIPanel::UIPanel(std::int32_t skin, std::int32_t rgb)
{
    className = "UIPanel";
    (void)skin;
    (void)rgb;
}

UIPanel::~UIPanel() = default;

void UIPanel::flash(float alphaValue, float seconds, float delay)
{
    (void)alphaValue;
    (void)seconds;
    (void)delay;
}

void UIPanel::applyStyle(std::int32_t style)
{
    (void)style;
}

const char* UIPanel::frameImageName(std::int32_t skin)
{
    (void)skin;
    return nullptr;
}
