/*
 * Moves focus between items laid out on a grid of columns and rows, or drives a free pointer, from
 * game-pad and mouse records. handleTouch picks one of the two modes; navigation ends in moveFocus
 * or focusCell, which hand over to setFocusedItem, while pointer mode posts synthetic touch
 * records through the hooks. Active managers sit on one process-wide stack whose front has
 * priority, and they share the repeat timing, the navigation count and a single highlight. Code
 * that changes the active state or the focused item has to call refreshFocusHighlight, which
 * places that highlight anew from the stack.
 */
#include "engine/ui/FocusManager.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/IGamePad.h"
#include "engine/core/ProcessSingletons.h"
#include "engine/core/SoundCalls.h"
#include "engine/display/UIBounds.h"
#include "engine/ui/FocusHighlight.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <new>

using corvane::UIBounds;
using corvane::uiBounds;

namespace {

// The class-wide state of focus navigation, one for the process.
struct FocusGlobals {
    // Raw pointers, front first in priority; a manager stays here from activation until
    // deactivate, which its destructor also calls.
    std::vector<FocusManager*> stack;
    std::int32_t navigationCount = 1;
    std::int32_t repeatCount = 0;
    float repeatDelay = 0.0f;
    std::string moveSound;
    WeakPointer<FocusHighlight> highlight;
    // Keeps the highlight while no parent owns it.
    std::unique_ptr<FocusHighlight> keptHighlight;
};

FocusGlobals& globals();

// At exit: the highlight goes while the global animators and the tween pools are still whole.
void tearDownFocusGlobals()
{
    FocusGlobals& state = globals();
    state.stack.clear();
    state.highlight.reset();
    state.keptHighlight.reset();
}

// Built in place and never destroyed; torn down by ProcessSingletons. The highlight is
// animated by the global animators, so they are created (and registered) first.
FocusGlobals& globals()
{
    static FocusGlobals* const state = [] {
        static_cast<void>(defaultAnimator());
        alignas(FocusGlobals) static unsigned char storage[sizeof(FocusGlobals)];
        auto* made = ::new (static_cast<void*>(storage)) FocusGlobals;
        ProcessSingletons::process().add("focus navigation", &tearDownFocusGlobals);
        return made;
    }();
    return *state;
}

constexpr int highlightFadeEasing = 0;
constexpr float opaque = 1.0f;

bool isStickPhase(std::uint16_t phase)
{
    return phase == InputEvent::POINTER_DOWN || phase == InputEvent::POINTER_HOVER
        || phase == InputEvent::GAMEPAD_PRESSED || phase == InputEvent::GAMEPAD_HELD;
}

float deadZoneOf(std::int32_t code)
{
    return code == FocusManager::directionPadCode ? FocusManager::directionPadDeadZone : FocusManager::stickDeadZone;
}

// -1, 0 or +1 by the dead zone.
float axisDirection(float value, float deadZone)
{
    if (value <= -deadZone)
        return -1.0f;
    if (value >= deadZone)
        return 1.0f;
    return 0.0f;
}

// trunc of a non-negative value (floats from 2^23 up are whole already).
float wholePart(float value)
{
    constexpr float firstWholeOnly = 8388608.0f;
    return value < firstWholeOnly ? static_cast<float>(static_cast<std::int32_t>(value)) : value;
}

// A cell coordinate as an int; out-of-range or non-finite values never match a real cell.
std::int32_t toCell(float value)
{
    constexpr float limit = 2147483520.0f;
    // Written as a negated range test so that NaN, which fails the comparisons, also takes this
    // branch. The limit is the largest float below 2^31, so the cast below cannot overflow.
    if (!(value > -limit && value < limit))
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}

bool inCell(const DisplayObject& item, float column, float row)
{
    return static_cast<float>(item.focusColumn) == column && static_cast<float>(item.focusRow) == row;
}

} // namespace

FocusHooks& focusHooks()
{
    static FocusHooks hooks;
    return hooks;
}

FocusManager::FocusManager()
{
    className = "FocusManager";
    focusHighlight()->resetPulse();
    EventDispatcher& padEvents = IGamePad::instance()->dispatcher();
    padEvents.addEventListener(IGamePad::NOTICE_AVAILABLE, Functor(this, &FocusManager::onPadConnectionChanged));
    padEvents.addEventListener(IGamePad::NOTICE_UNAVAILABLE, Functor(this, &FocusManager::onPadConnectionChanged));
}

