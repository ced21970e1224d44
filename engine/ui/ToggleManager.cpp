/*
 * Keeps a group of toggles within a limit of selected members and gives the neighbours of the
 * selected one the previous and next keys. A member's click flips the member first; its event
 * reaches onMemberEvent, and selectToggle then brings selection list, flags and locks into line,
 * with dispatchSelection telling the group's listeners. Both lists hold weak pointers, so members
 * may die at any time, and pruneDead runs before the selection is counted. The selection is
 * ordered oldest first. Group calls on members use select() and deselect(), which send no toggle
 * events and so do not come back here.
 */
#include "engine/ui/ToggleManager.h"

#include "engine/core/IGamePad.h"
#include "engine/core/KeyTable.h"
#include "engine/ui/ToggleButton.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>

namespace {

// Counted for the switch neighbours: visible and not transparent.
bool isShowing(const ToggleButton* toggle)
{
    return toggle->isVisible() && toggle->alpha > 0.0f;
}

// Takes part in the key hints: not transparent, and drawn or visible.
bool isShownForHints(const ToggleButton* toggle)
{
    return toggle->alpha > 0.0f && (toggle->renderEnableCount > 0 || toggle->isVisible());
}

std::int32_t flipHorizontal(std::int32_t align)
{
    if (align == AlignCode::left)
        return AlignCode::right;
    if (align == AlignCode::right)
        return AlignCode::left;
    return align;
}

// Vertical hint codes: 0 the top edge, 1 the bottom edge.
std::int32_t flipVertical(std::int32_t align)
{
    if (align == 0)
        return 1;
    if (align == 1)
        return 0;
    return align;
}

std::optional<InputActionBinding> findAction(const std::string& name)
{
    if (name.empty() || !keyMappingHooks().find)
        return std::nullopt;
    return keyMappingHooks().find(name);
}

EventDispatcher* keyMappingDispatcher()
{
    return keyMappingHooks().dispatcher ? keyMappingHooks().dispatcher() : nullptr;
}

} // namespace

ToggleManager::ToggleManager(std::int32_t maximumSelectedValue, bool requiresSelection)
    : maximumSelected(maximumSelectedValue)
    , required(requiresSelection)
{
    className = "ToggleManager";
}

// The handlers registered with members, key table and pads point to this object, and all three can
// outlive it, so each registration is taken back. The flags tell which tables were joined.
ToggleManager::~ToggleManager()
{
    for (ToggleButton* member : getToggles())
        member->removeListenersOf(this);
    if (listeningToKeyMapping)
        if (EventDispatcher* table = keyMappingDispatcher(); table != nullptr)
            table->removeListenersOf(this);
    if (listeningToPads)
        IGamePad::instance()->dispatcher().removeListenersOf(this);
}

void ToggleManager::pruneDead()
{
    std::erase_if(members, [](const WeakPointer<ToggleButton>& member) { return !member; });
    std::erase_if(selected, [](const WeakPointer<ToggleButton>& member) { return !member; });
}

std::vector<ToggleButton*> ToggleManager::getToggles() const
{
    std::vector<ToggleButton*> live;
    for (const WeakPointer<ToggleButton>& member : members)
        if (ToggleButton* toggle = member.get(); toggle != nullptr)
            live.push_back(toggle);
    return live;
}

// Positions count live members, as in getToggleAt, so they shift down when an earlier member dies.
// Gives -1 for null or a toggle outside the group.
std::int32_t ToggleManager::indexOf(const ToggleButton* toggle) const
{
    const std::vector<ToggleButton*> live = getToggles();
    const auto found = std::find(live.begin(), live.end(), toggle);
    return toggle == nullptr || found == live.end() ? -1 : static_cast<std::int32_t>(found - live.begin());
}

// A null toggle would match an entry whose member has died, so callers rule out null first.
bool ToggleManager::isInSelection(const ToggleButton* toggle) const
{
    return std::any_of(selected.begin(), selected.end(),
        [toggle](const WeakPointer<ToggleButton>& member) { return member.get() == toggle; });
}

void ToggleManager::removeFromSelection(const ToggleButton* toggle)
{
    std::erase_if(selected, [toggle](const WeakPointer<ToggleButton>& member) { return member.get() == toggle; });
}

void ToggleManager::addToggle(ToggleButton* toggle)
{
    if (toggle == nullptr)
        return;
    pruneDead();
    toggle->addAnyEventListener(Functor(this, &ToggleManager::onMemberEvent));
    members.emplace_back(toggle);
    // A required group fills itself as it grows: with a maximum of 1 the first toggle added
    // becomes selected and later ones are switched off, whatever state they came with.
    if (static_cast<std::int32_t>(selected.size()) < maximumSelected && required)
        selectToggle(toggle, false);
    else
        toggle->setSelected(false);
    updateSwitchKeys();
}

