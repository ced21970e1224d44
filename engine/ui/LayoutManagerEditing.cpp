// The layout editor of LayoutManager: editable components and their drag bounds, the edit
// states with the editor's overlay, ghosts, prompt and buttons, and the saved edits.
#include "engine/core/AnimatorObject.h"
#include "engine/core/BlobCodec.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectPersistence.h"
#include "engine/display/Fill.h"
#include "engine/display/Layer2D.h"
#include "engine/display/Sprite.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/LabelButton.h"
#include "engine/ui/LayoutManager.h"
#include "engine/ui/TopLayer.h"
#include "engine/ui/UIToolkit.h"
#include "engine/ui/Window.h"

#include <cstdio>
#include <vector>

namespace {

// leaveEditor finds the overlay and the prompt again by these two names through getChildByName, as
// no pointer to either is kept.
constexpr const char* overlayName = "layoutManagerEditOverlay";
constexpr const char* promptName = "layoutPromptText";
constexpr float dimFactor = 0.25f;
constexpr float overlayAlpha = 0.5f;
constexpr std::int32_t blockerColor = 0xFF0000;
constexpr std::int32_t ghostColor = 0x00FF00;
constexpr std::int32_t editButtonColor = 0x008800;
constexpr float editButtonWidth = 100.0f;
constexpr float editButtonHeight = 40.0f;
constexpr std::int32_t editButtonTextColor = 0xFFFFFF;
constexpr std::int32_t editButtonTextSize = 8;
constexpr std::int32_t saveTextId = 21;
constexpr std::int32_t cancelTextId = 1;
constexpr std::int32_t defaultsTextId = 183;
constexpr std::int32_t arrangePromptTextId = 863;
constexpr const char* arrangePromptEnglish = "Drag and arrange highlighted objects.";
constexpr std::int32_t promptFontSlot = 1;
constexpr std::int32_t promptSize = 8;
constexpr std::int32_t promptStyledSize = 10;
constexpr float promptLineSpacing = 3.0f;
constexpr float promptTopGap = 10.0f;
constexpr float promptFadeSeconds = 0.5f;
constexpr float promptFadeDelay = 4.0f;
// Handed to setCullAndVisible while editing hides something; hideForEditing passes 0 to bring it
// back.
constexpr int hiddenCullMode = 2;

// Gives the button's background (child 1000) the colour and size; the button takes the size.
template <typename ButtonKind>
ButtonKind* withFace(ButtonKind* button, std::int32_t rgb, float alphaValue, float w, float h)
{
    button->setChildColorAlpha(Button::backgroundId, rgb, alphaValue, w, h);
    button->width = w;
    button->height = h;
    // Returned with its own type, so makeDefaultEditButtons can go on to set the text of a
    // LabelButton.
    return button;
}

// Makes the editor's blocker and ghosts. The caller adds the new button to the container, and
// leaveEditor destroys it.
Button* makeFacedButton(std::int32_t rgb, float alphaValue, float w, float h)
{
    return withFace(new Button(), rgb, alphaValue, w, h);
}

// A button that editing switched to drag-only works as a button again.
void endDragOnly(Button* button)
{
    // dragsWhenDisabled is the mark registerEditTarget leaves on a button it disabled. A button
    // disabled without that mark stays disabled, and one enabled in the meantime is left alone.
    if (button == nullptr || !button->dragsWhenDisabled || button->isEnabled())
        return;
    button->dragsWhenDisabled = false;
    button->setEnabled(true, 0.0f);
}

// Sets the mode both recursively and on the object itself. Null is accepted, so the caller needn't
// check for a missing window cover.
void setCullAndVisible(DisplayObject* object, int mode, bool visible)
{
    if (object == nullptr)
        return;
    object->setCullModeRecursive(mode, 0);
    object->setCullMode(mode, 0);
    object->setVisible(visible);
}

} // namespace

// The one shared set of hooks, created on the first call and handed out by reference so the
// application can fill it in.
LayoutEditHooks& layoutEditHooks()
{
    static LayoutEditHooks hooks;
    return hooks;
}