FocusManager::~FocusManager()
{
    // Cleared before deactivate, which then finds no focused item and changes no focus flag.
    // deactivate still has to run, since the stack holds a raw pointer to this manager.
    focusedItem.reset();
    items.clear();
    minColumn = minRow = maxColumn = maxRow = 0.0f;
    deactivate();
    IGamePad::instance()->dispatcher().removeListenersOf(this);
}

int FocusManager::getItemCount() const
{
    return static_cast<int>(std::count_if(items.begin(), items.end(), [](const auto& item) { return bool(item); }));
}

std::vector<DisplayObject*> FocusManager::getItems() const
{
    std::vector<DisplayObject*> live;
    for (const WeakPointer<DisplayObject>& item : items)
        if (DisplayObject* object = item.get(); object != nullptr)
            live.push_back(object);
    return live;
}

void FocusManager::pruneItems()
{
    std::erase_if(items, [](const WeakPointer<DisplayObject>& item) { return !item; });
}

bool FocusManager::isDirectionCode(std::int32_t code)
{
    return code == directionPadCode || code == leftStickCode || code == rightStickCode;
}

std::int32_t FocusManager::effectiveConfirmCode() const
{
    return confirmCode == noCode ? defaultConfirmCode : confirmCode;
}

void FocusManager::pushOnStack(bool atBottom)
{
    // The front is searched first for the highlight and is the one manager that resets the repeat
    // timing on release, so atBottom gives this manager the lowest priority.
    std::vector<FocusManager*>& stack = activeFocusManagers();
    if (atBottom)
        stack.push_back(this);
    else
        stack.insert(stack.begin(), this);
}

void FocusManager::activate(bool modalManager, bool atBottom)
{
    if (active)
        return;
    active = true;
    pointerMode = false;
    modal = modalManager;
    pointerPressHeld = false;
    pushOnStack(atBottom);
    if (DisplayObject* item = focusedItem.get(); item != nullptr && isPadConnected())
        item->setFocused(true);
    refreshFocusHighlight();
    dispatch(FocusEvent::activated);
}

void FocusManager::activatePointerMode(bool centrePointer, bool modalManager, bool atBottom)
{
    if (active)
        return;
    active = true;
    pointerMode = true;
    modal = modalManager;
    pushOnStack(atBottom);
    if (centrePointer) {
        pointerX = uiBounds().getScreenWidth() / 2.0f;
        pointerY = uiBounds().getScreenHeight() / 2.0f;
        // The system pointer may still be elsewhere, so the next mouse move adds its deltas
        // instead of reading the system position.
        pointerSynced = false;
    }
    refreshFocusHighlight();
}

void FocusManager::deactivate()
{
    if (!active)
        return;
    active = false;
    pointerMode = false;
    pointerPressHeld = false;
    std::erase(activeFocusManagers(), this);
    if (DisplayObject* item = focusedItem.get(); item != nullptr)
        item->setFocused(false);
    refreshFocusHighlight();
    dispatch(FocusEvent::deactivated);
}

void FocusManager::setFocused(bool on)
{
    if (on == isFocused())
        return;
    DisplayObject::setFocused(on);
    if (on)
        activate(false, false);
    else
        deactivate();
}

void FocusManager::addItem(DisplayObject* item, std::int32_t column, std::int32_t row)
{
    if (item == nullptr)
        return;
    // A focused item that changes cell loses focus first, as the current cell would no longer be
    // its own. It can regain the focus at the end of this method.
    if (item == focusedItem.get() && (item->focusColumn != column || item->focusRow != row))
        setFocusedItem(nullptr);
    // Adding an item again moves its entry to the end rather than doubling it, and dead entries go
    // too, so a size of 1 below means the new item is the only one.
    std::erase_if(items, [item](const WeakPointer<DisplayObject>& entry) { return entry.get() == item; });
    pruneItems();
    item->focusColumn = column;
    item->focusRow = row;
    items.emplace_back(item);
    const auto cellColumn = static_cast<float>(column);
    const auto cellRow = static_cast<float>(row);
    // A lone item sets the bounds outright; later ones only widen them. After cells (2, 1) and (0,
    // 3) the columns run from 0 to 2 and the rows from 1 to 3.
    if (items.size() == 1) {
        minColumn = maxColumn = cellColumn;
        minRow = maxRow = cellRow;
    } else {
        minColumn = std::min(minColumn, cellColumn);
        maxColumn = std::max(maxColumn, cellColumn);
        minRow = std::min(minRow, cellRow);
        maxRow = std::max(maxRow, cellRow);
    }
    // Takes focus only when no item holds it. With focusAtCurrentCell, an earlier focusCell(2, 1)
    // that found no item leaves (2, 1) as the current cell, and a visible item added there later
    // gets the focus.
    if (focusedItem.get() == nullptr && item->isVisible()
        && (autoFocus || (focusAtCurrentCell && inCell(*item, currentColumn, currentRow))))
        setFocusedItem(item);
}

