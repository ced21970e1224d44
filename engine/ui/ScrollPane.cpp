/*
 * Shows one content object through a view and moves it to scroll, with optional clipping, scroll
 * bars, page buttons and indicators. Drags, wheel turns, buttons, bars, focus moves and scripted
 * calls end in scrollToX and scrollToY, which clamp the position, move the content and tell the
 * focus manager. updateLayout derives the range from the content and view sizes, so it must run
 * after either changes. Each frame, onFrameUpdate applies the remaining speed and brings bars and
 * indicators in line. Vertical scroll counts down from the content's top while y grows upward, so
 * the y formulas involve both heights.
 */
#include "engine/ui/ScrollPane.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/InputEvent.h"
#include "engine/display/Fill.h"
#include "engine/display/Layer.h"
#include "engine/display/Sprite.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/ScrollingFocusManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Window.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint16_t pinchInPhase = 23;
constexpr std::uint16_t pinchOutPhase = 24;
constexpr std::int32_t black = 0x000000;

ScrollPaneHooks& hooksStorage()
{
    // A local static is built on first use, so the hooks can be reached from other static
    // initialisers. All panes share this one set.
    static ScrollPaneHooks hooks;
    return hooks;
}

// Nearest whole number, halves away from zero.
float wholeUnits(float value)
{
    return std::round(value);
}

} // namespace

ScrollPaneHooks& scrollPaneHooks()
{
    return hooksStorage();
}

// Puts the defaults back into the same storage, so references taken earlier stay valid and see the
// defaults.
void resetScrollPaneHooksForTests()
{
    hooksStorage() = ScrollPaneHooks {};
}

ScrollPane::ScrollPane(float viewWidth, float viewHeight)
    : focusManager(std::make_unique<ScrollingFocusManager>())
{
    className = "ScrollPane";
    auto* back = new Sprite();
    addChildWithId(ScrollPaneChild::background, back);
    backgroundSprite = back;
    auto* over = new Sprite();
    addChildWithId(ScrollPaneChild::overlay, over);
    overlaySprite = over;
    auto* vertical = new Fill(black, 0.0f, 0.0f, 0.0f, indicatorThickness, indicatorLength);
    addChildWithId(ScrollPaneChild::verticalIndicator, vertical);
    verticalIndicator = vertical;
    auto* horizontal = new Fill(black, 0.0f, 0.0f, 0.0f, indicatorLength, indicatorThickness);
    addChildWithId(ScrollPaneChild::horizontalIndicator, horizontal);
    horizontalIndicator = horizontal;
    // The content id is entered with an empty pointer, so it has an entry before setContent fills
    // it.
    childrenById[ScrollPaneChild::content] = WeakPointer<DisplayObject>();
    GlobalEvents::addEventListener(GlobalEvent::updateEvent, Functor(this, &ScrollPane::onFrameUpdate));
    focusManager->addEventListener(FocusEvent::scrollCursorMoved, Functor(this, &ScrollPane::reapplyScrollPosition));
    // The size is set last, when the children and listeners are in place.
    setSize(viewWidth, viewHeight);
}

// The global events, the content and the bars can outlive the pane, and each holds a callback to
// it. A callback left behind would call a destroyed object.
ScrollPane::~ScrollPane()
{
    GlobalEvents::removeEventListener(GlobalEvent::updateEvent, Functor(this, &ScrollPane::onFrameUpdate));
    focusManager->removeEventListener(FocusEvent::scrollCursorMoved, Functor(this, &ScrollPane::reapplyScrollPosition));
    if (DisplayObject* old = content.get(); old != nullptr)
        old->removeListenersOf(this);
    for (Slider* bar : { horizontalScrollBar.get(), verticalScrollBar.get() })
        if (bar != nullptr)
            bar->removeListenersOf(this);
    focusManager->deactivate();
}

// ---- Content ----

void ScrollPane::detachContent()
{
    // The content is released, not destroyed. Its clipping is switched off because the object may
    // be shown elsewhere afterwards, and it is removed only if this pane is still its parent.
    DisplayObject* old = content.get();
    if (old == nullptr)
        return;
    old->removeListenersOf(this);
    old->setClipping(false);
    if (old->getParent() == this)
        removeChild(old);
    content = nullptr;
}

DisplayObject* ScrollPane::setContent(DisplayObject* object)
{
    // Setting the same object again does nothing, so the scroll position is kept; any other object
    // starts at 0, 0.
    if (object == content.get())
        return object;
    detachContent();
    if (object == nullptr) {
        childrenById[ScrollPaneChild::content] = WeakPointer<DisplayObject>();
        return nullptr;
    }
    object->removeFromParent();
    content = object;
    childrenById[ScrollPaneChild::content] = object;
    object->addAnyEventListener(Functor(this, &ScrollPane::onEvent));
    object->setClipping(clipsContent);
    // Index 1 puts the content just above the lowest child, which in a new pane is the background,
    // and below the overlay.
    addChildAt(object, 1);
    scrollTo(-1, 0.0f, 0.0f, 0.0f, 0.0f);
    // The range still belongs to the previous content until this call measures the new one.
    updateLayout();
    return object;
}

// ---- Scroll bars ----

