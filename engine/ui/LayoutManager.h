// LayoutManager: builds a screen's, window's or HUD's components from a layout document and
// keeps each one at an anchor point of its reference component, plus an offset.
//
// One entry per named component (iterated in name order) records where the component was
// last seen; every late frame phase the entries are compared, and a change anywhere lays
// everything out again. References and components are held weakly: a dead reference falls
// back to the container, a dead component leaves its entry (through its "deleted" property).
// Reference chains end at the first name already visited, so a cycle places the looping
// component against the container. Game thread only.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/display/Layer2D.h"
#include "engine/display/UIBounds.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class Button;
class Data;
class TextField;
class ToggleManager;
namespace corvane {
class Rectangle;
}

// Anchor codes of the layout entries (reference rules for x and y).
namespace LayoutAnchor {
inline constexpr std::int32_t topLeft = 0;
inline constexpr std::int32_t centre = 4;
inline constexpr std::int32_t bottomLeft = 6;
inline constexpr std::int32_t fillScreen = 9;
inline constexpr std::int32_t aboveRight = 10;
inline constexpr std::int32_t last = 26;
} // namespace LayoutAnchor

// One placement record; tweens of `offsetX` and `offsetY` write into it (entries are heap
// records that keep their address while the manager has them).
struct LayoutEntry {
    // fixedX and fixedY read this when the player fixed no position.
    static constexpr float noFixedPosition = -1000.0f;

    bool useScale = false;
    bool applyPivot = true;
    bool layoutScaled = false;
    std::string name;
    WeakPointer<DisplayObject> component;
    WeakPointer<DisplayObject> reference;
    std::int32_t componentId = 0;
    std::int32_t anchor = 0;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float recordedX = 0.0f;
    float recordedY = 0.0f;
    float recordedWidth = 0.0f;
    float recordedHeight = 0.0f;
    float recordedOffsetX = 0.0f;
    float recordedOffsetY = 0.0f;
    float recordedScaleX = 0.0f;
    float recordedScaleY = 0.0f;
    float fixedX = noFixedPosition;
    float fixedY = noFixedPosition;
    float moveDuration = 0.0f;
    float initialScaleX = 1.0f;
    float initialScaleY = 1.0f;

    // The manager's caches: the entry of the reference (valid for one generation of the
    // entry set) and the relayout pass marks.
    mutable LayoutEntry* referenceLink = nullptr;
    mutable std::uint32_t linkGeneration = 0;
    std::uint32_t placedPass = 0;
    std::uint32_t chainPass = 0;
    // What the component and its reference are (text fields, a layer), looked at once per
    // pair and generation.
    struct Kinds {
        std::uint32_t generation = 0;
        const DisplayObject* component = nullptr;
        const DisplayObject* reference = nullptr;
        TextField* componentText = nullptr;
        TextField* referenceText = nullptr;
        bool referenceIsScreen = false;
    };
    mutable Kinds kinds;
};

// What the layout editor needs of the application: its top layer (hidden while the screen
// layer's layout is edited, and the other way round). Unset: no top layer.
struct LayoutEditHooks {
    std::function<DisplayObject*()> topLayer;
};
LayoutEditHooks& layoutEditHooks();

class LayoutManager : public LayoutManagerBase {
public:
    // Edit states: 2 drags only (the edits are committed on destruction).
    static constexpr std::int32_t editStateNormal = 0;
    static constexpr std::int32_t editStateEditor = 1;
    static constexpr std::int32_t editStateDragging = 2;
    // Sent on the manager when editing ended by save or cancel.
    static constexpr std::int32_t editingEndedEvent = 12980;
    static constexpr float defaultEditButtonSpacing = 5.0f;
    static constexpr int relayoutMoveEasing = 2;
    static constexpr int defaultOffsetEasing = 2;
    static constexpr int linearEasing = 0;
    // Reference chains longer than this are cut (a chain never repeats a name, so this only
    // bounds pathological documents).
    static constexpr int maxReferenceChain = 4096;

