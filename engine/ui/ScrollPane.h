// ScrollPane: a clipped view onto one content object, scrolled by drags with momentum, the
// wheel, page buttons, scripted animations and its scrolling focus manager.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/ui/UIComponent.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class Button;
class Fill;
class ScrollingFocusManager;
class Slider;
class Sprite;

// Child ids of a scroll pane.
namespace ScrollPaneChild {
inline constexpr std::int32_t background = 1000;
inline constexpr std::int32_t overlay = 1002;
inline constexpr std::int32_t content = 1003;
inline constexpr std::int32_t horizontalIndicator = 1004;
inline constexpr std::int32_t verticalIndicator = 1005;
} // namespace ScrollPaneChild

// Events a pane sends on itself.
namespace ScrollPaneEvent {
inline constexpr std::int32_t dragBegan = 1;
inline constexpr std::int32_t dragEnded = 2;
} // namespace ScrollPaneEvent

// What a pane asks of the application above the toolkit; unset members answer neutrally (no
// application layer, so clipping never changes; the pointer at (0, 0)).
struct ScrollPaneHooks {
    // Whether the node is the application's top, screen or world layer.
    std::function<bool(const DisplayObject*)> isApplicationLayer;
    // The pointer position in screen coordinates.
    std::function<std::array<float, 2>()> pointerPosition;
};
ScrollPaneHooks& scrollPaneHooks();
// Clears the hooks. For tests.
void resetScrollPaneHooksForTests();

class ScrollPane : public UIComponent {
public:
    static constexpr float indicatorThickness = 4.0f;
    static constexpr float indicatorLength = 10.0f;
    static constexpr float defaultIndicatorMargin = 4.0f;
    static constexpr float defaultFriction = 0.07f;
    static constexpr std::int32_t defaultEasingCode = 2;
    // Momentum components below this magnitude stop.
    static constexpr float stopVelocity = 0.1f;
    // Wheel deltas are scaled by this (the vertical one negated).
    static constexpr float wheelFactor = 2.5f;
    // A vertical range or horizontal wheel delta at most this counts as none.
    static constexpr float wheelEpsilon = 0.01f;
    static constexpr float indicatorShownAlpha = 0.6f;
    static constexpr float indicatorShowSeconds = 0.2f;
    static constexpr float indicatorHideSeconds = 0.4f;
    static constexpr float indicatorFlashSeconds = 0.1f;
    static constexpr std::int32_t indicatorEasing = 0;
    static constexpr std::int32_t nudgeEasing = 3;
    static constexpr float pageButtonSeconds = 0.2f;
    static constexpr std::int32_t centreAlignment = 6;
    // Bit 0 of the range getters' flags: ignore an axis lock.
    static constexpr std::int32_t ignoreLockFlag = 1;

    ScrollPane(float viewWidth, float viewHeight);
    ~ScrollPane() override;

    virtual bool isDragging() const { return dragging; }
    virtual DisplayObject* setContent(DisplayObject* object);
    virtual DisplayObject* getContent() const { return content.get(); }
    // Attaches a scroll bar (null detaches) at (x, y) just above the content, destroying the
    // axis's previous bar; the bar's value scrolls the pane and follows it.
    virtual void setHorizontalScrollBar(Slider* slider, float barX, float barY);
    virtual void setVerticalScrollBar(Slider* slider, float barX, float barY);
    virtual void onScrollBarChanged(Event* event);
    virtual void setHorizontalScrollButtons(Button* left, Button* right);
    virtual void setVerticalScrollButtons(Button* up, Button* down);
    virtual void onScrollButton(Event* event);
    virtual float getMinScrollX(std::int32_t flags) const;
    virtual float getMinScrollY(std::int32_t flags) const;
    virtual float getMaxScrollX(std::int32_t flags) const;
    virtual float getMaxScrollY(std::int32_t flags) const;
    virtual float getScrollX() const;
    virtual float getScrollY() const;
    virtual float getContentOffsetX() const;
    virtual float getContentOffsetY() const;
    virtual void scrollToX(std::int32_t easing, float x, float duration, float delay);
    virtual void scrollToY(std::int32_t easing, float y, float duration, float delay);
    virtual void scrollTo(std::int32_t easing, float x, float y, float duration, float delay);
    virtual void scrollToChild(DisplayObject* child, std::int32_t alignment, std::int32_t easing, float duration,
        float offsetX, float offsetY, float delay);
    virtual void scrollBy(std::int32_t easing, float dx, float dy, float duration, float delay);
    virtual void pageLeft(std::int32_t easing, float duration, float delay);
    virtual void pageRight(std::int32_t easing, float duration, float delay);
    virtual void pageUp(std::int32_t easing, float duration, float delay);
    virtual void pageDown(std::int32_t easing, float duration, float delay);
    virtual void stopMomentum();
    virtual std::array<float, 2> getVelocity() const { return { velocityX, velocityY }; }
    virtual void endDrag();
    virtual void onDragEnded() { }
    virtual void animateYFromFraction(std::int32_t easing, float duration, float fraction, float delay);
    virtual void animateXFromFraction(std::int32_t easing, float duration, float fraction, float delay);
    virtual void animateYToEnd(std::int32_t easing, float duration, float fraction, float delay);
    virtual void animateXToEnd(std::int32_t easing, float duration, float fraction, float delay);
    virtual void nudgeY(float duration, float distance, float delay);
    virtual bool isScrollable() const;
    virtual void updateScrollBars();
    virtual void updateClipRect();
    virtual bool fitToContent(bool toWidth, bool toHeight);
    virtual bool shrinkToContent(bool toWidth, bool toHeight);
    virtual void onFrameUpdate(Event* event);
    virtual void reapplyScrollPosition(Event* event);

