#include "engine/ui/Layout.h"

Layout::Layout(bool isHorizontal, float marginValue, float spacingValue)
    : LayoutBase(isHorizontal, marginValue, spacingValue)
{
    className = "Layout";
}

Layout::~Layout() = default;
