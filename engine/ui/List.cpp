/*
 * Keeps an ordered row or column of items inside a scrolling pane. The order is held in a vector
 * of weak pointers, while the items themselves are children of a Layout that serves as the pane's
 * content, so adding and removing have to update both. Changes end in a layout pass that copies
 * the list's settings into that Layout, arranges it, lets the base pane do its own layout and then
 * refreshes item alpha. Between passes a per-frame check refreshes alpha when the content has
 * moved. Focus changes and window openings arrive as events and lead to scrolling or to the end of
 * a drag.
 */
#include "engine/ui/List.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/ui/ButtonServices.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace {

// The cull mode under which an item is tested against the view every frame.
constexpr int testedCullMode = 0;

} // namespace

List::List(std::int32_t orientationCode, float viewWidth, float viewHeight)
    : ScrollPane(initialPaneSize, initialPaneSize)
{
    className = "List";
    kindCode = displayKind;
    orientation = orientationCode;
    // The vertical code is only a starting value: updateLayout overwrites the orientation from the
    // list's own setting before it arranges.
    auto* layout = new Layout(LayoutCode::vertical, 0.0f, 0.0f);
    layout->focusGrid = true;
    contentLayout = layout;
    setContent(layout);
    layout->focusManager.addEventListener(FocusEvent::focusMoved, Functor(this, &List::onItemFocused));
    setSize(viewWidth, viewHeight);
    if (windowHooks().globalDispatcher) {
        if (EventDispatcher* dispatcher = windowHooks().globalDispatcher(); dispatcher != nullptr) {
            dispatcher->addEventListener(WindowEvent::opened, Functor(this, &List::cancelDragForModal));
            // Remembered so that the destructor unsubscribes from the same dispatcher, even if the
            // hook would return another one by then.
            modalDispatcher = dispatcher;
        }
    }
}

List::~List()
{
    // The pointer reads null if the dispatcher has gone, and then there is nothing to unsubscribe.
    // Otherwise both listeners must be removed here, since each holds this list's address.
    if (EventDispatcher* dispatcher = modalDispatcher.get(); dispatcher != nullptr)
        dispatcher->removeEventListener(WindowEvent::opened, Functor(this, &List::cancelDragForModal));
    if (Layout* layout = contentLayout.get(); layout != nullptr)
        layout->focusManager.removeEventListener(FocusEvent::focusMoved, Functor(this, &List::onItemFocused));
    detachOrDestroyContentChildren();
    items.clear();
}

void List::releaseContentLayout()
{
    // The raw pointer is kept because the member is cleared before the layout is taken apart. From
    // then on getContentLayout returns null, so a layout pass started during the teardown skips
    // the dying object. Destruction comes last, once the layout is neither the pane's content nor
    // anyone's child.
    Layout* layout = contentLayout.get();
    if (layout == nullptr)
        return;
    layout->focusManager.removeEventListener(FocusEvent::focusMoved, Functor(this, &List::onItemFocused));
    contentLayout = nullptr;
    if (getContent() == layout)
        setContent(nullptr);
    if (layout->getParent() != nullptr)
        layout->removeFromParent();
    layout->destroy(true);
}

// ---- Items ----

void List::detachOrDestroyContentChildren()
{
    DisplayObject* holder = getContent();
    if (holder == nullptr)
        return;
    // The flag decides who owns items that leave the list: either they are destroyed here, or they
    // are only detached and remain the caller's to free.
    if (destroyRemovedItems)
        holder->destroyAllChildren();
    else
        holder->removeAllChildren();
}

// Parents an item that the caller has already entered in the vector. A negative childIndex
// appends. Callers adding many items pass relayout as false and run one updateLayout at the end,
// as setItems does.
void List::addToContent(DisplayObject* item, std::int32_t childIndex, bool relayout)
{
    item->setCullModeRecursive(testedCullMode, 0);
    DisplayObject* holder = getContent();
    if (holder == nullptr)
        return;
    Layout* layout = getContentLayout();
    const bool arranges = layout != nullptr && layout->autoArrange;
    // Automatic arranging is held off while the child goes in, then put back to its earlier value,
    // so that the relayout argument alone decides whether a pass runs here.
    if (layout != nullptr)
        layout->autoArrange = false;
    if (childIndex < 0)
        holder->addChild(item);
    else
        holder->addChildAt(item, childIndex);
    if (layout != nullptr)
        layout->autoArrange = arranges;
    if (relayout)
        updateLayout();
}