void ToggleManager::removeToggle(ToggleButton* toggle)
{
    pruneDead();
    if (toggle != nullptr && indexOf(toggle) >= 0) {
        toggle->removeListenersOf(this);
        // The toggle leaves the member list first, so the search for a replacement below cannot
        // find it. It keeps its own selected state; the group just lifts its lock.
        std::erase_if(members, [toggle](const WeakPointer<ToggleButton>& member) { return member.get() == toggle; });
        if (isInSelection(toggle)) {
            removeFromSelection(toggle);
            toggle->groupLocked = false;
            if (required) {
                const std::vector<ToggleButton*> live = getToggles();
                const auto unselected
                    = std::find_if(live.begin(), live.end(), [](const ToggleButton* m) { return !m->isSelected(); });
                if (unselected != live.end())
                    selectToggle(*unselected, false);
            }
        }
    }
    updateSwitchKeys();
}

void ToggleManager::removeAllToggles()
{
    for (const WeakPointer<ToggleButton>& member : selected)
        if (ToggleButton* toggle = member.get(); toggle != nullptr)
            toggle->groupLocked = false;
    selected.clear();
    for (ToggleButton* toggle : getToggles())
        toggle->removeListenersOf(this);
    members.clear();
}

// Settles one member's place in the selection; it does not simply switch it on. A listed member is
// renewed in a required group and switched off otherwise; an unlisted one is added, pushing out
// the oldest when the group is full. Returns false when a locked selection refuses the change,
// which also skips the event.
bool ToggleManager::selectToggle(ToggleButton* toggle, bool notify)
{
    pruneDead();
    if (toggle != nullptr && isInSelection(toggle)) {
        if (required) {
            // Moving the member to the back makes it the newest, so it is pushed out last. The
            // select() below undoes the flip its own click has just made.
            removeFromSelection(toggle);
            selected.emplace_back(toggle);
            if (lockSelected)
                return false;
            toggle->select();
        } else {
            toggle->deselect();
            toggle->groupLocked = false;
            removeFromSelection(toggle);
        }
    } else {
        // With a maximum of 2 and A, B selected, choosing C switches off A and leaves B, C. The
        // empty test guards front() when the maximum is 0. A null toggle on a full group drops the
        // oldest and adds nothing.
        if (!selected.empty() && static_cast<std::int32_t>(selected.size()) >= maximumSelected) {
            ToggleButton* oldest = selected.front().get();
            oldest->deselect();
            oldest->groupLocked = false;
            selected.erase(selected.begin());
        }
        if (toggle != nullptr) {
            toggle->select();
            // A locked member does not flip on its own clicks and presses, so the selected toggle
            // of such a group cannot be clicked off.
            if (required && lockSelected)
                toggle->groupLocked = true;
            selected.emplace_back(toggle);
        }
    }
    if (notify) {
        // A listener may destroy the group (a window rebuilding its tabs).
        const WeakPointer<ToggleManager> alive(this);
        dispatchSelection(toggle);
        if (!alive)
            return true;
    }
    updateSwitchKeys();
    return true;
}

void ToggleManager::dispatchSelection(ToggleButton* toggle)
{
    DataEvent event(ToggleGroupEvent::selectionChanged, this);
    event.ints[ToggleGroupEvent::indexKey] = indexOf(toggle);
    dispatchEvent(&event);
}

void ToggleManager::onMemberEvent(Event* event)
{
    // The toggled event that comes first with each reported flip is ignored, or one click would be
    // handled twice: a toggle just added to the selection would be found there and treated as
    // clicked again.
    if (event == nullptr || (event->type != ToggleEvent::selected && event->type != ToggleEvent::deselected))
        return;
    for (ToggleButton* member : getToggles()) {
        if (static_cast<void*>(member) != event->data)
            continue;
        // Example with a maximum of 1, required and unlocked: A is selected and B is clicked. B is
        // already on, selectToggle switches A off and lists B. Clicking B again turns it off, and
        // select() turns it back on.
        if (selectToggle(member, false)) {
            const WeakPointer<ToggleManager> alive(this);
            dispatchSelection(member);
            if (alive)
                updateSwitchKeys();
        }
        return;
    }
}

