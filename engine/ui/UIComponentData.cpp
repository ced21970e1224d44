// UIComponent: the applier of the UI definition keys, nine-slice insets and aspect fitting.
#include "engine/resources/Data.h"
#include "engine/ui/UIComponent.h"

void UIComponent::applyData(Data* node)
{
    (void)node;
}

bool UIComponent::applyNineSlice(const Data& node, const std::string& suffix)
{
    (void)node;
    (void)suffix;
    return false;
}

bool UIComponent::fitSizeToAspect(bool cover, float previousWidth, float previousHeight)
{
    (void)cover;
    (void)previousWidth;
    (void)previousHeight;
    return false;
}

void UIComponent::applyTextureKeys(Data& node, const std::string& image)
{
    (void)node;
    (void)image;
}

void UIComponent::applyScaleKeys(Data& node)
{
    (void)node;
}

void UIComponent::applyPivotKey(Data& node, const char* key, bool horizontal)
{
    (void)node;
    (void)key;
    (void)horizontal;
}

void UIComponent::applyColorKey(const std::string& text)
{
    (void)text;
}

void UIComponent::applyAlignmentKey(Data& node)
{
    (void)node;
}