DisplayObject* List::addItem(DisplayObject* item, bool relayout)
{
    if (item == nullptr) {
        logMessage("List::addItem - no item given; nothing added");
        return nullptr;
    }
    items.emplace_back(item);
    addToContent(item, -1, relayout);
    return item;
}

DisplayObject* List::insertItem(DisplayObject* item, std::int32_t index, bool relayout)
{
    if (item == nullptr) {
        logMessage("List::insertItem - no item given; nothing inserted");
        return nullptr;
    }
    // An index outside the list appends instead of failing: with 3 items, both -1 and 3 put the
    // new one at the end.
    if (index < 0 || index >= getDisplayedItemCount() || index >= static_cast<std::int32_t>(items.size()))
        return addItem(item, relayout);
    // The child index is looked up from the item now at this place, because content children need
    // not line up with vector positions. It has to happen before the insert, after which the same
    // index would name the new item. If the entry has expired, -1 makes the child go last in the
    // content.
    const DisplayObject* displaced = items[static_cast<std::size_t>(index)].get();
    const DisplayObject* holder = getContent();
    const int childIndex = displaced != nullptr && holder != nullptr ? holder->getChildIndex(displaced) : -1;
    items.insert(items.begin() + index, WeakPointer<DisplayObject>(item));
    addToContent(item, childIndex, relayout);
    return item;
}

// Returns whether the item was in the list. With dispose false the item is only detached and stays
// alive, which moveItem relies on. The layout pass at the end runs even when nothing was removed.
bool List::removeItem(DisplayObject* item, bool dispose)
{
    const std::int32_t index = item != nullptr ? indexOfItem(item) : -1;
    if (index >= 0) {
        items.erase(items.begin() + index);
        if (DisplayObject* holder = item->getParent(); holder != nullptr) {
            if (dispose)
                holder->destroyChild(item);
            else
                holder->removeChild(item);
        } else if (dispose) {
            // Without a parent to destroy it through, the item is destroyed directly.
            item->destroy(true);
        }
        // A running scroll jumps to its end: the pane's scroll position is the tween's target.
        if (DisplayObject* holder = getContent(); holder != nullptr) {
            const AnimatorObject& animator = defaultAnimator();
            if (animator.isAnimatingField(holder, &holder->x, false)
                || animator.isAnimatingField(holder, &holder->y, false))
                scrollTo(-1, scrollX, scrollY, 0.0f, 0.0f);
        }
    }
    updateLayout();
    return index >= 0;
}

void List::setItems(const std::vector<DisplayObject*>& newItems)
{
    // The vector is emptied first, so it holds no entries for the old children while they are
    // detached or destroyed. Null entries in the new list are skipped, so later indices can be
    // lower than in the caller's vector.
    items.clear();
    // Items handed back in the new list are kept alive by detaching them first.
    if (DisplayObject* holder = getContent(); holder != nullptr)
        for (DisplayObject* item : newItems)
            if (item != nullptr && item->getParent() == holder)
                holder->removeChild(item);
    detachOrDestroyContentChildren();
    for (DisplayObject* item : newItems) {
        if (item == nullptr)
            continue;
        items.emplace_back(item);
        addToContent(item, -1, false);
    }
    updateLayout();
    scrollToPosition(0.0f, 0.0f, 0.0f, 0.0f);
}

void List::removeAllItems()
{
    setItems({});
    stopMomentum();
    // The focus manager keeps its own items and its current column and row, which emptying the
    // list's vector does not touch, so they are reset separately.
    if (FocusManager* manager = getFocusManager(); manager != nullptr) {
        manager->clearItems();
        manager->currentColumn = 0.0f;
        manager->currentRow = 0.0f;
    }
}

void List::moveItem(DisplayObject* item, std::int32_t index)
{
    if (item == nullptr || indexOfItem(item) < 0)
        return;
    // The index counts positions after the removal: moving A to 2 in A B C D gives B C A D, and
    // moving it to 3 appends it.
    removeItem(item, false);
    insertItem(item, index, true);
}

