#include "engine/ui/Layout.h"

#include "engine/text/TextField.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <typeinfo>
#include <utility>

namespace {

constexpr const char* layoutClassName = "Layout";

std::int32_t atLeastOne(std::int32_t count)
{
    return std::max<std::int32_t>(count, 1);
}

// Pivot and scale of an item as the layout counts them: the pivot already scaled.
struct ItemFrame {
    float px = 0.0f;
    float py = 0.0f;
    float sx = 1.0f;
    float sy = 1.0f;
};

inline ItemFrame frameOf(const DisplayObject* item, bool applyPivot, bool applyScale)
{
    ItemFrame frame;
    if (applyPivot) {
        frame.px = item->pivot.x;
        frame.py = item->pivot.y;
    }
    if (applyScale) {
        frame.sx = item->scaleX;
        frame.sy = item->scaleY;
    }
    frame.px *= frame.sx;
    frame.py *= frame.sy;
    return frame;
}

// A child of the class "Layout" (layouts are sprites: the kind check spares the cast for
// other objects).
inline Layout* asNestedLayout(DisplayObject* child)
{
    if (child->kindCode != DisplayKind::sprite)
        return nullptr;
    auto* nested = dynamic_cast<Layout*>(child);
    return nested != nullptr && nested->getClassName() == layoutClassName ? nested : nullptr;
}

} // namespace

// An item the first pass placed, with its frame and scaled size.
struct Layout::Placed {
    DisplayObject* item = nullptr;
    ItemFrame frame;
    float w = 0.0f;
    float h = 0.0f;
    // The position along the main axis (y of a column, x of a row) from the first pass.
    float along = 0.0f;
};

// The cursors of the first pass and the items it placed.
struct Layout::Pass {
    std::int32_t c = 0;
    std::int32_t r = 0;
    float lineCursor = 0.0f;
    float crossCursor = 0.0f;
    float lineLargest = 0.0f;
    float crossExtent = 0.0f;
    // The first pass writes the final positions (see placesInOnePass), across from crossStart.
    bool finalPositions = false;
    // The layout is a plain Layout, so measureItem is this class's own.
    bool ownMeasure = false;
    float crossStart = 0.0f;
    std::vector<Placed> items;
};

Layout::Layout(std::int32_t orientationCode, float marginValue, float spacingValue)
    : LayoutBase(orientationCode == LayoutCode::horizontal, marginValue, spacingValue)
    , orientation(orientationCode)
    , alignment(orientationCode == LayoutCode::vertical ? LayoutCode::alignLeft : LayoutCode::alignBottom)
{
    className = layoutClassName;
}

Layout::~Layout()
{
    // The children go first, so that the focus manager outlives every item it knows; no
    // arrange runs while they leave.
    autoArrange = false;
    if (ownsChildren)
        destroyAllChildren();
}

std::pair<float, float> Layout::measureItem(DisplayObject* item, bool alignPass)
{
    if (!measureText || item->kindCode != DisplayKind::textField)
        return { item->width, item->height };
    return measureTextItem(item, alignPass);
}

std::pair<float, float> Layout::measureTextItem(DisplayObject* item, bool alignPass)
{
    float w = item->width;
    float h = item->height;
    auto* field = dynamic_cast<TextField*>(item);
    if (field == nullptr)
        return { w, h };
    if (measureTextWidth && !(alignPass && field->alignment == alignment))
        w = field->getTextWidth(false);
    if (measureTextHeight)
        h = field->getTextHeight(false);
    return { w, h };
}

DisplayObject* Layout::addSpacer(int index, bool lessSpacing, float length)
{
    if (lessSpacing)
        length -= spacing;
    auto* spacer = new DisplayObject();
    spacer->setName(spacerName);
    if (orientation == LayoutCode::horizontal) {
        spacer->setWidth(length);
        spacer->setHeight(1.0f);
    } else {
        spacer->setWidth(1.0f);
        spacer->setHeight(length);
    }
    if (index < 0)
        addChild(spacer);
    else
        addChildAt(spacer, index);
    return spacer;
}

void Layout::removeSpacers()
{
    while (DisplayObject* spacer = getChildByName(spacerName))
        destroyChild(spacer);
}