// Without the hook the answer is false, so edits stay enabled.
bool LayoutManager::editsDisabled() const
{
    // A pointer device (device class 2) neither stores nor reads edits.
    return windowHooks().isPointerDevice && windowHooks().isPointerDevice();
}

// Without the hook the model is 0. The number starts each property name, so the x of "panel" is
// then saved as "0.panel.x".
std::int32_t LayoutManager::deviceModel() const
{
    return layer2DHooks().deviceModel ? layer2DHooks().deviceModel() : 0;
}

// ---- Editable components ----------------------------------------------------------------------

void LayoutManager::setEditBounds(DisplayObject* component, float x1, float y1, float x2, float y2)
{
    if (component == nullptr)
        return;
    // Turns two corners into origin and size: (10, 20) to (110, 70) becomes x 10, y 20, width 100,
    // height 50. Bounds already set under this name are replaced.
    editBounds[component->getName()] = corvane::Rectangle(x1, y1, x2 - x1, y2 - y1);
    // While dragging is on, the component takes the new bounds at once; otherwise they wait in
    // editBounds until an edit state uses them.
    if (editState_ == editStateDragging)
        registerEditTarget(component);
}

// The name must already have a component: for an unknown name nothing is kept for later.
void LayoutManager::setEditBoundsByName(const std::string& name, float x1, float y1, float x2, float y2)
{
    if (DisplayObject* component = getComponent(name); component != nullptr)
        setEditBounds(component, x1, y1, x2, y2);
}

void LayoutManager::setEditBoundsForAll(float x1, float y1, float x2, float y2)
{
    // entryNames returns its own list, so the loop doesn't depend on the entry map staying
    // unchanged. Components that aren't sprites are passed over, as registerEditTarget can make
    // only sprites draggable.
    for (const std::string& name : entryNames())
        if (auto* sprite = dynamic_cast<Sprite*>(getComponent(name)); sprite != nullptr)
            setEditBounds(sprite, x1, y1, x2, y2);
}

// Serves the component itself in the dragging state and its ghost in the editor. Both carry the
// same name, so both find the same bounds.
void LayoutManager::registerEditTarget(DisplayObject* component)
{
    // A null component also ends here, so setState can pass on the result of getComponent
    // unchecked.
    auto* sprite = dynamic_cast<Sprite*>(component);
    if (sprite == nullptr)
        return;
    // A button only drags while it is edited: its button reactions stop.
    if (auto* button = dynamic_cast<Button*>(sprite); button != nullptr && button->isEnabled()) {
        // Remembers that editing disabled this button, which lets endDragOnly enable it again
        // later.
        button->dragsWhenDisabled = true;
        button->setEnabled(false, 0.0f);
    }
    // The name should already have bounds: operator[] adds an entry for one that has none, and
    // isEdited would then count it as editable.
    const corvane::Rectangle& area = editBounds[sprite->getName()];
    PointRect bounds;
    bounds.x = area.x;
    bounds.y = area.y;
    bounds.width = area.width;
    bounds.height = area.height;
    sprite->setDraggable(true, bounds, false);
}

// Bounds can outlast their component, so both are checked.
bool LayoutManager::isEdited(const std::string& name) const
{
    return editBounds.count(name) != 0 && getComponent(name) != nullptr;
}

// Forgets the drag bounds and any fixed position. Unlike resetEdits, it doesn't lay anything out
// itself.
void LayoutManager::clearEdit(DisplayObject* component)
{
    if (component == nullptr)
        return;
    editBounds.erase(component->getName());
    if (LayoutEntry* entry = getEntry(component->getName()); entry != nullptr) {
        entry->fixedX = LayoutEntry::noFixedPosition;
        entry->fixedY = LayoutEntry::noFixedPosition;
    }
}

void LayoutManager::clearEditByName(const std::string& name)
{
    if (DisplayObject* component = getComponent(name); component != nullptr)
        clearEdit(component);
}

Button* LayoutManager::getSavedPosition(DisplayObject* component) const
{
    return component != nullptr ? getSavedPositionByName(component->getName()) : nullptr;
}

