// LayoutManager: builds and places the UI described by layout documents.
#pragma once

#include "engine/display/Layer2D.h"

class LayoutManager : public LayoutManagerBase {
public:
    LayoutManager();
    ~LayoutManager() override;
};