void Layout::setBackgroundColor(std::int32_t rgb)
{
    if (rgb < 0) {
        setSolidColor(false);
        return;
    }
    setSolidColor(true);
    setColor(rgb, -1.0f);
}

void Layout::setBackgroundTexture(const std::string& image)
{
    const float keptWidth = width;
    const float keptHeight = height;
    setImage(image, 0.0f, 0.0f);
    useSingleQuad();
    setWidth(keptWidth);
    setHeight(keptHeight);
}

void Layout::setBackgroundNineSlice(const std::string& image, float insetH, float insetV)
{
    const float keptWidth = width;
    const float keptHeight = height;
    setImage(image, 0.0f, 0.0f);
    setNineSliceInsetsHV(insetH, insetV);
    setWidth(keptWidth);
    setHeight(keptHeight);
}

bool Layout::isSkipped(DisplayObject* child) const
{
    if (skipTransparent && child->alpha == 0.0f)
        return true;
    if (skipZeroScale && (child->scaleX == 0.0f || child->scaleY == 0.0f || child->scaleZ == 0.0f))
        return true;
    if (skipEmptyText && child->kindCode == DisplayKind::textField && child->getClassName() == "TextField") {
        const auto* field = dynamic_cast<const TextField*>(child);
        if (field != nullptr && field->getText().empty())
            return true;
    }
    if (skipEmptyLayouts)
        if (const Layout* nested = asNestedLayout(child); nested != nullptr && nested->getArrangedCount() == 0)
            return true;
    return false;
}

void Layout::placeFirstPass(Pass& pass)
{
    const bool vertical = orientation != LayoutCode::horizontal;
    const std::int32_t perLine = atLeastOne(vertical ? columns : rows);
    // The settings and cursors live in locals: the calls below (a nested arrange, a text
    // measure, the focus grid) would otherwise make every member be read again per item.
    const float gap = spacing;
    const float border = margin;
    const float alongOffset = vertical ? offsetY : offsetX;
    const bool pivots = applyPivot;
    const bool scales = applyScale;
    const bool grid = focusGrid;
    const bool finalPositions = pass.finalPositions;
    const bool mainAxisOnly = alignment == LayoutCode::alignNone;
    const bool ownMeasure = pass.ownMeasure;
    const float crossStart = pass.crossStart;
    float lineCursor = border;
    float crossCursor = border;
    float crossExtent = border;
    float lineLargest = 0.0f;
    std::int32_t inLine = 0;
    std::int32_t line = 0;
    // The optional tests run only when one of them is asked for; a hidden child is never placed.
    const bool optionalSkips = skipTransparent || skipZeroScale || skipEmptyText || skipEmptyLayouts;
    std::vector<Placed>& placed = pass.items;
    placed.clear();
    placed.reserve(children.get().size());
    for (DisplayObject* child : children.get()) {
        if (child->cullMode == LayoutCode::hiddenCullMode || (optionalSkips && isSkipped(child)))
            continue;
        const ItemFrame frame = frameOf(child, pivots, scales);
        if (Layout* nested = asNestedLayout(child); nested != nullptr && nested->autoArrange)
            nested->arrange();
        // A plain layout measures without the virtual call (it can be inlined).
        auto [w, h] = ownMeasure ? Layout::measureItem(child, false) : measureItem(child, false);
        w *= frame.sx;
        h *= frame.sy;
        if (grid)
            focusManager.addItem(child, vertical ? inLine : line, vertical ? line : inLine);
        const float along = vertical ? h : w;
        const float across = vertical ? w : h;
        const float position = lineCursor + (vertical ? frame.py : frame.px) + alongOffset;
        if (finalPositions) {
            // One line from its start: the alignment pass would put every item here.
            if (vertical)
                child->setPosition(crossStart + frame.px, position, child->z);
            else
                child->setPosition(position, crossStart + frame.py, child->z);
        } else if (mainAxisOnly) {
            // The alignment pass writes the whole position; without it the main axis goes now.
            if (vertical)
                child->setPosition(child->x, position, child->z);
            else
                child->setPosition(position, child->y, child->z);
        }
        crossCursor += across + gap;
        crossExtent = std::max(crossExtent, crossCursor);
        lineLargest = std::max(lineLargest, along);
        if (++inLine >= perLine) {
            inLine = 0;
            ++line;
            lineCursor += gap + (perLine < 2 ? along : lineLargest);
            crossCursor = border;
            lineLargest = 0.0f;
        }
        placed.push_back(Placed { child, frame, w, h, position });
    }
    pass.c = vertical ? inLine : line;
    pass.r = vertical ? line : inLine;
    pass.lineCursor = lineCursor;
    pass.crossCursor = crossCursor;
    pass.crossExtent = crossExtent;
    pass.lineLargest = lineLargest;
}