// Returns the ghost the player drags, not stored coordinates. Outside the editor state there are
// no handles to give, and a ghost that has gone reads as null.
Button* LayoutManager::getSavedPositionByName(const std::string& name) const
{
    if (editState_ != editStateEditor)
        return nullptr;
    const auto found = editGhosts.find(name);
    return found == editGhosts.end() ? nullptr : found->second.get();
}

// ---- Editor buttons ---------------------------------------------------------------------------

void LayoutManager::installEditButton(
    WeakPointer<Button>& slot, Button* button, void (LayoutManager::*handler)(Event*), float defaultY)
{
    // The previous button loses its listener and is destroyed before the slot is refilled; passing
    // null just empties the slot.
    if (Button* old = slot.get(); old != nullptr) {
        old->removeEventListener(ButtonEventType::click, Functor(this, handler));
        old->destroy(false);
    }
    slot = button;
    if (button == nullptr)
        return;
    // Stays invisible until enterEditor raises the alpha to 1.
    button->setAlpha(0.0f);
    button->addEventListener(ButtonEventType::click, Functor(this, handler));
    // A position of exactly (0, 0) counts as not placed; any other position chosen by the caller
    // is kept.
    if (button->x == 0.0f && button->y == 0.0f) {
        const double screenWidth = corvane::uiBounds().getWidthInPoints();
        const double w = button->width;
        // The pivot is added so that the button's box is centred, not its pivot point. On a screen
        // 320 wide, a button 100 wide with pivot x 50 gets x = 110 + 50 = 160 and spans 110 to
        // 210.
        button->setPosition(
            static_cast<float>((screenWidth - w) / 2.0 + button->pivot.x), defaultY + button->pivot.y, button->z);
    }
    if (DisplayObject* within = container.get(); within != nullptr)
        within->addChild(button);
}

// The three default rows centre on the cancel button. With a screen height of 320, buttons 40 high
// and a spacing of 5, cancel starts at 140, done at 160 + 20 + 5 = 185 and reset at 160 - 20 - 40
// - 5 = 95, leaving gaps of 5.
void LayoutManager::setEditDoneButton(Button* button)
{
    const double h = button != nullptr ? button->height : 0.0;
    const double screenHeight = corvane::uiBounds().getHeightInPoints();
    installEditButton(editDoneButton, button, &LayoutManager::onEditDone,
        static_cast<float>(screenHeight / 2.0 + h / 2.0 + editButtonSpacing));
}

void LayoutManager::setEditCancelButton(Button* button)
{
    const double h = button != nullptr ? button->height : 0.0;
    const double screenHeight = corvane::uiBounds().getHeightInPoints();
    installEditButton(
        editCancelButton, button, &LayoutManager::onEditCancel, static_cast<float>(screenHeight / 2.0 - h / 2.0));
}

// Reads the height of the cancel button, so that one has to be set first; without it the height
// counts as 0.
void LayoutManager::setEditResetButton(Button* button)
{
    const double h = button != nullptr ? button->height : 0.0;
    const double cancelHeight = editCancelButton.get() != nullptr ? editCancelButton.get()->height : 0.0;
    const double screenHeight = corvane::uiBounds().getHeightInPoints();
    installEditButton(editResetButton, button, &LayoutManager::onEditReset,
        static_cast<float>(screenHeight / 2.0 - cancelHeight / 2.0 - h - editButtonSpacing));
}

void LayoutManager::onEditDone(Event* event)
{
    (void)event;
    // Saves the components' own positions, which followEditGhosts puts where the ghosts are.
    commitEdits();
    setState(editStateNormal);
    // Sent last, so listeners find the manager back in the normal state. Calling setState directly
    // ends editing without this event.
    dispatch(editingEndedEvent);
}

void LayoutManager::onEditCancel(Event* event)
{
    (void)event;
    // Unsaved moves are dropped by reading the stored edits again.
    revertEdits();
    setState(editStateNormal);
    dispatch(editingEndedEvent);
}

// Editing goes on after a reset: the state is kept and nothing is stored. Done then saves the
// reset layout, while cancel brings the stored edits back.
void LayoutManager::onEditReset(Event* event)
{
    (void)event;
    resetEdits();
}

