// List: a scroll pane whose content is a Layout of items - item operations, scrolling an item
// into view by alignment, edge fade and culling, game-pad focus following, and swipe and wheel
// paging one item at a time.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/ui/ScrollPane.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Data;
class FocusManager;
class Layout;
class Sprite;

// Orientation codes of a list.
namespace ListOrientation {
inline constexpr std::int32_t vertical = 0;
inline constexpr std::int32_t horizontal = 1;
} // namespace ListOrientation

// Events a list sends on itself.
namespace ListEvent {
inline constexpr std::int32_t dragBegan = ScrollPaneEvent::dragBegan;
inline constexpr std::int32_t dragEnded = ScrollPaneEvent::dragEnded;
// A data event with the int "index": the list paged, or followed the focus while paging.
inline constexpr std::int32_t paged = 100;
} // namespace ListEvent

class List : public ScrollPane {
public:
    static constexpr std::int32_t displayKind = 6;
    // The scroll pane part's size before the list sizes itself.
    static constexpr float initialPaneSize = 200.0f;
    // Alignment code meaning "at the start of the view".
    static constexpr std::int32_t alignStart = -1;
    static constexpr float defaultFocusScrollDuration = 0.25f;
    static constexpr float defaultSwipeTriggerDistance = 5.0f;
    static constexpr float defaultSwipeRearmDistance = 20.0f;
    // The unbounded swipe area's edge.
    static constexpr float swipeAreaLimit = 9999.0f;
    // Tolerance of the paging comparisons, UI units.
    static constexpr float pagingTolerance = 0.1f;
    // A swipe pages only when its main-axis movement is more than this times the cross one.
    static constexpr float swipeDirectionRatio = 3.0f;
    // Wheel deltas are scaled by this for paging (the vertical one negated).
    static constexpr float wheelPagingFactor = 2.0f;
    // A horizontal wheel delta at most this counts as none.
    static constexpr float wheelPagingEpsilon = 0.01f;
    // Rows or columns a definition may give the content layout, and icon items it may add.
    static constexpr std::int32_t maxGridLines = 512;
    static constexpr std::int32_t maxIconItems = 512;
    // The int field of the paged event.
    static constexpr const char* indexKey = "index";

    List(std::int32_t orientationCode, float viewWidth, float viewHeight);
    ~List() override;
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    // ---- Items (0-based indexes) ----
    // Position and size of the item at the index; a bad index gives (0, 0) with a logged error.
    virtual std::array<float, 2> getItemPosition(std::int32_t index) const;
    virtual std::array<float, 2> getItemSize(std::int32_t index) const;
    // Ends a running drag (event 2) when a modal window's cover shows; heard as the window
    // opened event on the application's dispatcher.
    virtual void cancelDragForModal(Event* event);
    virtual void removeAllItems();
    // Removes the first occurrence (destroyed with dispose, else detached); true when found.
    // Re-lays out in every case.
    virtual bool removeItem(DisplayObject* item, bool dispose);
    // Replaces every item; the list takes ownership of the given ones.
    virtual void setItems(const std::vector<DisplayObject*>& newItems);
    // Appends the item (the list takes ownership); relayout arranges at once.
    virtual DisplayObject* addItem(DisplayObject* item, bool relayout);
    // An index below 0 or at least the count appends.
    virtual DisplayObject* insertItem(DisplayObject* item, std::int32_t index, bool relayout);
    virtual void moveItem(DisplayObject* item, std::int32_t index);
    virtual std::int32_t indexOfItem(const DisplayObject* item) const;
    virtual std::vector<DisplayObject*> getItems() const;
    virtual DisplayObject* getItemAt(std::int32_t index) const;
    virtual DisplayObject* findItemByName(const std::string& itemName) const;
    virtual std::int32_t getItemCount() const;
    virtual std::int32_t getDisplayedItemCount() const;
    virtual bool hasItems() const;

    // ---- Configuration ----
    virtual void unlockCrossAxis();
    virtual void setSwipePaging(std::int32_t alignment, float triggerDistance, float rearmDistance, float duration);
    virtual void setSwipeArea(float minX, float maxX, float minY, float maxY);
    virtual void enableEdgeFade(float power);
    virtual void disableEdgeFade();
    virtual void setCullItems(bool on);
    virtual void setClipContent(bool on);