void Layout::arrange()
{
    horizontal = orientation == LayoutCode::horizontal;
    const bool wasActive = focusGrid && focusManager.isActive();
    WeakPointer<DisplayObject> focusedBefore;
    if (focusGrid) {
        focusedBefore = focusManager.getFocusedItem();
        focusManager.clearItems();
        if (wasActive)
            focusManager.deactivate();
    }
    // The pass list keeps its storage from one arrange to the next; an arrange started from
    // inside this one finds the member empty and makes its own.
    Pass pass;
    pass.items = std::exchange(passStorage, {});
    pass.finalPositions = placesInOnePass();
    pass.ownMeasure = typeid(*this) == typeid(Layout);
    pass.crossStart = horizontal ? offsetY + margin : offsetX + margin;
    placeFirstPass(pass);
    arrangedCount = static_cast<std::int32_t>(pass.items.size());
    const bool vertical = !horizontal;
    const std::int32_t openInLine = vertical ? pass.c : pass.r;
    if (openInLine > 0)
        pass.lineCursor += pass.lineLargest + spacing;
    if (arrangedCount > 0) {
        pass.lineCursor -= spacing;
        pass.crossExtent -= spacing;
    }
    const float extentX = vertical ? pass.crossExtent : pass.lineCursor;
    const float extentY = vertical ? pass.lineCursor : pass.crossExtent;
    const float unclampedWidth = arrangedCount > 0 ? std::fabs(extentX + margin) : 2.0f * margin;
    const float unclampedHeight = arrangedCount > 0 ? std::fabs(extentY + margin) : 2.0f * margin;
    float newWidth = std::max(unclampedWidth, minWidth);
    if (maxWidth >= 0.0f && newWidth > maxWidth)
        newWidth = maxWidth;
    float newHeight = std::max(unclampedHeight, minHeight);
    if (maxHeight >= 0.0f && newHeight > maxHeight)
        newHeight = maxHeight;
    setWidth(newWidth);
    setHeight(newHeight);
    if (arrangedCount > 0 && alignment != LayoutCode::alignNone && !(pass.finalPositions && cellIsFinite())) {
        alignItems(pass);
        // A last, partly filled row moves by its free room; a partly filled column of a
        // horizontal layout already starts at the top row and stays inside the box.
        if (vertical && openInLine > 0
            && (alignment == LayoutCode::alignRight || alignment == LayoutCode::alignCentre)) {
            const float free = unclampedWidth - pass.crossCursor;
            const float shift = alignment == LayoutCode::alignRight ? free : free / 2.0f;
            for (std::size_t i = pass.items.size() - static_cast<std::size_t>(openInLine); i < pass.items.size(); ++i) {
                DisplayObject* item = pass.items[i].item;
                item->setPosition(item->x + shift, item->y, item->z);
            }
        }
    }
    passStorage = std::move(pass.items);
    if (focusGrid) {
        if (wasActive)
            focusManager.activate(focusManager.modal, true);
        if (DisplayObject* item = focusedBefore.get(); item != nullptr)
            focusManager.setFocusedItem(item);
    }
}

bool Layout::placesInOnePass() const
{
    // A single row or column from its start edge, running forward: the alignment pass would
    // only add a zero cell offset and the pivot, which the first pass can write at once.
    if (alignment == LayoutCode::alignNone || direction == LayoutCode::mirrored)
        return false;
    if (orientation == LayoutCode::horizontal)
        return atLeastOne(rows) == 1 && alignment != LayoutCode::alignTop && alignment != LayoutCode::alignCentre;
    return atLeastOne(columns) == 1 && alignment != LayoutCode::alignRight && alignment != LayoutCode::alignCentre;
}