void FocusManager::recomputeBounds()
{
    pruneItems();
    if (items.empty()) {
        minColumn = minRow = maxColumn = maxRow = 0.0f;
        return;
    }
    minColumn = minRow = farDistance;
    maxColumn = maxRow = 0.0f;
    for (const WeakPointer<DisplayObject>& entry : items) {
        const DisplayObject* item = entry.get();
        minColumn = std::min(minColumn, static_cast<float>(item->focusColumn));
        maxColumn = std::max(maxColumn, static_cast<float>(item->focusColumn));
        minRow = std::min(minRow, static_cast<float>(item->focusRow));
        maxRow = std::max(maxRow, static_cast<float>(item->focusRow));
    }
}

void FocusManager::removeItem(DisplayObject* item)
{
    if (item == nullptr)
        return;
    std::erase_if(items, [item](const WeakPointer<DisplayObject>& entry) { return entry.get() == item; });
    recomputeBounds();
    if (item == focusedItem.get())
        focusNearest();
}

void FocusManager::clearItems()
{
    setFocusedItem(nullptr);
    items.clear();
    minColumn = minRow = maxColumn = maxRow = 0.0f;
}

void FocusManager::focusNearest()
{
    // Dropping the focus keeps currentColumn and currentRow, so the zero step that follows
    // searches outward from the cell just left.
    setFocusedItem(nullptr);
    moveFocus(0.0f, 0.0f, true);
}

bool FocusManager::focusFirstCell()
{
    if (focusCell(0.0f, 0.0f))
        return true;
    // If cell (0, 0) had no item, focusCell has made it the current cell and the search starts
    // there; if its item was hidden, the search starts from the previous cell.
    focusNearest();
    return focusedItem.get() != nullptr;
}

bool FocusManager::focusCell(float column, float row)
{
    for (const WeakPointer<DisplayObject>& entry : items) {
        DisplayObject* item = entry.get();
        if (item == nullptr)
            continue;
        // Items in loose columns or rows cannot be reached by exact cell; moveFocus finds them by
        // distance.
        if (looseColumns.contains(item->focusColumn) || looseRows.contains(item->focusRow))
            continue;
        if (!inCell(*item, column, row))
            continue;
        // The first match decides: a hidden item fails the call and leaves the current cell as it
        // was.
        if (!item->isVisible())
            return false;
        setFocusedItem(item);
        return true;
    }
    currentColumn = column;
    currentRow = row;
    return false;
}

void FocusManager::reportMove()
{
    if (!focusMoveSound().empty())
        playSound(focusMoveSound());
    dispatch(FocusEvent::focusMoved);
}