void ScrollPane::attachScrollBar(WeakPointer<Slider>& slot, Slider* slider, float barX, float barY)
{
    // A replaced bar is destroyed, so a caller must not go on using it. Passing the bar already in
    // the slot keeps it alive and only attaches it again.
    if (Slider* old = slot.get(); old != nullptr && old != slider) {
        old->removeListenersOf(this);
        if (old->getParent() == this)
            destroyChild(old);
        else
            old->destroyLater();
    }
    slot = slider;
    if (slider != nullptr) {
        // Old callbacks go first, so attaching the same slider twice still leaves one valueChanged
        // listener.
        slider->removeListenersOf(this);
        slider->removeFromParent();
        slider->setPosition(barX, barY, slider->z);
        slider->addEventListener(SliderEvent::valueChanged, Functor(this, &ScrollPane::onScrollBarChanged));
        DisplayObject* object = content.get();
        // The bar goes directly above the content so that it is drawn over it: content at index 1
        // puts the bar at 2.
        const int above = object != nullptr && object->getParent() == this ? getChildIndex(object) + 1 : 1;
        addChildAt(slider, above);
    }
    updateScrollBars();
}

void ScrollPane::setHorizontalScrollBar(Slider* slider, float barX, float barY)
{
    attachScrollBar(horizontalScrollBar, slider, barX, barY);
}

void ScrollPane::setVerticalScrollBar(Slider* slider, float barX, float barY)
{
    attachScrollBar(verticalScrollBar, slider, barX, barY);
}

void ScrollPane::onScrollBarChanged(Event* event)
{
    if (event == nullptr || event->data == nullptr)
        return;
    // An event's data is the dispatcher that sent it.
    const void* source = event->data;
    Slider* horizontal = horizontalScrollBar.get();
    Slider* vertical = verticalScrollBar.get();
    // The cast matters because event->data is an untyped address: a slider's dispatcher base may
    // lie at another address than the slider itself.
    if (horizontal != nullptr && source == static_cast<EventDispatcher*>(horizontal))
        scrollToX(-1, static_cast<float>(horizontal->getValue()), 0.0f, 0.0f);
    else if (vertical != nullptr && source == static_cast<EventDispatcher*>(vertical))
        scrollToY(-1, static_cast<float>(vertical->getValue()), 0.0f, 0.0f);
}

// A bar shows while its axis scrolls; its range is the axis's and its value follows the pane
// once they are a whole unit apart.
void ScrollPane::syncScrollBar(Slider* bar, bool scrolls, float maxScroll, float scroll)
{
    if (bar == nullptr)
        return;
    // Alpha 0 does more than hide the bar: touchesScrollBar passes over such a bar, so it takes no
    // touches either.
    if (!(maxScroll > 0.0f) || !scrolls || content.get() == nullptr) {
        bar->setAlpha(0.0f);
        return;
    }
    bar->setAlpha(1.0f);
    if (bar->getMinimum() != 0.0 || bar->getMaximum() != static_cast<double>(maxScroll))
        bar->setRange(0.0, maxScroll);
    // The one-unit tolerance keeps small differences from moving the bar: with the bar at 120.4
    // and the pane at 121, the gap of 0.6 is left alone.
    if (std::fabs(bar->getValue() - static_cast<double>(scroll)) >= 1.0)
        bar->setValue(false, scroll);
}

void ScrollPane::setHorizontalScrollButtons(Button* left, Button* right)
{
    leftButton = left;
    rightButton = right;
    // Either button may be null, which leaves that side without one.
    for (Button* button : { left, right })
        if (button != nullptr) {
            button->addEventListener(ButtonEventType::click, Functor(this, &ScrollPane::onScrollButton));
            addChild(button);
        }
    updateLayout();
}

void ScrollPane::setVerticalScrollButtons(Button* up, Button* down)
{
    upButton = up;
    downButton = down;
    for (Button* button : { up, down })
        if (button != nullptr) {
            button->addEventListener(ButtonEventType::click, Functor(this, &ScrollPane::onScrollButton));
            addChild(button);
        }
    updateLayout();
}

void ScrollPane::onScrollButton(Event* event)
{
    if (event == nullptr || event->data == nullptr)
        return;
    const void* source = event->data;
    if (source == leftButton.get())
        pageLeft(-1, pageButtonSeconds, 0.0f);
    else if (source == rightButton.get())
        pageRight(-1, pageButtonSeconds, 0.0f);
    else if (source == upButton.get())
        pageUp(-1, pageButtonSeconds, 0.0f);
    else if (source == downButton.get())
        pageDown(-1, pageButtonSeconds, 0.0f);
}

// ---- Range and position ----

float ScrollPane::getMinScrollX(std::int32_t flags) const
{
    // The margins widen the range beyond the content: a left margin of 10 allows scrolling to -10.
    // On a locked axis minimum and maximum both return the locked position, so clamping pins the
    // pane there; ignoreLockFlag asks for the range without the lock.
    if (content.get() == nullptr)
        return 0.0f;
    if (lockX && (flags & ignoreLockFlag) == 0)
        return lockedScrollX;
    return -marginLeft;
}