// ---- Edit states ------------------------------------------------------------------------------

bool LayoutManager::setState(std::int16_t state)
{
    if (state == editState_)
        return false;
    // The old state decides what has to be undone below, while editState_ already holds the new
    // one when the editor opens.
    const std::int32_t previous = editState_;
    editState_ = state;
    if (state == editStateDragging) {
        for (const auto& [name, bounds] : editBounds)
            registerEditTarget(getComponent(name));
    } else if (state == editStateEditor) {
        // The components themselves don't become draggable here; their ghosts do.
        enterEditor();
    } else if (state == editStateNormal) {
        if (previous == editStateEditor)
            leaveEditor();
        if (previous == editStateDragging)
            for (const auto& [name, bounds] : editBounds)
                if (auto* sprite = dynamic_cast<Sprite*>(getComponent(name)); sprite != nullptr) {
                    // Undoes both halves of registerEditTarget: the dragging, then the disabled
                    // button.
                    sprite->setDraggable(false);
                    endDragOnly(dynamic_cast<Button*>(sprite));
                }
        // Must follow leaveEditor, which divides the alpha of the container's children by
        // dimFactor and would leave a shown button at 1 / 0.25 = 4. The buttons are hidden, not
        // destroyed, so the next edit can use them again.
        for (WeakPointer<Button>* slot : { &editDoneButton, &editCancelButton, &editResetButton })
            if (Button* button = slot->get(); button != nullptr)
                button->setAlpha(0.0f);
    }
    return true;
}

void LayoutManager::hideForEditing(bool hide)
{
    DisplayObject* within = container.get();
    DisplayObject* screen = layer2DHooks().screenLayer ? layer2DHooks().screenLayer() : nullptr;
    DisplayObject* top = layoutEditHooks().topLayer ? layoutEditHooks().topLayer() : nullptr;
    // Applies just to a manager whose container is the screen layer or the top layer; a window's
    // manager hides nothing. With both hooks unset, neither can match.
    if (within == nullptr || (within != screen && within != top))
        return;
    DisplayObject* other = within == screen ? top : screen;
    if (other != nullptr) {
        other->setAlpha(hide ? 0.0f : 1.0f);
        other->setVisible(!hide);
    }
    if (auto* layer = dynamic_cast<Layer2D*>(within); layer != nullptr) {
        const int mode = hide ? hiddenCullMode : 0;
        // Goes from the top window down until none is left. The layer itself stays visible, since
        // its components are being edited.
        for (HostedWindow* window = layer->getTopWindow(); window != nullptr; window = layer->getWindowBelow(window))
            setCullAndVisible(window, mode, !hide);
        setCullAndVisible(layer->getWindowCover(), mode, !hide);
    }
}

void LayoutManager::enterEditor()
{
    DisplayObject* within = container.get();
    if (within == nullptr)
        return;
    // Counted before the editor adds its own children, so the loop dims just what was there
    // already. Editable components keep their alpha and stand out.
    const int count = within->getNumChildren();
    for (int i = 0; i < count; ++i)
        if (DisplayObject* child = within->getChildAt(i); child != nullptr && !isEdited(child->getName()))
            child->setAlpha(child->alpha * dimFactor);
    Button* blocker = makeFacedButton(blockerColor, 0.0f, within->width, within->height);
    editBlocker = blocker;
    // Added after the layout's children and before the ghosts, which have to stay reachable for
    // dragging.
    within->addChild(blocker);
    auto* overlay = new Fill(0x000000, 0.0f, 0.0f, overlayAlpha, within->width, within->height);
    overlay->setName(overlayName);
    within->addChildAt(overlay, 0);
    DisplayObject* screen = layer2DHooks().screenLayer ? layer2DHooks().screenLayer() : nullptr;
    DisplayObject* top = layoutEditHooks().topLayer ? layoutEditHooks().topLayer() : nullptr;
    // A layer's overlay covers the whole screen, not just the container. With a left inset of 44
    // points it starts at x = -44 and takes the full screen width.
    if (within == screen || within == top) {
        const corvane::UIBounds& bounds = corvane::uiBounds();
        overlay->width = bounds.getScreenWidthInPoints();
        overlay->height = bounds.getScreenHeightInPoints();
        overlay->setPosition(-bounds.getLeftInPoints(), -bounds.getTopInPoints(), 0.0f);
    }
    hideForEditing(true);
    // One button set by the application is enough to suppress all three defaults.
    if (editDoneButton.get() == nullptr && editCancelButton.get() == nullptr && editResetButton.get() == nullptr)
        makeDefaultEditButtons();
    for (WeakPointer<Button>* slot : { &editDoneButton, &editCancelButton, &editResetButton })
        if (Button* button = slot->get(); button != nullptr) {
            button->setAlpha(1.0f);
            within->setChildIndex(button, count);
        }
    addEditGhosts();
    showEditPrompt();
}