bool FocusManager::moveFocus(float dx, float dy, bool search)
{
    const float sx = std::round(dx);
    const float sy = std::round(dy);
    const float targetColumn = currentColumn + sx;
    const float targetRow = currentRow + sy;
    const bool stays = sx == 0.0f && sy == 0.0f;
    // A step beyond the bounds fails without touching the current cell. The zero step of
    // focusNearest is exempt, because the cell it starts from may lie outside bounds that a
    // removal has just shrunk.
    if (!(search && stays)
        && (targetColumn < minColumn || targetColumn > maxColumn || targetRow < minRow || targetRow > maxRow))
        return false;
    // One walk does both: the exact cell (as focusCell) and, with search, the nearest item.
    const float cellColumn = std::trunc(targetColumn);
    const float cellRow = std::trunc(targetRow);
    // A sideways move along a loose row may only land in that same row, whatever the column; a
    // loose column does the same for vertical moves.
    const bool looseRow = looseRows.contains(toCell(targetRow)) && sy == 0.0f;
    const bool looseColumn = looseColumns.contains(toCell(targetColumn)) && sx == 0.0f;
    DisplayObject* exact = nullptr;
    DisplayObject* best = nullptr;
    float bestDistance = farDistance;
    bool bestVisible = false;
    for (const WeakPointer<DisplayObject>& entry : items) {
        DisplayObject* item = entry.get();
        if (item == nullptr)
            continue;
        if (exact == nullptr && inCell(*item, cellColumn, cellRow) && !looseColumns.contains(item->focusColumn)
            && !looseRows.contains(item->focusRow)) {
            exact = item;
            if (!search || item->isVisible())
                break;
        }
        if (!search)
            continue;
        const auto column = static_cast<float>(item->focusColumn);
        const auto row = static_cast<float>(item->focusRow);
        // Drops items short of the target in the direction of travel. Stepping right from (0, 0)
        // targets column 1, so items in column 0 are out while one at (2, 1) stays, at distance 2.
        if ((sx < 0.0f && column > targetColumn) || (sx > 0.0f && column < targetColumn)
            || (sy < 0.0f && row > targetRow) || (sy > 0.0f && row < targetRow))
            continue;
        if ((looseRow && row != targetRow) || (looseColumn && column != targetColumn))
            continue;
        const float distance = wholePart(std::fabs(row - targetRow)) + wholePart(std::fabs(column - targetColumn));
        // Skips the item if it is nearer but hidden while the best is visible, or if it is no
        // nearer and the best is visible or absent. So a visible item displaces a hidden best at a
        // greater distance too: hidden at 1, visible at 4, visible at 3 ends with the one at 3,
        // and equal distances keep the earlier visible one.
        if (distance < bestDistance ? (bestVisible && !item->isVisible()) : (best == nullptr || bestVisible))
            continue;
        best = item;
        bestDistance = distance;
        bestVisible = item->isVisible();
    }
    if (exact != nullptr && exact->isVisible()) {
        setFocusedItem(exact);
        reportMove();
        return true;
    }
    // An empty target cell becomes the current cell even if nothing gets the focus, so the next
    // step starts from the gap. A hidden item in that cell leaves the current cell alone.
    if (exact == nullptr) {
        currentColumn = cellColumn;
        currentRow = cellRow;
    }
    if (!search || best == nullptr || !best->isVisible())
        return false;
    setFocusedItem(best);
    reportMove();
    return true;
}

void FocusManager::setFocusedItem(DisplayObject* item)
{
    if (item != nullptr && item->isDestroyed())
        return;
    DisplayObject* current = focusedItem.get();
    if (item != nullptr && item == current && item->isFocused()) {
        currentColumn = static_cast<float>(item->focusColumn);
        currentRow = static_cast<float>(item->focusRow);
    } else {
        if (current != nullptr)
            current->setFocused(false);
        focusedItem.set(item);
        if (item != nullptr) {
            currentColumn = static_cast<float>(item->focusColumn);
            currentRow = static_cast<float>(item->focusRow);
            // The item is remembered even while the manager is inactive or no pad is connected;
            // activation or a pad connecting sets its flag later.
            if (active && isPadConnected())
                item->setFocused(true);
        }
    }
    refreshFocusHighlight();
}

bool FocusManager::isPointerMode() const
{
    return pointerMode;
}

void FocusManager::onPadConnectionChanged(Event* event)
{
    (void)event;
    if (!active)
        return;
    if (DisplayObject* item = focusedItem.get(); item != nullptr) {
        const bool connected = isPadConnected();
        if (connected != item->isFocused())
            item->setFocused(connected);
    }
    refreshFocusHighlight();
}

bool FocusManager::handleTouch(InputEvent* record)
{
    if (record == nullptr)
        return true;
    // deactivate clears pointerMode, so a deactivated manager falls to handleNavigation, whose
    // first test turns it away.
    return pointerMode ? handlePointer(record) : handleNavigation(record);
}

