// BlockResourcesWindow: the resources of a block.
#pragma once

#include "engine/ui/Window.h"

// Filled by the in-match windows; until then a plain window.
class BlockResourcesWindow : public Window {
public:
    BlockResourcesWindow() { className = "BlockResourcesWindow"; }
};