void LayoutManager::makeDefaultEditButtons()
{
    const std::string font = FontSlots::instance().getFontSlotName(0);
    auto make = [&font](std::int32_t textId, const char* english) {
        LabelButton* button = withFace(new LabelButton(), editButtonColor, 1.0f, editButtonWidth, editButtonHeight);
        button->setChildText(LabelButton::labelId, toolkitString(textId, english), font,
            static_cast<float>(editButtonTextSize), editButtonTextColor);
        return button;
    };
    // Cancel comes before defaults because setEditResetButton reads the cancel button's height.
    setEditDoneButton(make(saveTextId, "Save"));
    setEditCancelButton(make(cancelTextId, "Cancel"));
    setEditResetButton(make(defaultsTextId, "Defaults"));
}

void LayoutManager::addEditGhosts()
{
    // Not checked for null: enterEditor, the caller, has already returned if there is no
    // container. The same holds in showEditPrompt.
    DisplayObject* within = container.get();
    for (const auto& [name, bounds] : editBounds) {
        DisplayObject* component = getComponent(name);
        if (component == nullptr)
            continue;
        Button* ghost = makeFacedButton(ghostColor, 0.0f, component->width, component->height);
        // registerEditTarget looks up the drag bounds by this name, so it has to match the
        // component's.
        ghost->setName(name);
        // Position, scale and pivot all match the component, so followEditGhosts can copy x and y
        // across without converting them.
        ghost->setPosition(component->x, component->y, component->z);
        ghost->setScale(component->scaleX, component->scaleY, component->scaleZ);
        ghost->setPivot(component->pivot.x, component->pivot.y, component->pivot.z);
        within->addChild(ghost);
        editGhosts[name] = ghost;
        registerEditTarget(ghost);
    }
}

void LayoutManager::showEditPrompt()
{
    DisplayObject* within = container.get();
    TextField* prompt = nullptr;
    if (!promptStyle.empty()) {
        prompt = new TextField(promptStyle, promptStyledSize, promptSize, 9);
    } else {
        prompt = new TextField(FontSlots::instance().getFontSlotName(promptFontSlot), promptSize, promptSize, 9);
        prompt->setLineSpacing(promptLineSpacing);
        prompt->setShadow(0x000000, 1.0f, -1.0f, -1.0f);
    }
    prompt->setName(promptName);
    prompt->setWordWrap(true);
    prompt->width = within->width;
    prompt->setAlignment(AlignCode::centre, AlignCode::centre);
    prompt->assignText(!promptText.empty() ? promptText : toolkitString(arrangePromptTextId, arrangePromptEnglish));
    // Placed after the text and width are set, as the text height depends on them. In a container
    // 320 high, a text 30 high goes to y = 320 - 30 - 10 = 280.
    prompt->setPosition(0.0f, within->height - prompt->getTextHeight() - promptTopGap, 0.0f);
    within->addChild(prompt);
    if (Animation* fade = AnimatorObject::animateAlpha(
            defaultAnimator(), prompt, 0, &prompt->alpha, 0, promptFadeSeconds, 0.0f, promptFadeDelay);
        fade != nullptr)
        fade->removeTargetOnFinish = true;
}