// The first live match in group order is taken. As selectToggle treats a listed member like a
// second click, naming a selected member of a group without required selection switches it off.
bool ToggleManager::selectByName(const std::string& name, bool notify)
{
    for (ToggleButton* member : getToggles())
        if (!member->isDestroyed() && member->getName() == name)
            return selectToggle(member, notify);
    return false;
}

bool ToggleManager::selectById(std::int32_t id, bool notify)
{
    for (ToggleButton* member : getToggles())
        if (!member->isDestroyed() && member->buttonId == id)
            return selectToggle(member, notify);
    return false;
}

bool ToggleManager::selectByIndex(std::int32_t index, bool notify)
{
    ToggleButton* member = getToggleAt(index);
    return member != nullptr && selectToggle(member, notify);
}

// Empties the selection even in a required group and sends no selection event.
void ToggleManager::deselectAll()
{
    for (ToggleButton* member : getToggles()) {
        if (member->isSelected()) {
            member->deselect();
            member->groupLocked = false;
        }
    }
    selected.clear();
    updateSwitchKeys();
}

ToggleButton* ToggleManager::getSelectedToggle() const
{
    for (const WeakPointer<ToggleButton>& member : selected)
        if (ToggleButton* toggle = member.get(); toggle != nullptr)
            return toggle;
    return nullptr;
}

std::int32_t ToggleManager::getSelectedId() const
{
    const ToggleButton* toggle = getSelectedToggle();
    return toggle != nullptr ? toggle->buttonId : noCode;
}

std::string ToggleManager::getSelectedName() const
{
    const ToggleButton* toggle = getSelectedToggle();
    return toggle != nullptr ? toggle->getName() : std::string();
}