float ScrollPane::getMinScrollY(std::int32_t flags) const
{
    if (content.get() == nullptr)
        return 0.0f;
    if (lockY && (flags & ignoreLockFlag) == 0)
        return lockedScrollY;
    return -marginTop;
}

float ScrollPane::getMaxScrollX(std::int32_t flags) const
{
    if (content.get() == nullptr)
        return 0.0f;
    if (lockX && (flags & ignoreLockFlag) == 0)
        return lockedScrollX;
    // A range of 300 with a right margin of 20 gives 320.
    return rangeX + marginRight;
}

float ScrollPane::getMaxScrollY(std::int32_t flags) const
{
    if (content.get() == nullptr)
        return 0.0f;
    if (lockY && (flags & ignoreLockFlag) == 0)
        return lockedScrollY;
    return rangeY + marginBottom;
}

// Returns the target, not the place reached so far, because scrollToX stores scrollX before its
// animation runs. An axis with nothing to scroll reads 0, and a locked one reads its locked
// position.
float ScrollPane::getScrollX() const
{
    if (lockX)
        return lockedScrollX;
    if (content.get() == nullptr)
        return 0.0f;
    return getMaxScrollX(0) > 0.0f ? scrollX : 0.0f;
}

float ScrollPane::getScrollY() const
{
    if (lockY)
        return lockedScrollY;
    if (content.get() == nullptr)
        return 0.0f;
    return getMaxScrollY(0) > 0.0f ? scrollY : 0.0f;
}

// Reads where the content is now, so during an animation it differs from getScrollX.
float ScrollPane::getContentOffsetX() const
{
    const DisplayObject* object = content.get();
    if (object == nullptr || getMaxScrollX(0) <= 0.0f)
        return 0.0f;
    return -object->x;
}

float ScrollPane::getContentOffsetY() const
{
    const DisplayObject* object = content.get();
    if (object == nullptr || getMaxScrollY(0) <= 0.0f)
        return 0.0f;
    // This is the target formula of scrollToY solved for the scroll position.
    return object->height + object->y - height;
}

// A negative easing selects the default, and a duration of zero or less jumps. The position is
// clamped first, so callers may ask for places beyond the ends.
void ScrollPane::scrollToX(std::int32_t easing, float x, float duration, float delay)
{
    if (easing < 0)
        easing = defaultEasing;
    DisplayObject* object = content.get();
    if (object == nullptr)
        return;
    if (x < getMinScrollX(0))
        x = getMinScrollX(0);
    else if (x > getMaxScrollX(0))
        x = getMaxScrollX(0);
    scrollX = x;
    AnimatorObject& animator = defaultAnimator();
    if (duration <= 0.0f) {
        // A running tween of x is stopped first, or it would overwrite the position set next.
        animator.stopAnimation(object, &object->x, true);
        object->setPosition(-scrollX, object->y, object->z);
    } else {
        // Leftover speed would make onFrameUpdate call scrollBy and jump away from the animation.
        velocityX = 0.0f;
        AnimatorObject::animateX(animator, object, easing, &object->x,
            cancelsOtherAnimations ? AnimatorObject::START_CANCEL_NOW : 0, duration, -scrollX, delay);
    }
    // The focus manager receives the clamped value, so its cursor cannot stay beyond the range
    // after a scroll.
    focusManager->scrollCursorX = scrollX;
}

void ScrollPane::scrollToY(std::int32_t easing, float y, float duration, float delay)
{
    if (easing < 0)
        easing = defaultEasing;
    DisplayObject* object = content.get();
    if (object == nullptr)
        return;
    if (y < getMinScrollY(0))
        y = getMinScrollY(0);
    else if (y > getMaxScrollY(0))
        y = getMaxScrollY(0);
    scrollY = y;
    // With a view of 400 and content of 1000, scroll 0 gives y -600, which shows the top, and
    // scroll 600 gives y 0, which shows the bottom.
    const float target = scrollY + height - object->height;
    AnimatorObject& animator = defaultAnimator();
    if (duration <= 0.0f) {
        animator.stopAnimation(object, &object->y, true);
        object->setPosition(object->x, target, object->z);
    } else {
        velocityY = 0.0f;
        AnimatorObject::animateY(animator, object, easing, &object->y,
            cancelsOtherAnimations ? AnimatorObject::START_CANCEL_NOW : 0, duration, target, delay);
    }
    focusManager->scrollCursorY = scrollY;
}

void ScrollPane::scrollTo(std::int32_t easing, float x, float y, float duration, float delay)
{
    scrollToX(easing, x, duration, delay);
    scrollToY(easing, y, duration, delay);
}

// Counts from the scroll target, so two calls during one animation add up.
void ScrollPane::scrollBy(std::int32_t easing, float dx, float dy, float duration, float delay)
{
    scrollTo(easing, getScrollX() + dx, getScrollY() + dy, duration, delay);
}

