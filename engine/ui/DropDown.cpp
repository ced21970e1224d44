/*
 * Runs a toggle whose selected state means that its option list is open: a change of state
 * attaches, places and fades in the list, or fades it out and then detaches it. A toggle group
 * holds the choice; its change event, or a select call from code, leads to the same label update,
 * which can also close the list. A listener may destroy the drop-down while it is told of the
 * closing, so weak pointers check for survival. The list is held weakly too and is tested before
 * use.
 */
#include "engine/ui/DropDown.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/Log.h"
#include "engine/text/TextField.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/Layout.h"
#include "engine/ui/List.h"
#include "engine/ui/ScrollPane.h"

namespace {

constexpr std::int32_t verticalList = 0;
constexpr std::int32_t horizontalList = 1;

// Climbs to the highest node above the object. An object without a parent gives null, not itself,
// so callers have to test the result.
DisplayObject* topmostAncestor(const DisplayObject& object)
{
    DisplayObject* top = object.getParent();
    while (top != nullptr && top->getParent() != nullptr)
        top = top->getParent();
    return top;
}

} // namespace

DropDown::DropDown()
    : optionGroup(1, true)
{
    className = "DropDown";
    auto* list = new List(verticalList, defaultListWidth, defaultListHeight);
    // The list starts transparent, because opening it fades alpha up to 1.
    list->setAlpha(0.0f);
    optionList = list;
    // Pressing the option already chosen is a choice again, so the group never locks it.
    optionGroup.lockSelected = false;
    optionGroup.addEventListener(
        ToggleGroupEvent::selectionChanged, Functor(this, &DropDown::updateLabelFromSelection));
}

DropDown::~DropDown()
{
    // The group is a member and outlives this body, so its way back into the drop-down is cut
    // first.
    optionGroup.removeListenersOf(this);
    if (List* list = optionList.get(); list != nullptr && !list->isDestroyed())
        list->destroyLater();
}

// ---- Opening and closing -----------------------------------------------------------------

DisplayObject* DropDown::openTarget() const
{
    return attachToLayer ? topmostAncestor(*this) : getParent();
}

// Can differ from openTarget(), which goes to the very top of the tree even when there is a layer.
// placeList() settles the difference by moving the list to this node.
DisplayObject* DropDown::layerNode() const
{
    if (Layer* layer = getLayer(); layer != nullptr)
        return layer;
    return topmostAncestor(*this);
}

void DropDown::setSelected(bool on)
{
    // The state is compared before and after the base call, so a repeated value, or one the base
    // does not take up, neither opens nor closes the list again.
    const bool was = isSelected();
    LabelToggle::setSelected(on);
    if (isSelected() == was)
        return;
    List* list = optionList.get();
    if (!isSelected()) {
        closeList();
        return;
    }
    if (DisplayObject* target = openTarget(); target != nullptr && list != nullptr && list->getParent() != target)
        target->addChild(list);
    if (followDropDown)
        startUpdating();
    // The list needs its parent and its place before openList() starts to make it visible.
    placeList();
    openList();
}

void DropDown::openOnEvent(Event* event)
{
    (void)event;
    setSelected(true);
}

void DropDown::closeOnEvent(Event* event)
{
    (void)event;
    setSelected(false);
}

bool DropDown::isOpen() const
{
    return isSelected();
}

// Fades the list and then calls done, at once when no animation comes back, so opening and closing
// are completed either way. A call through the member pointer still reaches an override in a
// derived class.
void DropDown::fadeList(float to, void (DropDown::*done)(Event*))
{
    List* list = optionList.get();
    if (list == nullptr)
        return;
    Animation* fade = AnimatorObject::animateAlpha(
        defaultAnimator(), list, fadeEasing, &list->alpha, AnimatorObject::START_CANCEL_NOW, fadeSeconds, to, 0.0f);
    if (fade != nullptr)
        fade->addEventListener(Animation::ANIMATION_COMPLETE, Functor(this, done));
    else
        (this->*done)(nullptr);
}

void DropDown::openList()
{
    List* list = optionList.get();
    if (list == nullptr)
        return;
    fadeList(1.0f, &DropDown::onListOpened);
    if (bounceOnOpen) {
        // Jumps to 50 in no time, then glides back to 0 in 0.3 seconds. With the bounce on, the
        // list opens at its start even if the chosen option is further down.
        list->scrollToPosition(0.0f, bounceFrom, 0.0f, 0.0f);
        list->scrollToPosition(0.0f, 0.0f, bounceSeconds, 0.0f);
    } else if (const std::int32_t chosen = getSelectedIndex(); chosen >= 0) {
        list->scrollToItemAt(chosen, startAlignment, 0.0f, 0.0f, 0.0f);
    }
    FocusManager* focus = list->getFocusManager();
    // The open list sits in front of the other managers, so that the pad works it first.
    if (focus != nullptr)
        focus->activate(true, false);
    if (listOnTop)
        list->setRenderOnTop(true);
    // The focus starts on the chosen option, or on the first cell when nothing is chosen.
    if (ToggleButton* chosen = getSelectedOption(); focus != nullptr && chosen != nullptr)
        focus->setFocusedItem(chosen);
    else if (focus != nullptr)
        focus->focusCell(0.0f, 0.0f);
    dispatch(DropDownEvent::listOpened);
}