    LayoutManager();
    LayoutManager(const std::string& name, DisplayObject* containerObject, bool createRoot);
    ~LayoutManager() override;
    LayoutManager(const LayoutManager&) = delete;
    LayoutManager& operator=(const LayoutManager&) = delete;

    // ---- Loading ----
    void setup(const std::string& name, DisplayObject* containerObject, bool createRoot) override;
    // Builds the named layout of the document (the current one when the file is empty);
    // false when the document has no such layout.
    bool loadLayout(const std::string& name, const std::string& file) override;
    // Builds the layout entry's components (the layout loader).
    void applyData(Data* node) override;
    void setRoot(DisplayObject* object);
    DisplayObject* getRoot() const override { return root_.get(); }
    DisplayObject* getContainer() const { return container.get(); }

    // ---- Entries ----
    void addComponent(DisplayObject* component, const std::string& name, std::int32_t anchorCode) override;
    void addComponent(DisplayObject* component, const std::string& name, std::int32_t anchorCode, bool useScale,
        float x, float y, float moveDuration);
    LayoutEntry* addComponentEntry(DisplayObject* component, const std::string& name, DisplayObject* reference,
        std::int32_t anchorCode, bool useScale, float x, float y, float moveDuration);
    bool removeComponentNamed(const std::string& name);
    void removeComponent(DisplayObject* component);
    void destroyComponent(const std::string& name);
    void removeAllComponents();
    void destroyAllComponents();
    // The listener of a component's "deleted" property.
    void removeEntriesWithId(std::int32_t id);
    LayoutEntry* getEntry(const std::string& name) const;
    DisplayObject* getComponent(const std::string& name) const;
    std::array<float, 2> getComponentPosition(const std::string& name) const;
    std::array<float, 2> getEntryPosition(const LayoutEntry& entry) const;
    std::array<float, 2> computeAnchoredPosition(const LayoutEntry& entry) const;
    void copyEntryOffset(const std::string& nameA, const std::string& nameB);
    // Names of the entries, in name order.
    std::vector<std::string> entryNames() const;

    // ---- Showing and hiding ----
    void showComponent(DisplayObject* component, float alphaValue);
    void hideComponent(DisplayObject* component, float alphaValue);
    void showAllComponents(float alphaValue);
    void hideAllComponents(float alphaValue);
    void markAllDirty();
    void playShowAnimation(DisplayObject* component, float duration);
    void playHideAnimation(DisplayObject* component, float duration);
    void playShowAnimationByName(const std::string& name, float duration);
    void playHideAnimationByName(const std::string& name, float duration);
    void playAllShowAnimations(float duration);
    void playAllHideAnimations(float duration);
    void moveComponentTo(DisplayObject* component, float x, float y);
    void animateOffset(const std::string& name, int easing, float duration, float dx, float dy, float delay);

    // ---- Placement ----
    void syncPositions(Event* event);
    void requestRelayout(Event* event);
    void relayout();
    void applyEntryTransform(const std::string& name) override;
    bool isEntryChanged(const LayoutEntry& entry) const;
    void recordEntryState(LayoutEntry& entry) const;
    void dispatchLayoutEvent(Event* event);

    // ---- Saved edits ----
    // The property name of a component's saved x or y: "<model>.<name>.x".
    static std::string editPropertyName(std::int32_t deviceModel, const std::string& name, char axis);
    // Reads the layout's saved edits from the store and fixes the entries they name.
    void revertEdits();
    void loadEditedPositions(LayoutEntry& entry);
    bool hasEdits() const;
    // The edit state (0 normal, 1 editor shown, 2 dragging only); true when it changed.
    bool setState(std::int16_t state) override;