void ScrollPane::scrollToChild(DisplayObject* child, std::int32_t alignment, std::int32_t easing, float duration,
    float offsetX, float offsetY, float delay)
{
    const DisplayObject* object = content.get();
    if (object == nullptr || child == nullptr)
        return;
    float targetX = child->x;
    // The child's y is measured from the content's bottom and turned into a distance from its top:
    // y 700 in content of 1000 gives 300. The child's coordinates are taken as lying directly in
    // the content.
    float targetY = object->height - child->y;
    if (alignment == centreAlignment) {
        // Moves the target so that the child's middle meets the view's middle: x 500, child width
        // 100, pivot 0 and a view of 400 give 500 - 200 + 50 = 350.
        targetX += -width / 2.0f + (child->width / 2.0f - child->pivot.x);
        targetY += -height / 2.0f + (-child->height / 2.0f + child->pivot.y);
    }
    scrollTo(easing, targetX + offsetX, targetY + offsetY, duration, delay);
}

// ---- Paging ----

void ScrollPane::pageLeft(std::int32_t easing, float duration, float delay)
{
    if (pageSize <= 0.0f)
        pageSize = width;
    scrollToX(easing, getScrollX() - pageSize, duration, delay);
}

void ScrollPane::pageRight(std::int32_t easing, float duration, float delay)
{
    if (pageSize <= 0.0f)
        pageSize = width;
    // Clamping in scrollToX shortens the last page: from 500 with a page of 400 and a maximum of
    // 600 it stops at 600.
    scrollToX(easing, getScrollX() + pageSize, duration, delay);
}

void ScrollPane::pageUp(std::int32_t easing, float duration, float delay)
{
    if (pageSize <= 0.0f)
        pageSize = height;
    scrollToY(easing, getScrollY() - pageSize, duration, delay);
}

void ScrollPane::pageDown(std::int32_t easing, float duration, float delay)
{
    if (pageSize <= 0.0f)
        pageSize = height;
    scrollToY(easing, getScrollY() + pageSize, duration, delay);
}

// With both speeds at zero onFrameUpdate no longer moves the content, so its closing rounding to
// whole units is skipped too.
void ScrollPane::stopMomentum()
{
    velocityX = 0.0f;
    velocityY = 0.0f;
}

// The speed is left as it is: once dragging is false, onFrameUpdate carries the content on with
// it. A touch id of -1 stands for no touch.
void ScrollPane::endDrag()
{
    dragging = false;
    dragTouchId = -1;
    fadeIndicator(horizontalIndicator.get(), 0.0f, indicatorHideSeconds, 0.0f);
    fadeIndicator(verticalIndicator.get(), 0.0f, indicatorHideSeconds, 0.0f);
    onDragEnded();
}

// ---- Scripted animations ----

void ScrollPane::animateYFromFraction(std::int32_t easing, float duration, float fraction, float delay)
{
    // Jumps to a share of the range and glides back to the start: a range of 600 and fraction 0.5
    // run from 300 to 0. The other axis goes to 0 as well.
    const float r = std::max(getMinScrollY(0), getMaxScrollY(0));
    scrollTo(-1, 0.0f, r * fraction, 0.0f, 0.0f);
    scrollTo(easing, 0.0f, 0.0f, duration, delay);
}

void ScrollPane::animateXFromFraction(std::int32_t easing, float duration, float fraction, float delay)
{
    const float r = std::max(getMinScrollX(0), getMaxScrollX(0));
    scrollTo(-1, r * fraction, 0.0f, 0.0f, 0.0f);
    scrollTo(easing, 0.0f, 0.0f, duration, delay);
}

void ScrollPane::animateYToEnd(std::int32_t easing, float duration, float fraction, float delay)
{
    const float r = std::max(getMinScrollY(0), getMaxScrollY(0));
    // Here the fraction is the share still to travel: 0.25 of a range of 600 starts at 450 and
    // ends at 600.
    scrollTo(-1, 0.0f, (1.0f - fraction) * r, 0.0f, 0.0f);
    scrollTo(easing, 0.0f, r, duration, delay);
}

void ScrollPane::animateXToEnd(std::int32_t easing, float duration, float fraction, float delay)
{
    const float r = std::max(getMinScrollX(0), getMaxScrollX(0));
    scrollTo(-1, (1.0f - fraction) * r, 0.0f, 0.0f, 0.0f);
    scrollTo(easing, r, 0.0f, duration, delay);
}

void ScrollPane::nudgeY(float duration, float distance, float delay)
{
    const bool saved = cancelsOtherAnimations;
    // Read once, because the first scrollToY below already changes the scroll target.
    const float y0 = getScrollY();
    cancelsOtherAnimations = true;
    scrollToY(nudgeEasing, y0 + distance, duration / 2.0f, delay);
    // The second half waits for the first on the same field, so it must not cancel it. The first
    // half does cancel whatever ran before, and the caller's setting is restored at the end.
    cancelsOtherAnimations = false;
    scrollToY(nudgeEasing, y0 - distance, duration / 2.0f, delay + duration / 2.0f);
    cancelsOtherAnimations = saved;
}

// Compares sizes only, so margins alone do not make a pane scrollable.
bool ScrollPane::isScrollable() const
{
    const DisplayObject* object = content.get();
    if (object == nullptr)
        return false;
    return (!lockX && object->width > width) || (!lockY && object->height > height);
}