void DropDown::onListOpened(Event* event)
{
    (void)event;
}

void DropDown::closeList()
{
    List* list = optionList.get();
    if (list == nullptr)
        return;
    fadeList(0.0f, &DropDown::detachList);
    if (FocusManager* focus = list->getFocusManager(); focus != nullptr)
        focus->deactivate();
    if (listOnTop)
        list->setRenderOnTop(false);
    // Sent last: a listener may destroy the drop-down here, so no member may be touched after this
    // call.
    dispatch(DropDownEvent::listClosed);
}

void DropDown::detachList(Event* event)
{
    (void)event;
    List* list = optionList.get();
    // A list opened again while it faded out stays.
    if (list != nullptr && !isOpen() && list->getParent() != nullptr)
        list->removeFromParent();
}

void DropDown::placeList()
{
    List* list = optionList.get();
    if (list == nullptr)
        return;
    list->setScale(scaleX, scaleY, scaleZ);
    const bool horizontal = list->orientation == horizontalList;
    if (attachToLayer) {
        DisplayObject* node = layerNode();
        if (node == nullptr)
            return;
        if (list->getParent() != node) {
            list->removeFromParent();
            node->addChild(list);
        }
        // The corner is computed in the drop-down's own space and then carried into the node's
        // space, so scaling or rotation of the nodes between them is included.
        const float ax = listOffsetX + (horizontal ? width : 0.0f);
        const float ay = listOffsetY - (horizontal ? 0.0f : list->height);
        const Vector3 at = localToAncestor3D(node, false, ax, ay, 0.0f);
        list->setPosition(at.x, at.y, at.z);
        return;
    }
    // Here the list shares the drop-down's parent, so plain parent coordinates do. With y at 300,
    // no offset and a vertical list 200 high, py becomes 100 and the list hangs below; a
    // horizontal list goes to the right instead.
    float px = x + listOffsetX;
    float py = y + listOffsetY;
    if (horizontal)
        px += width;
    else
        py -= list->height;
    list->setPosition(px, py, z);
}

// ---- The label -----------------------------------------------------------------------------

void DropDown::updateLabelFromSelection(Event* event)
{
    // Without a choice the text stays empty and clears the label. Otherwise the first text field
    // found under the listed ids gives the text, even an empty one; the option's name is used when
    // there is no such field or labelFromName is set.
    std::string text;
    if (const ToggleButton* chosen = optionGroup.getSelectedToggle(); chosen != nullptr) {
        bool fromChild = false;
        if (!labelFromName) {
            for (const std::int32_t id : optionLabelIds) {
                if (const auto* field = dynamic_cast<const TextField*>(chosen->getChildById(id)); field != nullptr) {
                    text = field->getText();
                    fromChild = true;
                    break;
                }
            }
        }
        if (!fromChild)
            text = chosen->getName();
    }
    setLabelText(text, std::string());
    // Closing comes before the change event. It also happens on calls without an event, so a
    // selection made from code closes an open list as well.
    if (closeOnSelect && isOpen() && !closeSurvived())
        return;
    if (event != nullptr)
        dispatch(DropDownEvent::selectionChanged);
}

bool DropDown::closeSurvived()
{
    // A listener of the closed event may destroy the drop-down.
    const WeakPointer<DropDown> alive(this);
    closeOnEvent(nullptr);
    return static_cast<bool>(alive);
}

// ---- Options ---------------------------------------------------------------------------------

void DropDown::fitList()
{
    List* list = optionList.get();
    if (list == nullptr)
        return;
    Layout* content = list->getContentLayout();
    if (content == nullptr)
        return;
    // The content is arranged first, because its width and height are read right after as the new
    // list size.
    content->arrange();
    list->setSize(content->width, content->height);
    list->setChildSize(ScrollPaneChild::background, list->width, list->height);
    // A vertical list is placed by its height, so a new size needs a new place.
    placeList();
}

ToggleButton* DropDown::addOption(ToggleButton* option, bool relayout)
{
    return insertOption(option, -1, relayout);
}

ToggleButton* DropDown::insertOption(ToggleButton* option, std::int32_t index, bool relayout)
{
    List* list = optionList.get();
    if (option == nullptr || list == nullptr) {
        logMessage("DropDown::insertOption - no option or no list; nothing added");
        return nullptr;
    }
    // Read before the insertion, which raises the count. An index outside the list needs no
    // sorting, as the group has put the option last too.
    const bool inside = index >= 0 && index < list->getDisplayedItemCount();
    optionGroup.addToggle(option);
    list->insertItem(option, index, relayout && !fitListToOptions);
    // The group keeps the list's order, so that a selected index is the option's place in the list.
    if (inside)
        optionGroup.sortToggles(ToggleManager::sortByChildIndex);
    if (fitListToOptions)
        fitList();
    // Only the step to a single option refreshes the label here; further options leave it as it
    // is.
    if (getOptionCount() == 1)
        updateLabelFromSelection(nullptr);
    return option;
}