std::int32_t List::indexOfItem(const DisplayObject* item) const
{
    // Expired entries read as null, so the extra test keeps a null argument from matching one of
    // them.
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].get() == item && item != nullptr)
            return static_cast<std::int32_t>(i);
    return -1;
}

std::vector<DisplayObject*> List::getItems() const
{
    std::vector<DisplayObject*> out;
    out.reserve(items.size());
    // Expired entries are returned as null rather than dropped, so that positions in the result
    // match list indices.
    for (const WeakPointer<DisplayObject>& item : items)
        out.push_back(item.get());
    return out;
}

DisplayObject* List::getItemAt(std::int32_t index) const
{
    if (index < 0 || index >= static_cast<std::int32_t>(items.size()))
        return nullptr;
    return items[static_cast<std::size_t>(index)].get();
}

DisplayObject* List::findItemByName(const std::string& itemName) const
{
    // The name is compared with the object's tag, and the first match in list order wins.
    for (const WeakPointer<DisplayObject>& item : items)
        if (DisplayObject* object = item.get(); object != nullptr && object->tag == itemName)
            return object;
    return nullptr;
}

std::int32_t List::getItemCount() const
{
    return static_cast<std::int32_t>(items.size());
}

std::int32_t List::getDisplayedItemCount() const
{
    return static_cast<std::int32_t>(items.size());
}

bool List::hasItems() const
{
    return getItemCount() > 0;
}

std::array<float, 2> List::getItemPosition(std::int32_t index) const
{
    const DisplayObject* item = getItemAt(index);
    if (item == nullptr) {
        logMessage("List::getItemPosition - no item at index %d; (0, 0) given", index);
        return { 0.0f, 0.0f };
    }
    // The position is relative to the item's parent and so does not change as the list scrolls.
    return { item->x, item->y };
}

std::array<float, 2> List::getItemSize(std::int32_t index) const
{
    const DisplayObject* item = getItemAt(index);
    if (item == nullptr) {
        logMessage("List::getItemSize - no item at index %d; (0, 0) given", index);
        return { 0.0f, 0.0f };
    }
    return { item->width, item->height };
}

// ---- Configuration ----

void List::unlockCrossAxis()
{
    // Clearing the setting keeps updateLayout from locking an axis again; clearing the two locks
    // makes the change count at once, without waiting for a layout pass.
    lockCrossAxis = false;
    lockX = false;
    lockY = false;
}

void List::setSwipePaging(std::int32_t alignment, float triggerDistance, float rearmDistance, float duration)
{
    swipePaging = true;
    swipeAlignment = alignment;
    swipeTriggerDistance = triggerDistance;
    swipeRearmDistance = rearmDistance;
    swipeDuration = duration;
}

void List::setSwipeArea(float minX, float maxX, float minY, float maxY)
{
    swipeAreaMinX = minX;
    swipeAreaMaxX = maxX;
    swipeAreaMinY = minY;
    swipeAreaMaxY = maxY;
}

void List::enableEdgeFade(float power)
{
    // Clipping is not needed while fading, since items wholly outside the view get alpha 0.
    // disableEdgeFade turns it back on.
    setClipContent(false);
    edgeFade = true;
    fadePower = power;
    updateItemVisibility();
}

void List::disableEdgeFade()
{
    setClipContent(true);
    edgeFade = false;
    updateItemVisibility();
}

void List::setCullItems(bool on)
{
    cullItems = on;
    // The refresh matters most when switching off: with fading off too, the frame update no longer
    // touches alpha, so hidden items would stay at 0.
    updateItemVisibility();
}

void List::setClipContent(bool on)
{
    DisplayObject* holder = getContent();
    if (holder == nullptr)
        return;
    // The pane re-applies its flag to the content on every layout, so the two stay together.
    clipsContent = on;
    holder->setClipping(on);
}

// ---- Scrolling ----

void List::scrollToItemAt(std::int32_t index, std::int32_t alignment, float duration, float delay, float offset)
{
    if (DisplayObject* item = getItemAt(index); item != nullptr)
        scrollToItem(item, alignment, duration, delay, offset);
}

void List::scrollToItemNamed(
    const std::string& itemName, std::int32_t alignment, float duration, float delay, float offset)
{
    if (DisplayObject* item = findItemByName(itemName); item != nullptr)
        scrollToItem(item, alignment, duration, delay, offset);
}

