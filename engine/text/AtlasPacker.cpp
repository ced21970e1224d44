/*
 * Gives each bitmap the next free corner on the current shelf. Neighbours stand 2 * glyphMargin
 * apart: with margin 1, a bitmap 10 wide at x = 1 puts the next one at 13.
 */
#include "engine/text/AtlasPacker.h"

#include <algorithm>

void AtlasPacker::restart(std::int32_t margin, std::int32_t limit)
{
    glyphMargin = margin;
    widthLimit = limit;
    x = margin;
    y = margin;
    rowHeight = 0;
    height = margin;
}

std::pair<std::int32_t, std::int32_t> AtlasPacker::place(std::int32_t w, std::int32_t h)
{
    const std::int32_t p = glyphMargin;
    if (!(x + w + 2 * p < widthLimit)) {
        x = p;
        y = y + rowHeight + 2 * p;
        rowHeight = 0;
    }
    const std::pair<std::int32_t, std::int32_t> corner { x, y };
    rowHeight = std::max(rowHeight, h);
    x = x + w + 2 * p;
    height = y + rowHeight + 2 * p;
    return corner;
}