bool DropDown::removeOption(ToggleButton* option)
{
    List* list = optionList.get();
    if (option == nullptr || list == nullptr)
        return false;
    // Asked before the removal, since afterwards the group no longer knows the option.
    const bool wasChosen = getSelectedOption() == option;
    optionGroup.removeToggle(option);
    list->removeItem(option, true);
    if (fitListToOptions)
        fitList();
    if (wasChosen)
        updateLabelFromSelection(nullptr);
    return true;
}

void DropDown::removeAllOptions()
{
    // The group lets go of the options before the list removes them, so it is not left holding
    // toggles that are gone.
    optionGroup.removeAllToggles();
    if (List* list = optionList.get(); list != nullptr) {
        list->removeAllItems();
        if (fitListToOptions) {
            list->setSize(list->width, emptyFittedHeight);
            list->setChildSize(ScrollPaneChild::background, list->width, list->height);
            placeList();
        }
    }
    updateLabelFromSelection(nullptr);
}

void DropDown::setOptions(const std::vector<ToggleButton*>& options)
{
    List* list = optionList.get();
    if (list == nullptr)
        return;
    optionGroup.removeAllToggles();
    // Options handed in again are taken out first, so that clearing the list does not
    // destroy them.
    for (ToggleButton* option : options)
        if (option != nullptr && list->indexOfItem(option) >= 0)
            list->removeItem(option, false);
    list->removeAllItems();
    for (ToggleButton* option : options) {
        if (option == nullptr)
            continue;
        optionGroup.addToggle(option);
        // Added without a layout, which then runs once after the loop instead of once per option.
        list->addItem(option, false);
    }
    if (fitListToOptions)
        fitList();
    else
        list->updateLayout();
    list->scrollToPosition(0.0f, 0.0f, 0.0f, 0.0f);
    updateLabelFromSelection(nullptr);
}

std::vector<DisplayObject*> DropDown::getOptions() const
{
    const List* list = optionList.get();
    return list != nullptr ? list->getItems() : std::vector<DisplayObject*>();
}

DisplayObject* DropDown::getOptionAt(std::int32_t index) const
{
    const List* list = optionList.get();
    return list != nullptr ? list->getItemAt(index) : nullptr;
}

DisplayObject* DropDown::findOptionByName(const std::string& name) const
{
    const List* list = optionList.get();
    return list != nullptr ? list->findItemByName(name) : nullptr;
}

std::int32_t DropDown::getOptionCount() const
{
    const List* list = optionList.get();
    return list != nullptr ? list->getItemCount() : 0;
}

std::int32_t DropDown::getDisplayedOptionCount() const
{
    const List* list = optionList.get();
    return list != nullptr ? list->getDisplayedItemCount() : 0;
}

// ---- The selection ---------------------------------------------------------------------------

ToggleButton* DropDown::getSelectedOption() const
{
    return optionGroup.getSelectedToggle();
}

std::string DropDown::getSelectedOptionName() const
{
    return optionGroup.getSelectedName();
}

std::int32_t DropDown::getSelectedId() const
{
    return optionGroup.getSelectedId();
}

std::int32_t DropDown::getSelectedIndex() const
{
    return optionGroup.getSelectedIndex();
}

bool DropDown::afterOwnerSelect(bool result, bool notify)
{
    // The label update can close the list, and a listener of that may destroy the drop-down. After
    // that only the local values are used.
    const WeakPointer<DropDown> alive(this);
    updateLabelFromSelection(nullptr);
    if (notify && alive)
        dispatch(DropDownEvent::selectionChanged);
    return result;
}

bool DropDown::selectOption(ToggleButton* option, bool notify)
{
    // The group is told not to notify, so its own event does not update the label a second time;
    // afterOwnerSelect() does that work and sends the event if asked.
    return afterOwnerSelect(optionGroup.selectToggle(option, false), notify);
}

bool DropDown::selectOptionEntry(ToggleButton* option, bool notify)
{
    return selectOption(option, notify);
}

bool DropDown::selectOptionByName(const std::string& name, bool notify)
{
    return afterOwnerSelect(optionGroup.selectByName(name, false), notify);
}

bool DropDown::selectOptionById(std::int32_t id, bool notify)
{
    return afterOwnerSelect(optionGroup.selectById(id, false), notify);
}

bool DropDown::selectOptionByIndex(std::int32_t index, bool notify)
{
    return afterOwnerSelect(optionGroup.selectByIndex(index, false), notify);
}

// ---- Layout and frames -----------------------------------------------------------------------

void DropDown::updateLayout()
{
    LabelToggle::updateLayout();
    if (List* list = optionList.get(); list != nullptr) {
        list->updateLayout();
        placeList();
    }
}

void DropDown::onFrameUpdate(Event* event)
{
    // The base update may run code that destroys the drop-down. If it lives, placing the open list
    // anew lets it follow a drop-down that moves.
    const WeakPointer<DropDown> alive(this);
    LabelToggle::onFrameUpdate(event);
    if (alive && followDropDown && isOpen())
        placeList();
}