std::int32_t ToggleManager::getSelectedIndex() const
{
    // Goes by the members' own flags in group order, not by the selection list: with C chosen
    // before A, this gives A's position while getSelectedToggle gives C.
    const std::vector<ToggleButton*> live = getToggles();
    for (std::size_t i = 0; i < live.size(); ++i)
        if (live[i]->isSelected())
            return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t ToggleManager::getToggleCount() const
{
    return static_cast<std::int32_t>(getToggles().size());
}

ToggleButton* ToggleManager::getToggleAt(std::int32_t index) const
{
    const std::vector<ToggleButton*> live = getToggles();
    if (index < 0 || index >= static_cast<std::int32_t>(live.size()))
        return nullptr;
    return live[static_cast<std::size_t>(index)];
}

void ToggleManager::sortToggles(std::int32_t kind)
{
    pruneDead();
    const std::vector<ToggleButton*> live = getToggles();
    std::vector<std::int64_t> keys;
    // One member without a key, such as one with no parent when sorting by child index, stops the
    // loop; the count then falls short and the old order stays.
    for (std::size_t i = 0; i < live.size(); ++i) {
        std::optional<std::int64_t> k;
        if (kind == sortByChildIndex && live[i]->getParent() != nullptr)
            k = live[i]->getParent()->getChildIndex(live[i]);
        else if (kind == sortByButtonId)
            k = live[i]->buttonId;
        else if (kind == sortByActionId)
            k = live[i]->commandId;
        if (!k.has_value())
            break;
        // The key dominates and the position breaks ties, as long as the group has no more members
        // than sortKeyStride.
        keys.push_back(static_cast<std::int64_t>(i) + sortKeyStride * *k);
    }
    if (keys.size() == live.size()) {
        std::vector<std::size_t> order(live.size());
        std::iota(order.begin(), order.end(), std::size_t { 0 });
        std::stable_sort(
            order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
        std::vector<WeakPointer<ToggleButton>> sorted;
        sorted.reserve(order.size());
        for (std::size_t index : order)
            sorted.emplace_back(live[index]);
        members = std::move(sorted);
    }
    updateSwitchKeys();
}

void ToggleManager::setKeyHintPlacement(
    std::int32_t alignX, std::int32_t alignY, bool sizeFlag, float offsetX, float offsetY)
{
    hintAlignX = alignX;
    hintAlignY = alignY;
    hintSizeFlag = sizeFlag;
    hintOffsetX = offsetX;
    hintOffsetY = offsetY;
}

void ToggleManager::setSwitchActions(const std::string& previous, const std::string& next)
{
    switchKeysOn = true;
    previousAction = previous;
    nextAction = next;
    updateSwitchKeys();
    // Registered once. If there is no dispatcher yet, the flag stays false and the next call tries
    // again.
    if ((!previous.empty() || !next.empty()) && !listeningToKeyMapping) {
        if (EventDispatcher* table = keyMappingDispatcher(); table != nullptr) {
            table->addEventListener(
                KeyMappingHooks::mappingChanged, Functor(this, &ToggleManager::onKeyMappingChanged));
            listeningToKeyMapping = true;
        }
    }
}

void ToggleManager::setSwitchHotKeys(std::int32_t previous, std::int32_t next)
{
    switchKeysOn = true;
    previousHotKey = previous;
    nextHotKey = next;
    updateSwitchKeys();
}

void ToggleManager::setSwitchPadButtons(std::int32_t previous, std::int32_t next)
{
    switchKeysOn = true;
    previousPadButton = previous;
    nextPadButton = next;
    updateSwitchKeys();
}

void ToggleManager::clearSwitchKeys()
{
    // The stored keys and the listeners stay; with the flag off, updateSwitchKeys() does nothing
    // until one of the setters turns it on.
    switchKeysOn = false;
    for (ToggleButton* member : getToggles())
        member->clearActionId();
}

void ToggleManager::applySwitchKeys(ToggleButton* toggle, bool next)
{
    if (toggle == nullptr)
        return;
    // One named action switches the whole pair to actions, so hot keys and pad buttons are not
    // mixed in for the unnamed direction.
    if (!previousAction.empty() || !nextAction.empty()) {
        const std::string& name = next ? nextAction : previousAction;
        if (!name.empty())
            toggle->setActionId(name);
    } else {
        toggle->setHotKey(next ? nextHotKey : previousHotKey, true, false, false);
        toggle->setPadButton(next ? nextPadButton : previousPadButton, true, false, false);
    }
    if (hintAlignX != noCode && hintAlignY != noCode)
        toggle->setKeyHintPlacement(hintAlignX, hintAlignY, hintOffsetX, hintOffsetY, hintSizeFlag);
}

void ToggleManager::onKeyMappingChanged(Event* event)
{
    (void)event;
    updateSwitchKeys();
}

void ToggleManager::onPadConnectionChanged(Event* event)
{
    (void)event;
    updateSwitchKeys();
}

void ToggleManager::decideSwitches(
    const SwitchCodes& previous, const SwitchCodes& next, bool& hasPrevious, bool& hasNext) const
{
    // Both directions stand unless just one can be reached. A single named action decides first,
    // then a connected pad, then a keyboard. Previous without a pad button and next with one gives
    // false and true; with neither set both stay true, so at least one direction remains.
    hasPrevious = true;
    hasNext = true;
    const bool previousNamed = !previousAction.empty();
    const bool nextNamed = !nextAction.empty();
    IGamePad* pad = IGamePad::instance();
    if (previousNamed != nextNamed) {
        hasPrevious = previousNamed;
        hasNext = nextNamed;
    } else if (pad->supported && pad->isConnected(0)) {
        hasPrevious = previous.padButton != noCode || next.padButton == noCode;
        hasNext = next.padButton != noCode || previous.padButton == noCode;
    } else if (KeyTable::keyboardAttached()) {
        hasPrevious = previous.key != noCode || next.key == noCode;
        hasNext = next.key != noCode || previous.key == noCode;
    }
}

// The outermost shown members carry the hints: the first stands for previous and the last for
// next, or the first for next when there is no previous. updateSwitchKeys() has already given the
// neighbours their keys, so an end that is a neighbour is refreshed and another end gets the keys
// here. When one member is both ends and previous exists, the next codes, written last, remain.
void ToggleManager::assignHints(const std::vector<ToggleButton*>& shown, ToggleButton* previous, ToggleButton* next,
    const SwitchCodes& previousCodes, const SwitchCodes& nextCodes, bool hasPrevious, bool hasNext)
{
    if (shown.empty())
        return;
    ToggleButton* first = shown.front();
    ToggleButton* last = shown.back();
    auto isNeighbour = [previous, next](const ToggleButton* member) { return member == previous || member == next; };
    const SwitchCodes& firstCodes = hasPrevious ? previousCodes : nextCodes;
    first->hintKeyCode = firstCodes.key;
    first->hintPadCode = firstCodes.padButton;
    if (isNeighbour(first))
        first->updateKeyHint();
    else
        applySwitchKeys(first, !hasPrevious);
    if (hasPrevious) {
        last->hintKeyCode = nextCodes.key;
        last->hintPadCode = nextCodes.padButton;
        if (isNeighbour(last))
            last->updateKeyHint();
        else
            applySwitchKeys(last, true);
    }
    // The last hint mirrors the first on each axis where the two positions differ. In a row with
    // left alignment and offset 4.7, the last gets right alignment and offset -4: the offset is
    // cut to whole units, then negated.
    if (hintAlignX != noCode && hintAlignY != noCode && hasPrevious && hasNext) {
        std::int32_t alignX = hintAlignX;
        std::int32_t alignY = hintAlignY;
        float offsetX = std::trunc(hintOffsetX);
        float offsetY = std::trunc(hintOffsetY);
        const std::array<float, 2> firstAt = first->localToGlobal(false, 0.0f, 0.0f);
        const std::array<float, 2> lastAt = last->localToGlobal(false, 0.0f, 0.0f);
        if (firstAt[0] != lastAt[0]) {
            offsetX = -offsetX;
            alignX = flipHorizontal(alignX);
        }
        if (firstAt[1] != lastAt[1]) {
            offsetY = -offsetY;
            alignY = flipVertical(alignY);
        }
        last->setKeyHintPlacement(alignX, alignY, offsetX, offsetY, hintSizeFlag);
    }
    for (ToggleButton* member : shown)
        member->setKeyHintVisibility(isNeighbour(member), member == first || member == last);
}

void ToggleManager::updateSwitchKeys()
{
    if (!switchKeysOn || !required)
        return;
    pruneDead();
    const std::vector<ToggleButton*> live = getToggles();
    std::vector<ToggleButton*> shown;
    // Each member loses its keys and hint codes before the neighbours get new ones, so nothing
    // from an earlier selection stays behind.
    for (ToggleButton* member : live) {
        member->clearActionId();
        member->hintKeyCode = noCode;
        member->hintPadCode = noCode;
        member->setKeyHintVisibility(true, true);
        if (isShownForHints(member))
            shown.push_back(member);
    }
    // Neighbours of the selected member, wrapping at both ends.
    ToggleButton* current = getSelectedToggle();
    ToggleButton* previous = nullptr;
    ToggleButton* next = nullptr;
    ToggleButton* firstShowing = nullptr;
    bool passedCurrent = false;
    ToggleButton* lastCounted = nullptr;
    // For A, B, C, D with C hidden and B selected, previous is A and next is D. With A selected
    // nothing precedes it, so previous wraps to D below; with D selected next wraps to A. The
    // selected member counts even when hidden.
    for (ToggleButton* member : live) {
        const bool showing = isShowing(member);
        if (showing && firstShowing == nullptr)
            firstShowing = member;
        if (member == current) {
            previous = lastCounted;
            passedCurrent = true;
        } else if (showing && passedCurrent && next == nullptr) {
            next = member;
        }
        if (member == current || showing)
            lastCounted = member;
    }
    // With nothing selected, previous stays null and next becomes the first showing member;
    // applySwitchKeys() ignores the null.
    if (current != nullptr && previous == nullptr)
        previous = lastCounted;
    if (next == nullptr)
        next = firstShowing;
    if (previous == nullptr && next == nullptr)
        return;
    SwitchCodes previousCodes { previousHotKey, previousPadButton };
    SwitchCodes nextCodes { nextHotKey, nextPadButton };
    if (const std::optional<InputActionBinding> action = findAction(previousAction); action.has_value())
        previousCodes = { action->key, action->padButton };
    if (const std::optional<InputActionBinding> action = findAction(nextAction); action.has_value())
        nextCodes = { action->key, action->padButton };
    bool hasPrevious = true;
    bool hasNext = true;
    decideSwitches(previousCodes, nextCodes, hasPrevious, hasNext);
    if (previous != next) {
        if (hasPrevious)
            applySwitchKeys(previous, false);
        if (hasNext)
            applySwitchKeys(next, true);
    } else if (hasPrevious && hasNext) {
        // One member is both neighbours, as in a group of two, and takes one key: B after the
        // selected A gets next, A before the selected B gets previous.
        applySwitchKeys(previous, previous != firstShowing);
    } else {
        applySwitchKeys(previous, !hasPrevious);
    }
    assignHints(shown, previous, next, previousCodes, nextCodes, hasPrevious, hasNext);
    // Joined once, on the first pass that gets this far, since a pad coming or going changes what
    // decideSwitches() answers.
    if (!listeningToPads) {
        EventDispatcher& padEvents = IGamePad::instance()->dispatcher();
        padEvents.addEventListener(IGamePad::NOTICE_AVAILABLE, Functor(this, &ToggleManager::onPadConnectionChanged));
        padEvents.addEventListener(IGamePad::NOTICE_UNAVAILABLE, Functor(this, &ToggleManager::onPadConnectionChanged));
        listeningToPads = true;
    }
}