std::array<float, 2> List::alignedScrollPosition(const DisplayObject& item, std::int32_t alignment) const
{
    const DisplayObject* holder = getContent();
    const float contentHeight = holder != nullptr ? holder->height : 0.0f;
    // Item y grows upwards while the scroll position counts down from the top of the content,
    // hence the subtraction. With content height 1000, spacing 10 and an item at y 300, height 100
    // and pivot 0, this gives 590. In a view 400 high with margin 20, top alignment then yields
    // 570, centre 440 and bottom 310. An alignment matching no case leaves 590.
    float y = contentHeight - item.y - item.height - spacing + item.pivot.y;
    if (isHorizontal()) {
        float x = item.x - item.pivot.x;
        if (alignment == LayoutCode::alignLeft || alignment == alignStart)
            x -= margin;
        else if (alignment == LayoutCode::alignRight)
            x -= width - item.width - margin;
        else if (alignment == LayoutCode::alignCentre)
            x -= (width - item.width) / 2.0f;
        return { x, y };
    }
    if (alignment == LayoutCode::alignTop || alignment == alignStart)
        y -= margin;
    else if (alignment == LayoutCode::alignCentre)
        y -= (height - item.height) / 2.0f;
    else if (alignment == LayoutCode::alignBottom)
        y -= height - item.height - margin;
    return { item.x, y };
}

void List::scrollToItem(DisplayObject* item, std::int32_t alignment, float duration, float delay, float offset)
{
    if (item == nullptr)
        return;
    std::array<float, 2> target = alignedScrollPosition(*item, alignment);
    // The offset applies only along the scrolling axis.
    if (isHorizontal())
        target[0] += offset;
    else
        target[1] += offset;
    scrollToPosition(target[0], target[1], duration, delay);
    // Leftover momentum from an earlier drag would otherwise carry the content away from the
    // target.
    stopMomentum();
}

void List::scrollToPosition(float x, float y, float duration, float delay)
{
    // Compared before scrollTo changes the position. An immediate jump under edge fade forces a
    // layout pass, so alpha is already right when this returns.
    const bool alreadyThere = getScrollX() == x && getScrollY() == y;
    scrollTo(defaultEasing, x, y, duration, delay);
    if (edgeFade && duration == 0.0f && !alreadyThere)
        updateLayout();
}

float List::getColumnWidth(std::int32_t columns) const
{
    const Layout* layout = getContentLayout();
    // A count of zero or less means the layout's own column count, or 1 when there is no layout.
    return shareOfView(width, columns > 0 ? columns : (layout != nullptr ? layout->columns : 1));
}

float List::getRowHeight(std::int32_t rows) const
{
    const Layout* layout = getContentLayout();
    return shareOfView(height, rows > 0 ? rows : (layout != nullptr ? layout->rows : 1));
}

float List::shareOfView(float length, std::int32_t count) const
{
    const Layout* layout = getContentLayout();
    const float gap = layout != nullptr ? layout->spacing : spacing;
    // Both margins and the gaps between cells come off before dividing: length 430, margin 10, gap
    // 10 and 4 cells give (430 - 20 - 30) / 4 = 95. A single cell gets 410.
    if (count >= 2)
        return (length - 2.0f * margin - gap * static_cast<float>(count - 1)) / static_cast<float>(count);
    return length - 2.0f * margin;
}

bool List::fitToContent(bool toWidth, bool toHeight)
{
    if (!toWidth && !toHeight)
        return false;
    const float keptWidth = width;
    const float keptHeight = height;
    // The axes to be fitted are set to zero first, so the old size does not enter into the base
    // pane's result. If the base reports failure, both old sizes are put back.
    setSize(toWidth ? 0.0f : keptWidth, toHeight ? 0.0f : keptHeight);
    if (!ScrollPane::fitToContent(toWidth, toHeight)) {
        setSize(keptWidth, keptHeight);
        return false;
    }
    setSize(toWidth ? width : keptWidth, toHeight ? height : keptHeight);
    return true;
}