bool ScrollPane::fitToContent(bool toWidth, bool toHeight)
{
    const DisplayObject* object = content.get();
    if (object == nullptr || (!toWidth && !toHeight))
        return false;
    // The fields are set directly, so updateLayout has to follow to renew the range, the clip and
    // the button places.
    if (toWidth)
        width = object->width;
    if (toHeight)
        height = object->height;
    updateLayout();
    return true;
}

bool ScrollPane::shrinkToContent(bool toWidth, bool toHeight)
{
    const DisplayObject* object = content.get();
    if (object == nullptr)
        return false;
    bool changed = false;
    // A width of 0 counts as not yet set and takes the content's width. Otherwise the view only
    // gets smaller: 300 around content of 200 becomes 200, while 100 stays.
    if (toWidth && (width == 0.0f || width > object->width)) {
        width = object->width;
        changed = true;
    }
    if (toHeight && (height == 0.0f || height > object->height)) {
        height = object->height;
        changed = true;
    }
    if (changed)
        updateLayout();
    return changed;
}

// ---- Focus and parent ----

void ScrollPane::setFocused(bool on)
{
    // An unchanged state returns early, so the focus manager is not activated or deactivated
    // twice.
    if (on == focused)
        return;
    UIComponent::setFocused(on);
    if (on)
        focusManager->activate(false, false);
    else
        focusManager->deactivate();
}

void ScrollPane::setParent(DisplayObject* newParent)
{
    UIComponent::setParent(newParent);
    // The clip rectangle depends on the scales and layer of the parents, so joining a new parent
    // calls for a new layout.
    if (newParent != nullptr)
        updateLayout();
}

// ---- Layout, bars and indicators ----

void ScrollPane::updateLayout()
{
    if (DisplayObject* object = content.get(); object != nullptr) {
        // A text's height is measured first, since the range and the indicator length below are
        // computed from it.
        if (auto* text = dynamic_cast<TextField*>(object); text != nullptr)
            text->height = text->getTextHeight(false);
        object->setClipping(clipsContent);
        // Content smaller than the view gives 0, not a negative range.
        rangeY = std::max(0.0f, object->height - height);
        rangeX = std::max(0.0f, object->width - width);
        Fill* vertical = verticalIndicator.get();
        // The indicator's length is the visible share of its track: a view of 400, content of
        // 1000, margin 4 and thickness 6 give 0.4 * 386 = 154.4.
        if (rangeY > 0.0f && vertical != nullptr && object->height > 0.0f)
            vertical->height = height / object->height * (height - 2.0f * indicatorMargin - indicatorThickness);
        Fill* horizontal = horizontalIndicator.get();
        if (rangeX > 0.0f && horizontal != nullptr && object->width > 0.0f)
            horizontal->width = width / object->width * (width - 2.0f * indicatorMargin - indicatorThickness);
        // Applies the old position to the new range: it is clamped if the content shrank, and y is
        // computed again because it depends on both heights. This also ends a running scroll
        // animation.
        scrollTo(-1, scrollX, scrollY, 0.0f, 0.0f);
        // The focus manager's width and height are the largest scroll positions, not the content's
        // size.
        focusManager->width = getMaxScrollX(0);
        focusManager->height = getMaxScrollY(0);
        // A content scale of zero or below counts as 1. At scale 2 a view of 640 is 320 points
        // wide.
        const float scale = screenMetrics().contentScale > 0.0f ? screenMetrics().contentScale : 1.0f;
        focusManager->viewWidthPoints = width / scale;
        focusManager->viewHeightPoints = height / scale;
        focusManager->moveFocusTowards(getScrollX(), getScrollY(), true);
    } else {
        rangeX = 0.0f;
        rangeY = 0.0f;
    }
    placePageButtons();
    updateClipRect();
    updateScrollBars();
}

void ScrollPane::placePageButtons()
{
    if (Button* left = leftButton.get(); left != nullptr)
        left->setPosition(0.0f, (height - left->height) / 2.0f, left->z);
    // The scaled width is taken off the right edge: a button 40 wide at scale 0.5 in a view of 400
    // goes to 380.
    if (Button* right = rightButton.get(); right != nullptr)
        right->setPosition(width - right->width * right->scaleX, (height - right->height) / 2.0f, right->z);
    if (Button* up = upButton.get(); up != nullptr)
        up->setPosition((width - up->width) / 2.0f, height - up->height * up->scaleY, up->z);
    if (Button* down = downButton.get(); down != nullptr)
        down->setPosition((width - down->width) / 2.0f, 0.0f, down->z);
}

float ScrollPane::pageSizeX() const
{
    return pageSize > 0.0f ? pageSize : width;
}

float ScrollPane::pageSizeY() const
{
    return pageSize > 0.0f ? pageSize : height;
}

void ScrollPane::updatePageButtons()
{
    const float maxX = getMaxScrollX(0);
    const float maxY = getMaxScrollY(0);
    // Page buttons appear only if there is at least half a page to scroll: 200 for a page of 400.
    // Each then hides when less than one unit remains in its direction.
    const bool pagesX = scrollsX && maxX >= pageSizeX() / 2.0f;
    const bool pagesY = scrollsY && maxY >= pageSizeY() / 2.0f;
    auto show = [](Button* button, bool visible) {
        if (button != nullptr)
            button->setAlpha(visible ? 1.0f : 0.0f);
    };
    show(leftButton.get(), pagesX && getScrollX() >= 1.0f);
    show(rightButton.get(), pagesX && maxX - getScrollX() >= 1.0f);
    show(upButton.get(), pagesY && getScrollY() >= 1.0f);
    show(downButton.get(), pagesY && maxY - getScrollY() >= 1.0f);
}