// True means the record was left unused here, except that a confirm returns the item's own answer.
// False means it was taken, and a modal manager also takes moves that lead nowhere.
bool FocusManager::handleNavigation(InputEvent* record)
{
    if (!active || focusNavigationCount() < 1 || record->kind != InputEvent::GAMEPAD)
        return true;
    const std::int32_t code = record->index;
    const bool direction = isDirectionCode(code);
    float& repeatDelay = focusRepeatDelay();
    if (direction && nextCode == noCode && isStickPhase(record->phase)) {
        // The shared delay runs down by one frame time per record, so a held direction moves again
        // only once it is used up.
        if (repeatDelay > 0.0f) {
            repeatDelay -= frameTime();
            return false;
        }
        const float deadZone = deadZoneOf(code);
        if (std::fabs(record->x) < deadZone && std::fabs(record->y) < deadZone)
            return false;
        // The stronger axis decides, and a tie goes to the vertical one. It has reached the dead
        // zone by now, so the step on that axis is not 0.
        const bool horizontal = std::fabs(record->x) > std::fabs(record->y);
        const float stepX = horizontal ? axisDirection(record->x, deadZone) : 0.0f;
        const float stepY = horizontal ? 0.0f : axisDirection(record->y, deadZone);
        if (moveFocus(stepX, -stepY, true)) {
            ++focusRepeatCount();
            // Each move in a run shortens the wait: the full repeatDelaySeconds after the first,
            // half after the second, a third after the third.
            repeatDelay = repeatDelaySeconds / static_cast<float>(focusRepeatCount());
            return false;
        }
        return !modal;
    }
    if (record->phase == InputEvent::GAMEPAD_PRESSED) {
        if (code == effectiveConfirmCode()) {
            if (DisplayObject* item = focusedItem.get(); item != nullptr)
                return item->activate();
            dispatch(FocusEvent::confirmedUnfocused);
            return true;
        }
        const bool next = nextCode != noCode && (code == nextCode || code == nextCode2);
        const bool previous = !next && previousCode != noCode && code == previousCode;
        if (next || previous) {
            if (repeatDelay > 0.0f)
                return false;
            const float step = next ? 1.0f : -1.0f;
            // Tries one column on, then one row on in the same column, then wraps. With a full,
            // visible grid of columns 0 to 2 and rows 0 to 1, next from (2, 0) leads to (2, 1),
            // and from there to (0, 0).
            const bool moved = moveFocus(step, 0.0f, true) || moveFocus(0.0f, step, true)
                || (next ? focusCell(minColumn, minRow) : focusCell(maxColumn, maxRow));
            return moved ? false : !modal;
        }
        return true;
    }
    // Only the front manager ends a run, as the count and delay are shared by all managers.
    if (record->phase == InputEvent::GAMEPAD_RELEASED && direction && !activeFocusManagers().empty()
        && activeFocusManagers().front() == this) {
        focusRepeatCount() = 0;
        repeatDelay = 0.0f;
        return !modal;
    }
    return true;
}

bool FocusManager::handlePointer(InputEvent* record)
{
    if (record->kind != InputEvent::GAMEPAD && record->kind != InputEvent::MOUSE)
        return true;
    const std::int32_t code = record->index;
    const bool pad = record->kind == InputEvent::GAMEPAD;
    bool moved = false;
    if (pad && code == leftStickCode && isStickPhase(record->phase) && record->phase != InputEvent::POINTER_HOVER) {
        const float step = pointerStickPoints * pointerSpeed * stepScale30();
        pointerX += record->x * step;
        pointerY += record->y * step;
        pointerSynced = false;
        moved = true;
    } else if (!pad && record->phase == InputEvent::POINTER_HOVER) {
        // Once synced, the system pointer is the authority if its hook is set. Until then deltas
        // move the pointer; when it lands on the screen, the system pointer is sent there and
        // takes over. From (400, 300) on an 800 by 600 screen, a dx of 10 at speed 1 gives x 410
        // and syncs.
        if (pointerSynced && focusHooks().systemPointer) {
            const std::array<float, 2> system = focusHooks().systemPointer();
            pointerX = system[0];
            pointerY = system[1];
        } else {
            pointerX += record->dx * pointerSpeed;
            pointerY += record->dy * pointerSpeed;
            const UIBounds& bounds = uiBounds();
            pointerSynced = pointerX >= 0.0f && pointerX <= bounds.getScreenWidth() && pointerY >= 0.0f
                && pointerY <= bounds.getScreenHeight();
            if (pointerSynced && focusHooks().moveSystemPointer)
                focusHooks().moveSystemPointer(pointerX, pointerY);
        }
        moved = true;
    }
    if (moved) {
        const UIBounds& bounds = uiBounds();
        pointerX = std::clamp(pointerX, 0.0f, std::max(0.0f, bounds.getScreenWidth()));
        pointerY = std::clamp(pointerY, 0.0f, std::max(0.0f, bounds.getScreenHeight()));
        postPointerRecord(*record, InputEvent::TOUCH_MOVED, record->x, record->y);
        return false;
    }
    const bool confirm = pad && code == effectiveConfirmCode();
    if ((!pad && record->phase == InputEvent::POINTER_DOWN && code == leftMouseButton)
        || (confirm && record->phase == InputEvent::GAMEPAD_PRESSED)) {
        postPointerRecord(*record, InputEvent::TOUCH_BEGAN, 0.0f, 0.0f);
        pointerPressHeld = true;
        return passesPointerPress;
    }
    // A release taps only if this manager saw the press, so a confirm button already down when
    // pointer mode began posts nothing on its release.
    if (confirm && record->phase == InputEvent::GAMEPAD_RELEASED && pointerPressHeld) {
        postPointerRecord(*record, InputEvent::TOUCH_TAPPED, 0.0f, 0.0f);
        postPointerRecord(*record, InputEvent::TOUCH_ENDED, 0.0f, 0.0f);
        pointerPressHeld = false;
        return passesPointerPress;
    }
    return true;
}

