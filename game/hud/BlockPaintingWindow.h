// BlockPaintingWindow: the colour picker of a block.
#pragma once

#include "engine/ui/Window.h"

// Filled by the in-match windows; until then a plain window.
class BlockPaintingWindow : public Window {
public:
    BlockPaintingWindow() { className = "BlockPaintingWindow"; }
};