void ScrollPane::updateScrollBars()
{
    syncScrollBar(horizontalScrollBar.get(), scrollsX, getMaxScrollX(0), getScrollX());
    syncScrollBar(verticalScrollBar.get(), scrollsY, getMaxScrollY(0), getScrollY());
    updatePageButtons();
    placeIndicators();
}

void ScrollPane::placeIndicators()
{
    Fill* vertical = verticalIndicator.get();
    Fill* horizontal = horizontalIndicator.get();
    const bool on = showsIndicators && content.get() != nullptr;
    const float maxY = getMaxScrollY(0);
    const float maxX = getMaxScrollX(0);
    // Requiring a maximum above 0 also guards the division below.
    if (on && maxY > 0.0f && vertical != nullptr) {
        const float f = getScrollY() / maxY;
        // Scroll 0 puts the indicator at the top and the fraction moves it down: height 400,
        // margin 4 and length 150 go from y 246 to 8 when the offsets are 0.
        vertical->setPosition(width - vertical->width - indicatorMargin + indicatorOffsetX,
            (height - vertical->height - indicatorMargin)
                - (indicatorOffsetY + f * (height - 3.0f * indicatorMargin - vertical->height)),
            vertical->z);
    } else {
        hideIndicator(vertical);
    }
    if (on && maxX > 0.0f && horizontal != nullptr) {
        const float f = getScrollX() / maxX;
        horizontal->setPosition(
            indicatorOffsetX + indicatorMargin + f * (width - 3.0f * indicatorMargin - horizontal->width),
            indicatorOffsetY + indicatorMargin, horizontal->z);
    } else {
        hideIndicator(horizontal);
    }
}

void ScrollPane::hideIndicator(Fill* indicator)
{
    if (indicator == nullptr || indicator->alpha <= 0.0f)
        return;
    // A running fade has to stop first, or it would raise the alpha again.
    defaultAnimator().stopAnimationsOf(indicator, true);
    indicator->setAlpha(0.0f);
}

void ScrollPane::fadeIndicator(Fill* indicator, float alphaValue, float seconds, float delay)
{
    if (indicator == nullptr)
        return;
    // The new fade cancels the one running on the same alpha, so quick changes of show and hide do
    // not pull against each other.
    AnimatorObject::animateAlpha(defaultAnimator(), indicator, indicatorEasing, &indicator->alpha,
        AnimatorObject::START_CANCEL_NOW, seconds, alphaValue, delay);
}

// Turns the view into a screen rectangle for the content. Without an isApplicationLayer hook, or
// if it refuses the top node, the clip and render state stay as they were.
void ScrollPane::updateClipRect()
{
    DisplayObject* object = content.get();
    if (object == nullptr || !clipsContent)
        return;
    DisplayObject* node = this;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    // Climbs to the topmost node, gathering the scales on the way; a node with alpha 0 ends the
    // climb early.
    while (node->alpha > 0.0f && node->getParent() != nullptr) {
        scaleX *= node->scaleX;
        scaleY *= node->scaleY;
        node = node->getParent();
    }
    // A window stands at the top of its own tree, so its layer is what the hook is asked about.
    if (dynamic_cast<Window*>(node) != nullptr) {
        node = node->getLayer();
        if (node == nullptr)
            return;
    }
    const ScrollPaneHooks& hooks = scrollPaneHooks();
    if (!hooks.isApplicationLayer || !hooks.isApplicationLayer(node))
        return;
    const std::array<float, 2> corner = localToGlobal(false, 0.0f, 0.0f);
    const float rectX = corner[0] - clipOutsetX;
    const float rectY = corner[1] - clipOutsetY;
    // The loop leaves out the scale of the node it ends on, so it comes in here. With the layer on
    // top at scale 2, a pane scaled 0.5 and 300 wide with an outset of 10 gives 20 + 300 = 320.
    const float rectWidth = 2.0f * clipOutsetX + scaleX * node->scaleX * width;
    const float rectHeight = 2.0f * clipOutsetY + scaleY * node->scaleY * height;
    const corvane::UIBounds& bounds = corvane::uiBounds();
    const float screenWidth = bounds.getScreenWidth();
    const float screenHeight = bounds.getScreenHeight();
    // A rectangle wholly outside the screen hides the content and leaves the old clip; merely
    // touching an edge counts as outside. Coming back into view enables rendering again below.
    if (rectX >= screenWidth || rectX + rectWidth <= 0.0f || rectY >= screenHeight || rectY + rectHeight <= 0.0f) {
        object->setRenderEnabled(0);
        return;
    }
    object->setRenderEnabled(1);
    object->setClipRect(rectX, rectY, rectWidth, rectHeight);
}

// ---- Per frame ----

