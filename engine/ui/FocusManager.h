// FocusManager: game-pad and key navigation over a grid of UI items, the stack of active
// managers, pad pointer mode and the one shared focus highlight.
#pragma once

#include "engine/display/DisplayObject.h"
#include "engine/ui/UIComponent.h"

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

class FocusHighlight;

// Events a manager dispatches on itself.
namespace FocusEvent {
inline constexpr std::int32_t activated = 1732;
inline constexpr std::int32_t deactivated = 1733;
inline constexpr std::int32_t focusMoved = 1734;
inline constexpr std::int32_t scrollCursorMoved = 1735;
// The confirm code was pressed with nothing focused (also a component's own activation).
inline constexpr std::int32_t confirmedUnfocused = UIComponentEvent::activated;
} // namespace FocusEvent

// What navigation needs from the layers above the toolkit: posting synthetic input records
// into the frame's input queue (false: the queue is full and the record is dropped), and the
// system pointer. Unset hooks drop records, read the pointer as (0, 0) and move nothing.
struct FocusHooks {
    std::function<bool(const InputEvent& record)> postInputRecord;
    std::function<std::array<float, 2>()> systemPointer;
    std::function<void(float x, float y)> moveSystemPointer;
};
FocusHooks& focusHooks();

// Items sit on an integer grid of cells (column, row); smaller rows are higher up. The items
// and the focused item are held weakly: an item that died is skipped and dropped. The active
// managers form one process-wide stack whose front is the top. Game thread only.
class FocusManager : public DisplayObject {
public:
    // Class defaults: the confirm code and the highlight alignment on the item.
    static constexpr std::int32_t defaultConfirmCode = 0;
    // Highlight alignment codes on an item (y: 0 its top edge, 1 its bottom edge).
    static constexpr std::int32_t alignLeft = 2;
    static constexpr std::int32_t alignRight = 3;
    static constexpr std::int32_t alignCentre = 6;
    static constexpr std::int32_t alignTop = 0;
    static constexpr std::int32_t alignBottom = 1;
    static constexpr std::int32_t defaultHighlightAlignX = alignCentre;
    static constexpr std::int32_t defaultHighlightAlignY = alignTop;
    static constexpr std::int32_t noCode = -1;
    // Pad controls that move the focus, and their dead zones.
    static constexpr std::int32_t directionPadCode = 8;
    static constexpr std::int32_t leftStickCode = 9;
    static constexpr std::int32_t rightStickCode = 10;
    static constexpr float directionPadDeadZone = 0.05f;
    static constexpr float stickDeadZone = 0.25f;
    // A held direction waits this / n seconds before its n-th repeat.
    static constexpr float repeatDelaySeconds = 0.6f;
    // The start of every nearest-item search and of the bounds' minimum.
    static constexpr float farDistance = 999999.0f;
    // Pointer mode: stick points per step at 30 steps a second, the left mouse button.
    static constexpr float pointerStickPoints = 16.0f;
    static constexpr std::int32_t leftMouseButton = 0;
    // The highlight: its fade-in, and its pulse (out to the scale and back, once).
    static constexpr float highlightFadeSeconds = 0.25f;
    static constexpr float highlightPulseScale = 0.9f;
    static constexpr float highlightPulseSeconds = 1.0f;

    FocusManager();
    ~FocusManager() override;
    FocusManager(const FocusManager&) = delete;
    FocusManager& operator=(const FocusManager&) = delete;

    using DisplayObject::activate;

    virtual int getItemCount() const;
    virtual void activatePointerMode(bool centrePointer, bool modal, bool atBottom);
    virtual void activate(bool modalManager, bool atBottom);
    virtual void deactivate();
    virtual void addItem(DisplayObject* item, std::int32_t column, std::int32_t row);
    virtual void removeItem(DisplayObject* item);
    virtual void clearItems();
    virtual void focusNearest();
    virtual bool focusFirstCell();
    virtual bool moveFocus(float dx, float dy, bool search);
    virtual bool focusCell(float column, float row);
    virtual void setFocusedItem(DisplayObject* item);
    virtual bool isPointerMode() const;
    virtual void onPadConnectionChanged(Event* event);

    // True when not consumed, as in the display tree.
    bool handleTouch(InputEvent* record) override;
    void setFocused(bool on) override;

    DisplayObject* getFocusedItem() const { return focusedItem.get(); }
    bool isActive() const { return active; }
    // The live items in list order.
    std::vector<DisplayObject*> getItems() const;

    // ---- Class-wide ----
    // The active managers, the front the top of the stack.
    static std::vector<FocusManager*>& activeFocusManagers();
    // Pad navigation outside pointer mode works while this is at least 1 [1].
    static std::int32_t& focusNavigationCount();
    // The auto-repeat state shared by every manager.
    static std::int32_t& focusRepeatCount();
    static float& focusRepeatDelay();
    // Played on each successful move when not empty.
    static std::string& focusMoveSound();
    // The shared highlight, made on first use; the top layer adopts it.
    static FocusHighlight* focusHighlight();
    // The highlight with its ownership handed to the caller, which adds it as a child: it
    // leaves its current parent (or the class's own keeping).
    static FocusHighlight* adoptFocusHighlight();
    static void refreshFocusHighlight();
    static void showFocusHighlight();
    static void hideFocusHighlight();
    static void showFocusHighlightAfterDelay(float seconds);
    // A pad is connected and some active manager is in pointer mode.
    static bool isPadPointerActive();
    // Game pad 0 is connected.
    static bool isPadConnected();
    // Empties the stack, resets the counters and the hooks, destroys the highlight. For tests.
    static void resetForTests();

    bool pointerPressHeld = false;
    bool pointerSynced = false;
    bool active = false;
    bool pointerMode = false;
    bool autoFocus = true;
    bool focusAtCurrentCell = true;
    bool modal = false;
    bool highlightEnabled = true;
    bool passesPointerPress = false;
    float pointerX = 0.0f;
    float pointerY = 0.0f;
    float pointerSpeed = 1.0f;
    std::int32_t confirmCode = noCode;
    std::int32_t nextCode = noCode;
    std::int32_t nextCode2 = noCode;
    std::int32_t previousCode = noCode;
    std::set<std::int32_t> looseRows;
    std::set<std::int32_t> looseColumns;
    float minColumn = 0.0f;
    float minRow = 0.0f;
    float maxColumn = 0.0f;
    float maxRow = 0.0f;
    float currentColumn = 0.0f;
    float currentRow = 0.0f;

protected:
    // The pad controls that move the focus.
    static bool isDirectionCode(std::int32_t code);
    // The confirm code in force (the class default for -1).
    std::int32_t effectiveConfirmCode() const;
    // Drops the items that died; keeps list order.
    void pruneItems();
    // The effect of a successful move: the move sound and event 1734.
    void reportMove();
    // Puts the manager on the stack (top or bottom).
    void pushOnStack(bool atBottom);
    void recomputeBounds();
    // Navigation outside pointer mode and in it; true when not consumed.
    bool handleNavigation(InputEvent* record);
    bool handlePointer(InputEvent* record);
    // Posts a copy of the record with the pointer position, code 0 and the phase.
    void postPointerRecord(const InputEvent& source, std::uint16_t phase, float deltaX, float deltaY);

    WeakPointer<DisplayObject> focusedItem;
    std::vector<WeakPointer<DisplayObject>> items;
};
