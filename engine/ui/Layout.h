// Layout: a row or column that places its children with a margin and spacing.
#pragma once

#include "engine/display/Layer2D.h"

class Layout : public LayoutBase {
public:
    Layout(bool isHorizontal, float marginValue, float spacingValue);
    ~Layout() override;
};