// Ghosts, blocker and overlay go before the alphas are restored, because they were never dimmed.
// Ghosts and blocker are dropped even if the container is already gone.
void LayoutManager::leaveEditor()
{
    for (auto& [name, ghost] : editGhosts)
        if (Button* g = ghost.get(); g != nullptr)
            g->destroy(false);
    editGhosts.clear();
    if (Button* blocker = editBlocker.get(); blocker != nullptr)
        blocker->destroy(false);
    editBlocker = nullptr;
    DisplayObject* within = container.get();
    if (within == nullptr)
        return;
    if (DisplayObject* overlay = within->getChildByName(overlayName); overlay != nullptr)
        overlay->destroy(false);
    const int count = within->getNumChildren();
    for (int i = 0; i < count; ++i)
        if (DisplayObject* child = within->getChildAt(i); child != nullptr && !isEdited(child->getName()))
            child->setAlpha(child->alpha / dimFactor);
    if (DisplayObject* prompt = within->getChildByName(promptName); prompt != nullptr)
        prompt->destroy(false);
    hideForEditing(false);
}

// The component follows its ghost in x and y but keeps its own z. resetEdits copies the other way.
void LayoutManager::followEditGhosts()
{
    for (const auto& [name, ghost] : editGhosts)
        if (Button* g = ghost.get(); g != nullptr)
            if (DisplayObject* component = getComponent(name); component != nullptr)
                component->setPosition(g->x, g->y, component->z);
}

// ---- Saved edits ------------------------------------------------------------------------------

std::string LayoutManager::saveEditedPositions()
{
    StringMap values;
    const std::int32_t model = deviceModel();
    for (const auto& [name, bounds] : editBounds) {
        LayoutEntry* entry = getEntry(name);
        DisplayObject* component = getComponent(name);
        if (entry == nullptr || component == nullptr)
            continue;
        const std::array<float, 2> anchored = computeAnchoredPosition(*entry);
        // The comparison is exact, and both coordinates are saved if either differs. With the
        // anchor at (100, 50) and the component at (100, 80), x 100 and y 80 are both stored.
        if (component->x == anchored[0] && component->y == anchored[1])
            continue;
        // Fixes the entry too, so the new place counts at once and not just after the edits are
        // next read.
        entry->fixedX = component->x;
        entry->fixedY = component->y;
        // Large enough for any float: "%f" needs at most 47 characters and the terminator. 12.5 is
        // written as "12.500000".
        char text[64];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(component->x));
        values[editPropertyName(model, name, 'x')] = text;
        std::snprintf(text, sizeof text, "%f", static_cast<double>(component->y));
        values[editPropertyName(model, name, 'y')] = text;
    }
    // Components still at their anchor are left out, so they go on following the layout.
    return packStringMap(values);
}

void LayoutManager::commitEdits()
{
    // The tag is the key in the store, so without one there is nowhere to save. With no editable
    // components the stored text is left as it is.
    if (editsDisabled() || editBounds.empty() || tag.empty())
        return;
    // This already fixes the entries, so the moves hold in memory even if the store can't be
    // written; savedEdits then keeps its old text.
    const std::string text = saveEditedPositions();
    const ObjectStoreAccess access = objectStoreAccess();
    if (access.setString == nullptr)
        return;
    savedEdits = text;
    access.setString(tag, savedEdits);
}

void LayoutManager::resetEdits()
{
    for (const auto& [name, bounds] : editBounds)
        if (LayoutEntry* entry = getEntry(name); entry != nullptr) {
            entry->fixedX = LayoutEntry::noFixedPosition;
            entry->fixedY = LayoutEntry::noFixedPosition;
        }
    // Components return to their anchors first and the ghosts are moved onto them after. Otherwise
    // the next followEditGhosts would pull the components back to where they had been dragged.
    relayout();
    // The editor's handles follow the components back to their anchors.
    for (const auto& [name, ghost] : editGhosts)
        if (Button* g = ghost.get(); g != nullptr)
            if (DisplayObject* component = getComponent(name); component != nullptr)
                g->setPosition(component->x, component->y, g->z);
}