void ScrollPane::onFrameUpdate(Event* event)
{
    (void)event;
    if (velocityX != 0.0f || velocityY != 0.0f) {
        // Speed fades by a fixed share each frame: with friction 0.1 a speed of 10 becomes 9.
        // Anything slower than stopVelocity is set to 0, so the movement comes to an end.
        velocityX -= velocityX * friction;
        velocityY -= velocityY * friction;
        if (std::fabs(velocityX) < stopVelocity)
            velocityX = 0.0f;
        if (std::fabs(velocityY) < stopVelocity)
            velocityY = 0.0f;
        // During a drag the speed only fades while continuePaneDrag moves the content, so holding
        // the finger still before letting go loses the momentum. On the frame where both speeds
        // reach 0 the position settles on whole units, such as 120.4 on 120.
        if (!dragging) {
            if (velocityX == 0.0f && velocityY == 0.0f)
                scrollTo(-1, wholeUnits(scrollX), wholeUnits(scrollY), 0.0f, 0.0f);
            else
                scrollBy(-1, velocityX, velocityY, 0.0f, 0.0f);
        }
    }
    if (clipsEveryFrame)
        updateClipRect();
    updateScrollBars();
}

void ScrollPane::reapplyScrollPosition(Event* event)
{
    (void)event;
    const float cursorX = focusManager->scrollCursorX;
    const float cursorY = focusManager->scrollCursorY;
    if (showsIndicators) {
        auto flash = [this](Fill* indicator) {
            if (indicator == nullptr)
                return;
            defaultAnimator().stopAnimationsOf(indicator, true);
            indicator->setAlpha(indicatorShownAlpha);
            fadeIndicator(indicator, 0.0f, indicatorFlashSeconds, indicatorFlashSeconds);
        };
        // Compared before scrollTo below, which would make the two positions equal. Only the
        // indicator of an axis that really moves lights up.
        if (getMaxScrollX(0) > 0.0f && getScrollX() != cursorX)
            flash(horizontalIndicator.get());
        if (getMaxScrollY(0) > 0.0f && getScrollY() != cursorY)
            flash(verticalIndicator.get());
    }
    // The cursor is clamped on the way, and scrollTo writes the clamped position back to the focus
    // manager.
    scrollTo(-1, cursorX, cursorY, 0.0f, 0.0f);
}

// ---- Touches ----

bool ScrollPane::hitsPane(InputEvent* record, float px, float py)
{
    return hitTest(record, false, px, py) != 0;
}

void ScrollPane::beginPaneDrag(InputEvent* record)
{
    dragTouchId = record->index;
    dragging = true;
    dragStart = { record->x, record->y };
    dragLast = dragStart;
    if (DisplayObject* object = content.get(); object != nullptr) {
        AnimatorObject& animator = defaultAnimator();
        animator.stopAnimation(object, &object->x, false);
        animator.stopAnimation(object, &object->y, false);
        // scrollX may still hold the target of a stopped animation, so it is taken from where the
        // content stands. The drag then starts without a jump.
        scrollToX(-1, -object->x, 0.0f, 0.0f);
        if (getMaxScrollY(0) > 0.0f)
            scrollToY(-1, object->y - (height - object->height), 0.0f, 0.0f);
        else
            scrollToY(-1, height - object->height, 0.0f, 0.0f);
    }
    // A touch stops any remaining glide.
    velocityX = 0.0f;
    velocityY = 0.0f;
    // Read after the position was adopted above, as continuePaneDrag measures the whole drag from
    // here.
    dragStartScrollX = getScrollX();
    dragStartScrollY = getScrollY();
    if (showsIndicators) {
        if (getMaxScrollX(0) > 0.0f)
            fadeIndicator(horizontalIndicator.get(), indicatorShownAlpha, indicatorShowSeconds, 0.0f);
        if (getMaxScrollY(0) > 0.0f)
            fadeIndicator(verticalIndicator.get(), indicatorShownAlpha, indicatorShowSeconds, 0.0f);
    }
    dispatch(ScrollPaneEvent::dragBegan);
}

void ScrollPane::continuePaneDrag(InputEvent* record)
{
    const float mx = record->x - dragLast[0];
    const float my = record->y - dragLast[1];
    float dX = 0.0f;
    float dY = 0.0f;
    if (scrollsX) {
        // If the movement is mostly along the other axis, the start shifts with the finger and
        // this step adds nothing here: ratio 1 with a move of 2 across and 10 along y gives 0.2,
        // so x stays.
        if (dominanceRatioX > 0.0f && my != 0.0f && std::fabs(mx / my) < dominanceRatioX)
            dragStart[0] += mx;
        dX = dragStart[0] - record->x;
    } else {
        // The start follows the finger on an axis that does not scroll, so enabling it during a
        // drag causes no jump.
        dragStart[0] = record->x;
    }
    if (scrollsY) {
        if (dominanceRatioY > 0.0f && mx != 0.0f && std::fabs(my / mx) < dominanceRatioY)
            dragStart[1] += my;
        // The signs differ between the axes: moving right lowers the horizontal scroll, moving up
        // raises the vertical one.
        dY = record->y - dragStart[1];
    } else {
        dragStart[1] = record->y;
    }
    const float s = corvane::uiBounds().inverseScale;
    const float beforeX = getScrollX();
    const float beforeY = getScrollY();
    // The position comes from the total distance, not from adding up steps. With inverseScale 0.5
    // a drag of 10 scrolls by 5.
    scrollTo(-1, dragStartScrollX + dX * s, dragStartScrollY + dY * s, 0.0f, 0.0f);
    // The speed is what the pane really moved after clamping, so a drag against the end leaves
    // none.
    velocityX = getScrollX() - beforeX;
    velocityY = getScrollY() - beforeY;
    dragLast = { record->x, record->y };
}