bool Layout::cellIsFinite() const
{
    // A size that is not a finite number makes the zero cell offset a NaN, which the
    // alignment pass then writes as the other layouts get it.
    return std::isfinite(orientation == LayoutCode::horizontal ? height : width) && std::isfinite(margin)
        && std::isfinite(spacing);
}

void Layout::alignItems(const Pass& pass)
{
    const bool vertical = orientation != LayoutCode::horizontal;
    const std::int32_t perLine = atLeastOne(vertical ? columns : rows);
    const std::int32_t cells = std::min(arrangedCount, perLine);
    const float crossSize = vertical ? width : height;
    const float cell
        = (crossSize - 2.0f * margin - spacing * static_cast<float>(cells - 1)) / static_cast<float>(cells);
    // Locals again: the position writes are calls the members would be read back after.
    const float ox = offsetX;
    const float oy = offsetY;
    const float border = margin;
    const float gap = spacing;
    const float boxWidth = width;
    const float boxHeight = height;
    const std::int32_t align = alignment;
    const bool mirrored = direction == LayoutCode::mirrored;
    std::int32_t k = 0;
    std::int32_t j = 0;
    for (const Placed& placed : pass.items) {
        DisplayObject* item = placed.item;
        const ItemFrame& frame = placed.frame;
        float w = placed.w;
        float h = placed.h;
        // Layout's own measure differs in the alignment pass only for text fields; a
        // subclass's is asked for every item.
        if (!pass.ownMeasure || item->kindCode == DisplayKind::textField) {
            std::tie(w, h) = measureItem(item, true);
            w *= frame.sx;
            h *= frame.sy;
        }
        if (vertical) {
            float nx = ox + border + (cell + gap) * static_cast<float>(k) + frame.px;
            if (align == LayoutCode::alignRight)
                nx += cell - w;
            else if (align == LayoutCode::alignCentre)
                nx += (cell - w) / 2.0f;
            float ny = placed.along;
            if (mirrored)
                ny = oy + (frame.py + boxHeight - ny) - (h - frame.py);
            item->setPosition(nx, ny, item->z);
            if (++k >= perLine) {
                k = 0;
                ++j;
            }
        } else {
            float ny = oy + border + (cell + gap) * static_cast<float>(cells - 1 - j) + frame.py;
            if (align == LayoutCode::alignTop)
                ny += cell - h;
            else if (align == LayoutCode::alignCentre)
                ny += (cell - h) / 2.0f;
            float nx = placed.along;
            if (mirrored)
                nx = ox + (frame.px + boxWidth - nx) - (w - frame.px);
            item->setPosition(nx, ny, item->z);
            if (++j >= perLine) {
                j = 0;
                ++k;
            }
        }
    }
}

void Layout::setFocused(bool on)
{
    if (on == focused)
        return;
    Sprite::setFocused(on);
    if (on)
        focusManager.activate(false, true);
    else
        focusManager.deactivate();
}

void Layout::arrangeAfterChange()
{
    if (autoArrange)
        arrange();
}

DisplayObject* Layout::addChild(DisplayObject* child)
{
    DisplayObject* added = Sprite::addChild(child);
    arrangeAfterChange();
    return added;
}

DisplayObject* Layout::addChildAt(DisplayObject* child, int index)
{
    DisplayObject* added = Sprite::addChildAt(child, index);
    arrangeAfterChange();
    return added;
}

DisplayObject* Layout::removeChild(DisplayObject* child)
{
    DisplayObject* removed = Sprite::removeChild(child);
    arrangeAfterChange();
    return removed;
}

DisplayObject* Layout::removeChildAt(int index)
{
    DisplayObject* removed = Sprite::removeChildAt(index);
    arrangeAfterChange();
    return removed;
}

void Layout::setChildIndex(DisplayObject* child, int index)
{
    Sprite::setChildIndex(child, index);
    arrangeAfterChange();
}

void Layout::destroyChild(DisplayObject* child)
{
    // The base removes the child through removeChild, which arranges.
    Sprite::destroyChild(child);
}