bool List::shrinkToContent(bool toWidth, bool toHeight)
{
    if (!toWidth && !toHeight)
        return false;
    const float keptWidth = width;
    const float keptHeight = height;
    setSize(toWidth ? 0.0f : keptWidth, toHeight ? 0.0f : keptHeight);
    ScrollPane::shrinkToContent(toWidth, toHeight);
    // The smaller of old and measured size is taken, so the list never grows: a width of 300 stays
    // 300 if the content needs 450, and becomes 200 if it needs 200. The return value tells
    // whether the size changed.
    setSize(toWidth ? std::min(keptWidth, width) : keptWidth, toHeight ? std::min(keptHeight, height) : keptHeight);
    return width != keptWidth || height != keptHeight;
}

bool List::fitToContentFromLayout(bool horizontal, bool vertical)
{
    return resizeFromLayout(horizontal, vertical, false);
}

bool List::shrinkToContentFromLayout(bool horizontal, bool vertical)
{
    return resizeFromLayout(horizontal, vertical, true);
}

bool List::resizeFromLayout(bool horizontal, bool vertical, bool shrink)
{
    if (!hasProperty("sdkW"))
        return false;
    // Starting from the stored size makes repeated calls independent of the result of the previous
    // fit.
    setSize(getFloatProperty("sdkW"), getFloatProperty("sdkH"));
    if (shrink)
        shrinkToContent(horizontal, vertical);
    else
        fitToContent(horizontal, vertical);
    // The pivot and background values are fractions of the size just computed, so they must be
    // applied after the resize: 0.5 on a width of 200 puts the pivot at 100.
    if (hasProperty("sdkRx"))
        setPivot(getFloatProperty("sdkRx") * width, getFloatProperty("sdkRy") * height, pivot.z);
    if (hasProperty("sdkBgW")) {
        if (DisplayObject* back = getChildById(ScrollPaneChild::background); back != nullptr) {
            back->setWidth(getFloatProperty("sdkBgW") * width);
            back->setHeight(getFloatProperty("sdkBgH") * height);
        }
    }
    return true;
}

Layout* List::getContentLayout() const
{
    return contentLayout.get();
}

FocusManager* List::getFocusManager() const
{
    Layout* layout = getContentLayout();
    return layout != nullptr ? &layout->focusManager : nullptr;
}

// ---- Visibility ----

float List::itemAlpha(const DisplayObject& child, float contentX, float contentY) const
{
    // Edge fade takes precedence over culling. Alpha is the fraction of the item inside the view,
    // taken at whichever edge cuts off more: an item 100 wide with its left edge at -40 gets 0.6,
    // or 0.36 with a fade power of 2.
    if (edgeFade) {
        const float size = isHorizontal() ? child.width * child.scaleX : child.height * child.scaleY;
        // An item of no size has nothing to show.
        if (!(size > 0.0f))
            return 0.0f;
        float a = 0.0f;
        if (isHorizontal()) {
            const float left = contentX + child.x;
            a = std::min((width - left) / size, (left + size) / size);
        } else {
            const float bottom = contentY + child.y - child.pivot.y;
            a = std::min((height - margin - bottom) / size, (bottom + size + margin) / size);
        }
        // Clamping has to precede the power, because a negative base with a fractional exponent
        // gives NaN.
        a = std::clamp(a, 0.0f, 1.0f);
        if (a != 1.0f && fadePower != 1.0f)
            a = std::pow(a, fadePower);
        return a;
    }
    if (cullItems) {
        if (isHorizontal()) {
            const float left = contentX + child.x;
            // The strict comparisons hide an item that merely touches an edge of the view.
            return left < width && left + child.width > 0.0f ? 1.0f : 0.0f;
        }
        const float bottom = contentY + child.y;
        return bottom < height && bottom + child.height > 0.0f ? 1.0f : 0.0f;
    }
    return 1.0f;
}

void List::updateItemVisibility()
{
    DisplayObject* holder = getContent();
    if (holder == nullptr)
        return;
    // This walks the content's children rather than the item vector and overwrites their alpha, so
    // an alpha set elsewhere on a child lasts only until the next refresh.
    const int count = holder->getNumChildren();
    for (int i = 0; i < count; ++i)
        if (DisplayObject* child = holder->getChildAt(i); child != nullptr)
            child->setAlpha(itemAlpha(*child, holder->x, holder->y));
}