    bool handleTouch(InputEvent* record) override;
    void onEvent(Event* event) override { (void)event; }
    void setFocused(bool on) override;
    void setParent(DisplayObject* newParent) override;
    void updateLayout() override;

    ScrollingFocusManager& getFocusManager() const { return *focusManager; }
    Fill* getHorizontalIndicator() const { return horizontalIndicator.get(); }
    Fill* getVerticalIndicator() const { return verticalIndicator.get(); }
    Slider* getHorizontalScrollBar() const { return horizontalScrollBar.get(); }
    Slider* getVerticalScrollBar() const { return verticalScrollBar.get(); }

    std::array<float, 2> dragStart { 0.0f, 0.0f };
    std::array<float, 2> dragLast { 0.0f, 0.0f };
    float dragStartScrollX = 0.0f;
    float dragStartScrollY = 0.0f;
    float scrollY = 0.0f;
    float scrollX = 0.0f;
    float rangeY = 0.0f;
    float rangeX = 0.0f;
    float velocityX = 0.0f;
    float velocityY = 0.0f;
    // `dragging` and `dragTouchId` are the sprite's own drag fields (the pane is not draggable).
    bool lockX = false;
    bool lockY = false;
    float lockedScrollX = 0.0f;
    float lockedScrollY = 0.0f;
    bool scrollsX = true;
    bool scrollsY = true;
    bool showsIndicators = true;
    float dominanceRatioX = 0.0f;
    float dominanceRatioY = 0.0f;
    float indicatorMargin = defaultIndicatorMargin;
    float friction = defaultFriction;
    float pageSize = 0.0f;
    bool clipsEveryFrame = true;
    bool clipsContent = true;
    float clipOutsetX = 0.0f;
    float clipOutsetY = 0.0f;
    float marginLeft = 0.0f;
    float marginTop = 0.0f;
    float marginRight = 0.0f;
    float marginBottom = 0.0f;
    float indicatorOffsetX = 0.0f;
    float indicatorOffsetY = 0.0f;
    std::int32_t defaultEasing = defaultEasingCode;
    bool cancelsOtherAnimations = true;
    bool passesOutsideTouches = false;

private:
    void detachContent();
    bool hitsPane(InputEvent* record, float px, float py);
    void beginPaneDrag(InputEvent* record);
    void continuePaneDrag(InputEvent* record);
    void scrollWheel(InputEvent* record);
    // Steps 1 to 3 of the touch handling; true when the record is decided (`consumed` holds
    // the answer), false when it goes on to the children.
    bool handlePhase(InputEvent* record, bool& consumed);
    bool finalConsumes(InputEvent* record);
    void fadeIndicator(Fill* indicator, float alphaValue, float seconds, float delay);
    void hideIndicator(Fill* indicator);
    void attachScrollBar(WeakPointer<Slider>& slot, Slider* slider, float barX, float barY);
    void syncScrollBar(Slider* bar, bool scrolls, float maxScroll, float scroll);
    bool touchesScrollBar(InputEvent* record, bool& consumed);
    void placeIndicators();
    void placePageButtons();
    void updatePageButtons();
    float pageSizeX() const;
    float pageSizeY() const;

    WeakPointer<DisplayObject> content;
    WeakPointer<Sprite> overlaySprite;
    WeakPointer<Sprite> backgroundSprite;
    WeakPointer<Fill> horizontalIndicator;
    WeakPointer<Fill> verticalIndicator;
    WeakPointer<Slider> horizontalScrollBar;
    WeakPointer<Slider> verticalScrollBar;
    WeakPointer<Button> rightButton;
    WeakPointer<Button> leftButton;
    WeakPointer<Button> downButton;
    WeakPointer<Button> upButton;
    std::unique_ptr<ScrollingFocusManager> focusManager;
};