void FocusManager::postPointerRecord(const InputEvent& source, std::uint16_t phase, float deltaX, float deltaY)
{
    InputEvent synthetic = source;
    synthetic.kind = InputEvent::TOUCH;
    synthetic.index = 0;
    synthetic.phase = phase;
    synthetic.x = pointerX;
    synthetic.y = pointerY;
    synthetic.dx = deltaX;
    synthetic.dy = deltaY;
    if (focusHooks().postInputRecord)
        focusHooks().postInputRecord(synthetic);
}

// ---- Class-wide ----

std::vector<FocusManager*>& FocusManager::activeFocusManagers()
{
    return globals().stack;
}

std::int32_t& FocusManager::focusNavigationCount()
{
    return globals().navigationCount;
}

std::int32_t& FocusManager::focusRepeatCount()
{
    return globals().repeatCount;
}

float& FocusManager::focusRepeatDelay()
{
    return globals().repeatDelay;
}

std::string& FocusManager::focusMoveSound()
{
    return globals().moveSound;
}

FocusHighlight* FocusManager::focusHighlight()
{
    FocusGlobals& state = globals();
    if (FocusHighlight* highlight = state.highlight.get(); highlight != nullptr)
        return highlight;
    state.keptHighlight = std::make_unique<FocusHighlight>();
    state.highlight.set(state.keptHighlight.get());
    return state.keptHighlight.get();
}

FocusHighlight* FocusManager::adoptFocusHighlight()
{
    FocusHighlight* highlight = focusHighlight();
    FocusGlobals& state = globals();
    // Ownership passes to the caller here; afterwards only the weak reference remains. A highlight
    // adopted earlier is instead taken off its present parent.
    if (state.keptHighlight != nullptr)
        static_cast<void>(state.keptHighlight.release());
    else
        highlight->removeFromParent();
    return highlight;
}

bool FocusManager::isPadConnected()
{
    return IGamePad::instance()->isConnected(0);
}

bool FocusManager::isPadPointerActive()
{
    if (!isPadConnected())
        return false;
    const std::vector<FocusManager*>& stack = activeFocusManagers();
    return std::any_of(
        stack.begin(), stack.end(), [](const FocusManager* manager) { return manager->isPointerMode(); });
}