void List::onFrameUpdate(Event* event)
{
    // The base runs first, so any content movement it makes is noticed in the same frame.
    ScrollPane::onFrameUpdate(event);
    const DisplayObject* holder = getContent();
    if (holder == nullptr)
        return;
    if ((cullItems || edgeFade) && (holder->x != lastContentX || holder->y != lastContentY))
        updateItemVisibility();
    lastContentX = holder->x;
    lastContentY = holder->y;
}

// ---- Layout ----

void List::updateLayout()
{
    if (Layout* layout = getContentLayout(); layout != nullptr) {
        layout->direction = isHorizontal() ? LayoutCode::forward : LayoutCode::mirrored;
        layout->spacing = spacing;
        layout->margin = margin;
        layout->orientation = isHorizontal() ? LayoutCode::horizontal : LayoutCode::vertical;
        // Across the scrolling direction, a single row or column is made at least as large as the
        // view. With two or more, the minimum is dropped to zero.
        if (isHorizontal()) {
            layout->minHeight = layout->rows >= 2 ? 0.0f : height;
            layout->minWidth = 0.0f;
        } else {
            layout->minWidth = layout->columns >= 2 ? 0.0f : width;
            layout->minHeight = 0.0f;
        }
        FocusManager& manager = layout->focusManager;
        // Focus is read before arranging and set again afterwards. If the item is no longer
        // visible, the manager picks the nearest one instead.
        DisplayObject* focusedItem = manager.getFocusedItem();
        layout->arrange();
        if (focusedItem != nullptr && focusedItem->isVisible())
            manager.setFocusedItem(focusedItem);
        else if (focusedItem != nullptr)
            manager.focusNearest();
    }
    // The locked axis is the one the list does not scroll along: x for a vertical list, y for a
    // horizontal one.
    lockX = lockCrossAxis && !isHorizontal();
    lockY = lockCrossAxis && isHorizontal();
    ScrollPane::updateLayout();
    // Arranging can move items while the content stays put, which the frame update would not
    // detect, so alpha is refreshed here.
    if (cullItems || edgeFade)
        updateItemVisibility();
}

// ---- Focus and modality ----

void List::setFocused(bool on)
{
    if (on == focused)
        return;
    UIComponent::setFocused(on);
    if (Layout* layout = getContentLayout(); layout != nullptr)
        layout->setFocused(on);
}

void List::onItemFocused(Event* event)
{
    (void)event;
    const FocusManager* manager = getFocusManager();
    if (manager == nullptr)
        return;
    // Focus may sit on a control nested inside an item, so the search climbs the parents until it
    // meets an object that is in the list. If none is, nothing scrolls.
    for (DisplayObject* node = manager->getFocusedItem(); node != nullptr; node = node->getParent()) {
        const std::int32_t index = indexOfItem(node);
        if (index < 0)
            continue;
        scrollToItem(node, LayoutCode::alignCentre, focusScrollDuration, focusScrollDelay, 0.0f);
        if (swipePaging)
            sendPagedEvent(index);
        return;
    }
}

void List::cancelDragForModal(Event* event)
{
    (void)event;
    const ButtonServices& services = buttonServices();
    // The hook may be unset, which counts as no cover being shown. The drag ends only if a cover
    // is up, the list is set to cancel and a drag is in progress.
    const bool coverShown = services.modalCoverShown && services.modalCoverShown();
    if (!coverShown || !cancelDragOnModal || !isDragging())
        return;
    endDrag();
    dispatch(ListEvent::dragEnded);
}

void List::sendPagedEvent(std::int32_t index)
{
    // The event lives on the stack, so a listener must not keep its address after the dispatch.
    DataEvent paged(ListEvent::paged);
    paged.ints[indexKey] = index;
    dispatchEvent(&paged);
}

void List::pageTo(std::int32_t index)
{
    // The event follows as soon as the scroll has been started, so listeners hear of the new page
    // before a timed scroll arrives there.
    scrollToItemAt(index, swipeAlignment, swipeDuration, 0.0f, 0.0f);
    sendPagedEvent(index);
}

void List::endDrag()
{
    ScrollPane::endDrag();
    // Reset at the end of each drag so that the next one starts with the flag clear.
    pagedThisDrag = false;
}