void ScrollPane::scrollWheel(InputEvent* record)
{
    dragStartScrollX = getScrollX();
    dragStartScrollY = getScrollY();
    float h = record->dx * wheelFactor;
    float v = record->dy * -wheelFactor;
    // A pane with no vertical range scrolls sideways with a vertical wheel: dy -1 and a factor of
    // 10 give h = 10.
    if (getMaxScrollY(0) <= wheelEpsilon && std::fabs(h) <= wheelEpsilon) {
        h = v;
        v = 0.0f;
    }
    if (!scrollsX)
        h = 0.0f;
    if (!scrollsY)
        v = 0.0f;
    scrollTo(-1, dragStartScrollX + h, dragStartScrollY + v, 0.0f, 0.0f);
    // The clamped movement becomes the speed, so the pane glides on after a wheel step.
    velocityX = getScrollX() - dragStartScrollX;
    velocityY = getScrollY() - dragStartScrollY;
}

// Returns true when the record needs no further handling, with `consumed` telling whether the pane
// took it. On false, handleTouch goes on to the base class.
bool ScrollPane::handlePhase(InputEvent* record, bool& consumed)
{
    const bool keepsOutside = clipsContent && !passesOutsideTouches;
    switch (record->phase) {
    case InputEvent::TOUCH_BEGAN:
        if (hitsPane(record, record->x, record->y)) {
            beginPaneDrag(record);
            return false;
        }
        consumed = false;
        // With clipping on, a touch outside the pane ends here unconsumed, so it cannot reach
        // content that is clipped away.
        return keepsOutside;
    case InputEvent::TOUCH_TAPPED:
    case InputEvent::TOUCH_ENDED:
        // The touch that began the drag ends it wherever it is lifted; other fingers leave the
        // drag running.
        if (dragging && record->index == dragTouchId) {
            endDrag();
            dispatch(ScrollPaneEvent::dragEnded);
            return false;
        }
        consumed = false;
        return keepsOutside && !hitsPane(record, record->x, record->y);
    case InputEvent::TOUCH_MOVED:
        if (dragging && record->index == dragTouchId)
            continuePaneDrag(record);
        return false;
    case InputEvent::POINTER_WHEEL: {
        const std::array<float, 2> pointer
            = scrollPaneHooks().pointerPosition ? scrollPaneHooks().pointerPosition() : std::array<float, 2> {};
        // The wheel is tested at the hook's pointer position, or at 0, 0 without a hook, not at
        // the record's own point.
        if (!hitsPane(record, pointer[0], pointer[1]))
            return false;
        scrollWheel(record);
        consumed = true;
        return true;
    }
    default:
        return false;
    }
}

// Decides whether the pane keeps a record that nothing else took. Pinches, keys and gamepad input
// pass on before the hit test, and the pass flags release single touch phases.
bool ScrollPane::finalConsumes(InputEvent* record)
{
    if (record->phase == pinchInPhase || record->phase == pinchOutPhase)
        return false;
    if (record->kind == InputEvent::KEY || record->kind == InputEvent::GAMEPAD)
        return false;
    if (!hitsPane(record, record->x, record->y))
        return false;
    switch (record->phase) {
    case InputEvent::TOUCH_BEGAN:
        return !passTouchBegan;
    case InputEvent::TOUCH_TAPPED:
        return !passTap;
    case InputEvent::TOUCH_MOVED:
        return !passTouchMoved;
    case InputEvent::TOUCH_ENDED:
        return !passTouchEnded;
    default:
        return true;
    }
}

// A visible bar under the point takes the record first (the horizontal one before the
// vertical); true when a bar was hit, `consumed` then telling whether it took the record.
bool ScrollPane::touchesScrollBar(InputEvent* record, bool& consumed)
{
    for (Slider* bar : { horizontalScrollBar.get(), verticalScrollBar.get() }) {
        if (bar == nullptr || !(bar->alpha > 0.0f) || bar->hitTest(record, true, record->x, record->y) == 0)
            continue;
        // handleTouch returns true when a record may go on to others, so the answer is inverted.
        consumed = !bar->handleTouch(record);
        return true;
    }
    return false;
}

// Returns true when others may still have the record. Bars come first, then the pane's own
// scrolling, then the base class. A drag thus starts before the base class sees the touch.
bool ScrollPane::handleTouch(InputEvent* record)
{
    if (record == nullptr || !isEnabled())
        return true;
    bool consumed = false;
    // A bar that was hit keeps the pane from dragging even if it did not take the record.
    if (touchesScrollBar(record, consumed))
        return consumed ? false : !finalConsumes(record);
    if (handlePhase(record, consumed))
        return !consumed;
    if (!UIComponent::handleTouch(record))
        return false;
    return !finalConsumes(record);
}