void FocusManager::refreshFocusHighlight()
{
    FocusHighlight* highlight = focusHighlight();
    // Off first, so that each early return below leaves the highlight unrendered.
    highlight->setRenderEnabled(0);
    if (!isPadConnected() || activeFocusManagers().empty())
        return;
    FocusManager* chosen = nullptr;
    for (FocusManager* manager : activeFocusManagers()) {
        if (!manager->highlightEnabled)
            continue;
        if (manager->active && (manager->focusedItem.get() != nullptr || manager->isPointerMode())) {
            chosen = manager;
            break;
        }
        // A modal manager with neither focused item nor pointer keeps the highlight from the
        // managers behind it, unless its own highlight is disabled, which skips it before this
        // test.
        if (manager->modal)
            return;
    }
    if (chosen == nullptr)
        return;
    DisplayObject* item = chosen->focusedItem.get();
    if (item == nullptr && !chosen->pointerMode)
        return;
    highlight->setRenderEnabled(1);
    highlight->alignPivot(AlignCode::centre, AlignCode::centre, AlignCode::centre);
    const UIBounds& bounds = uiBounds();
    float placeX = 0.0f;
    float placeY = 0.0f;
    if (item != nullptr) {
        const std::int32_t alignX = item->highlightAlignX == noCode ? defaultHighlightAlignX : item->highlightAlignX;
        const std::int32_t alignY = item->highlightAlignY == noCode ? defaultHighlightAlignY : item->highlightAlignY;
        // Right is the full width and left 0, top is the full height and bottom 0; centring on an
        // item 200 wide gives 100.
        const float localX = alignX == alignRight ? item->width : (alignX == alignCentre ? item->width / 2.0f : 0.0f);
        const float localY = alignY == alignTop ? item->height : (alignY == alignCentre ? item->height / 2.0f : 0.0f);
        const Vector3 onLayer = item->localToGlobal3D(true, localX, localY, 0.0f);
        placeX = onLayer.x - bounds.getLeft() + item->highlightOffsetX;
        placeY = onLayer.y - bounds.getTop() + item->highlightOffsetY;
    } else {
        // The pivot is centred, so half a size moves the highlight beside the pointer: 40 wide,
        // right-aligned, with the pointer at x 300 and a left bound of 0, its centre goes to 320.
        const float halfWidth = highlight->width / 2.0f;
        const float halfHeight = highlight->height / 2.0f;
        placeX = chosen->pointerX - bounds.getLeft()
            + (defaultHighlightAlignX == alignRight ? halfWidth
                                                    : (defaultHighlightAlignX == alignLeft ? -halfWidth : 0.0f));
        placeY = chosen->pointerY - bounds.getTop()
            + (defaultHighlightAlignY == alignTop ? halfHeight
                                                  : (defaultHighlightAlignY == alignBottom ? -halfHeight : 0.0f));
    }
    highlight->setPosition2D(placeX, placeY);
    if (DisplayObject* parent = highlight->getParent(); parent != nullptr)
        parent->setChildIndex(highlight, parent->getNumChildren() - 1);
}

void FocusManager::showFocusHighlight()
{
    const std::int32_t before = focusNavigationCount()++;
    // Hides nest: from 1, two hides leave -1, the first show only returns to 0, and the second
    // finds 0 and fades the highlight in.
    if (before >= 0) {
        FocusHighlight* highlight = focusHighlight();
        AnimatorObject::animateAlpha(defaultAnimator(), highlight, highlightFadeEasing, &highlight->alpha,
            AnimatorObject::START_CANCEL_NOW, highlightFadeSeconds, opaque, 0.0f);
    }
}

void FocusManager::hideFocusHighlight()
{
    const std::int32_t before = focusNavigationCount()--;
    // Acts when the count reaches 0 or was already there or below; from 2 it drops to 1 and the
    // highlight stays.
    if (focusNavigationCount() == 0 || before <= 0) {
        FocusHighlight* highlight = focusHighlight();
        // Stopped first, or a running fade-in could go on writing alpha after it is set to 0.
        defaultAnimator().stopAnimation(highlight, &highlight->alpha, true);
        highlight->setAlpha(0.0f);
    }
}

void FocusManager::showFocusHighlightAfterDelay(float seconds)
{
    // The hide takes one count now and showLater returns it, so with a count of 1 navigation is
    // also off during the wait.
    hideFocusHighlight();
    FocusHighlight* highlight = focusHighlight();
    DelayObject::defaultManager().addCall(Functor(highlight, &FocusHighlight::showLater), nullptr, seconds);
}

void FocusManager::resetForTests()
{
    FocusGlobals& state = globals();
    state.stack.clear();
    state.navigationCount = 1;
    state.repeatCount = 0;
    state.repeatDelay = 0.0f;
    state.moveSound.clear();
    // A highlight still kept here is destroyed; an adopted one is merely forgotten and stays with
    // its parent, and the next focusHighlight call makes a new one.
    if (state.keptHighlight != nullptr) {
        state.highlight.reset();
        state.keptHighlight.reset();
    } else {
        state.highlight.reset();
    }
    focusHooks() = {};
}