    // ---- Layout editing ----
    void setEditBounds(DisplayObject* component, float x1, float y1, float x2, float y2);
    void setEditBoundsByName(const std::string& name, float x1, float y1, float x2, float y2);
    void setEditBoundsForAll(float x1, float y1, float x2, float y2);
    void registerEditTarget(DisplayObject* component);
    bool isEdited(const std::string& name) const;
    // Some component is editable.
    bool hasEditBounds() const { return !editBounds.empty(); }
    void clearEdit(DisplayObject* component);
    void clearEditByName(const std::string& name);
    Button* getSavedPosition(DisplayObject* component) const;
    Button* getSavedPositionByName(const std::string& name) const;
    void setEditDoneButton(Button* button);
    void setEditCancelButton(Button* button);
    void setEditResetButton(Button* button);
    Button* getEditDoneButton() const { return editDoneButton.get(); }
    Button* getEditCancelButton() const { return editCancelButton.get(); }
    Button* getEditResetButton() const { return editResetButton.get(); }
    void onEditDone(Event* event);
    void onEditCancel(Event* event);
    void onEditReset(Event* event);
    // Fixes every moved editable entry at its component's place and returns the edit text.
    std::string saveEditedPositions();
    void commitEdits();
    void resetEdits();
    int getState() const override { return editState_; }

    // The toggle group of a "toggleManagerType" value, or null.
    ToggleManager* getToggleGroup(const std::string& type) const;
    const std::map<std::string, WeakPointer<DisplayObject>>& getComponents() const { return components_; }

    // The layout scale in use: a scale of 0 or less (or not finite) counts as 1.
    float effectiveLayoutScale() const;

    bool scaleNewEntries = false;
    std::string savedEdits;
    std::map<std::string, corvane::Rectangle> editBounds;
    std::map<std::string, WeakPointer<Button>> editGhosts;
    WeakPointer<Button> editBlocker;
    WeakPointer<Button> editDoneButton;
    WeakPointer<Button> editCancelButton;
    WeakPointer<Button> editResetButton;
    float editButtonSpacing = defaultEditButtonSpacing;
    std::string promptText;
    std::string promptStyle;
    float layoutScale = 1.0f;

private:
    struct BuildOrder;
    void buildObjects(Data& layoutEntry);
    void buildOne(Data& object, DisplayObject* parent, std::map<int, std::vector<DisplayObject*>>& depthGroups);
    void registerChildren(DisplayObject* component);
    void joinToggleGroup(DisplayObject* child);
    void rebindSlideTransitions();
    void placeEntry(LayoutEntry& entry, bool allowTween, bool againstContainer = false);
    bool isEntryOwnChanged(const LayoutEntry& entry) const;
    // The reference links are looked up again after entries came or went.
    void forgetLinks();
    std::array<float, 2> anchoredPositionAgainst(const LayoutEntry& entry, DisplayObject* ref) const;
    LayoutEntry* referenceEntry(const LayoutEntry& entry) const;
    DisplayObject* resolveReference(const LayoutEntry& entry) const;
    void forgetEntry(std::map<std::string, std::unique_ptr<LayoutEntry>>::iterator it);
    bool isScreenObject(const DisplayObject* object) const;
    const LayoutEntry::Kinds& classify(const LayoutEntry& entry, DisplayObject* component, DisplayObject* ref) const;
    // The entries in name order (rebuilt after entries came or went).
    const std::vector<LayoutEntry*>& orderedEntries() const;
    void listenGlobally();
    void followEditGhosts();
    void enterEditor();
    void leaveEditor();
    void hideForEditing(bool hide);
    void makeDefaultEditButtons();
    void addEditGhosts();
    void showEditPrompt();
    void installEditButton(
        WeakPointer<Button>& slot, Button* button, void (LayoutManager::*handler)(Event*), float defaultY);
    bool editsDisabled() const;
    std::int32_t deviceModel() const;

    WeakPointer<DisplayObject> root_;
    std::map<std::string, std::unique_ptr<LayoutEntry>> layoutEntries_;
    std::map<std::string, WeakPointer<DisplayObject>> components_;
    std::map<std::string, std::unique_ptr<ToggleManager>> toggleGroups_;
    std::map<std::string, float> savedPositions_;
    std::int32_t editState_ = editStateNormal;
    bool editsLogged_ = false;
    mutable bool scaleLogged_ = false;
    std::uint32_t generation_ = 1;
    std::uint32_t pass_ = 0;
    std::vector<LayoutEntry*> chain_;
    mutable std::vector<LayoutEntry*> ordered_;
    mutable std::uint32_t orderedGeneration_ = 0;
};