    // ---- Scrolling ----
    virtual void scrollToItemAt(std::int32_t index, std::int32_t alignment, float duration, float delay, float offset);
    virtual void scrollToItemNamed(
        const std::string& itemName, std::int32_t alignment, float duration, float delay, float offset);
    virtual void scrollToItem(DisplayObject* item, std::int32_t alignment, float duration, float delay, float offset);
    virtual void scrollToPosition(float x, float y, float duration, float delay);
    // Fit or shrink from the size the UI definition gave ("sdkW", "sdkH"); false without it.
    virtual bool fitToContentFromLayout(bool horizontal, bool vertical);
    virtual bool shrinkToContentFromLayout(bool horizontal, bool vertical);
    // The content layout, or null when the list has none.
    virtual Layout* getContentLayout() const;
    virtual float getColumnWidth(std::int32_t columns) const;
    virtual float getRowHeight(std::int32_t rows) const;
    virtual void updateItemVisibility();
    // The content focus manager's focus-moved handler.
    virtual void onItemFocused(Event* event);
    // The focus manager of the items (the content layout's); null without one.
    virtual FocusManager* getFocusManager() const;

    // ---- Overrides ----
    void applyData(Data* node) override;
    bool handleTouch(InputEvent* record) override;
    void setFocused(bool on) override;
    void updateLayout() override;
    void endDrag() override;
    bool fitToContent(bool toWidth, bool toHeight) override;
    bool shrinkToContent(bool toWidth, bool toHeight) override;
    void onFrameUpdate(Event* event) override;

    // The alignment code of an "align" text by its first letter; other texts give the fallback.
    static std::int32_t alignmentFromText(const std::string& text, std::int32_t fallback);
    // The scroll position that shows the item by the alignment code, before any offset.
    std::array<float, 2> alignedScrollPosition(const DisplayObject& item, std::int32_t alignment) const;

    std::vector<WeakPointer<DisplayObject>> items;
    std::int32_t orientation = ListOrientation::vertical;
    float spacing = 0.0f;
    float margin = 0.0f;
    bool lockCrossAxis = true;
    bool destroyRemovedItems = true;
    bool cancelDragOnModal = true;
    bool edgeFade = false;
    float fadePower = 1.0f;
    bool cullItems = false;
    float focusScrollDuration = defaultFocusScrollDuration;
    float focusScrollDelay = 0.0f;
    float lastContentX = 0.0f;
    float lastContentY = 0.0f;

    // ---- Paging state ----
    bool swipePaging = false;
    std::int32_t swipeAlignment = alignStart;
    float swipeTriggerDistance = defaultSwipeTriggerDistance;
    float swipeRearmDistance = defaultSwipeRearmDistance;
    float swipeDuration = 0.0f;
    float swipeAreaMinX = -swipeAreaLimit;
    float swipeAreaMaxX = swipeAreaLimit;
    float swipeAreaMinY = -swipeAreaLimit;
    float swipeAreaMaxY = swipeAreaLimit;
    bool wheelPaging = true;
    bool pagedThisDrag = false;
    bool reversed = false;
    std::array<float, 2> referencePoint { 0.0f, 0.0f };
    std::array<float, 2> previousTouch { 0.0f, 0.0f };

protected:
    bool isHorizontal() const { return orientation == ListOrientation::horizontal; }
    // Stops listening to the content layout's focus manager and removes the layout, destroying
    // it; for lists that put another container in its place.
    void releaseContentLayout();
    // Pages to the item: scrolls to it by the swipe alignment and sends the paged event.
    void pageTo(std::int32_t index);
    void sendPagedEvent(std::int32_t index);

private:
    void detachOrDestroyContentChildren();
    bool resizeFromLayout(bool horizontal, bool vertical, bool shrink);
    // One of `count` equal parts of the length less the margins and the gaps between them.
    float shareOfView(float length, std::int32_t count) const;
    void addToContent(DisplayObject* item, std::int32_t childIndex, bool relayout);
    void applyBackgroundKeys(Data& node, Sprite& back);
    void applyLayoutKeys(Data& node);
    void applyPlacementKeys(Data& node);
    float itemAlpha(const DisplayObject& child, float contentX, float contentY) const;
    // Touch handling of a paging list (ListTouch.cpp).
    bool handlePagingTouch(InputEvent* record);
    void beginPagingDrag(InputEvent* record);
    void continuePagingDrag(InputEvent* record);
    void trackReversal(const InputEvent& record, float movedX, float movedY);
    // The scroll position at which a paging scroll shows the item of a vertical list.
    float pagingScrollY(const DisplayObject& item) const;
    std::int32_t swipeTarget(float dx, float dy) const;
    std::int32_t verticalTarget(bool forward) const;
    bool handleWheelPaging(InputEvent* record);
    std::int32_t horizontalWheelTarget(bool forward) const;

    WeakPointer<Layout> contentLayout;
    WeakPointer<EventDispatcher> modalDispatcher;
};
