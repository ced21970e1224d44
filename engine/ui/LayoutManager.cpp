/*
 * Keeps display objects in place against a reference, with one named entry per component for its
 * anchor, offsets and optional fixed position. relayout walks the entries, references first, and
 * placeEntry writes each component's scale and position or starts a tween towards it.
 * syncPositions compares the components with the state recorded at its last run and lays out again
 * on a difference. Cached links, casts and the entry order hang on one generation counter, so code
 * that adds or drops an entry must call forgetLinks. Animations run on the default animator, and
 * those on an entry's offsets must end before the entry does.
 */
#include "engine/ui/LayoutManager.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Log.h"
#include "engine/display/UIBounds.h"
#include "engine/ui/ToggleManager.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// A change of this property on a component makes removeEntriesWithId drop its entry.
constexpr const char* deletedProperty = "deleted";

} // namespace

LayoutManager::LayoutManager()
    : LayoutManager(std::string(), nullptr, false)
{
}

LayoutManager::LayoutManager(const std::string& name, DisplayObject* containerObject, bool createRoot)
{
    className = "LayoutManager";
    setup(name, containerObject, createRoot);
    requestRelayout(nullptr);
    listenGlobally();
}

LayoutManager::~LayoutManager()
{
    // Edits made by dragging are kept; an open editor is taken down.
    if (editState_ == editStateDragging)
        commitEdits();
    setState(editStateNormal);
    // Only the entries go, the components live on. Their listeners and the offset tweens point to
    // this manager, so they have to end here.
    removeAllComponents();
    GlobalEvents::removeEventListener(GlobalEvent::layersUpdated, Functor(this, &LayoutManager::syncPositions));
    GlobalEvents::removeEventListener(GlobalEvent::screenResized, Functor(this, &LayoutManager::requestRelayout));
    for (auto& [type, group] : toggleGroups_)
        if (group)
            group->removeListenersOf(this);
    toggleGroups_.clear();
}

// The destructor removes both with equal Functors. A listener left behind would call a manager
// that no longer exists.
void LayoutManager::listenGlobally()
{
    GlobalEvents::addEventListener(GlobalEvent::layersUpdated, Functor(this, &LayoutManager::syncPositions));
    GlobalEvents::addEventListener(GlobalEvent::screenResized, Functor(this, &LayoutManager::requestRelayout));
}

// May run more than once: loadLayout calls it again for each layout, and a root that already
// exists is kept. `tag` is set first because revertEdits reads the saved edits under it.
void LayoutManager::setup(const std::string& name, DisplayObject* containerObject, bool createRoot)
{
    tag = name;
    // Falls back to the screen layer when no container is given, and to null without that hook;
    // relayout then does nothing.
    container.set(containerObject != nullptr ? containerObject
            : layer2DHooks().screenLayer     ? layer2DHooks().screenLayer()
                                             : nullptr);
    if (createRoot && root_.get() == nullptr) {
        auto* made = new DisplayObject();
        root_.set(made);
        if (DisplayObject* within = container.get(); within != nullptr)
            within->addChild(made);
    }
    if (!name.empty())
        revertEdits();
}

// Destroys the previous root unless it is the same object. A new root that already has a parent
// stays there; otherwise it joins the container.
void LayoutManager::setRoot(DisplayObject* object)
{
    if (DisplayObject* old = root_.get(); old != nullptr && old != object)
        old->destroy(false);
    root_.set(object);
    if (object != nullptr && object->getParent() == nullptr)
        if (DisplayObject* within = container.get(); within != nullptr)
            within->addChild(object);
}

// ---- Entries ----------------------------------------------------------------------------------

void LayoutManager::addComponent(DisplayObject* component, const std::string& name, std::int32_t anchorCode)
{
    addComponent(component, name, anchorCode, false, 0.0f, 0.0f, 0.0f);
}

void LayoutManager::addComponent(DisplayObject* component, const std::string& name, std::int32_t anchorCode,
    bool useScale, float x, float y, float moveDuration)
{
    addComponentEntry(component, name, container.get(), anchorCode, useScale, x, y, moveDuration);
}

// Adds an entry or refills the one with this name, places it at once and returns it. The pointer
// is good until the entry is dropped. The component is moved under the root if there is one and it
// is not there yet.
LayoutEntry* LayoutManager::addComponentEntry(DisplayObject* component, const std::string& name,
    DisplayObject* reference, std::int32_t anchorCode, bool useScale, float x, float y, float moveDuration)
{
    if (component == nullptr)
        return nullptr;
    // The component takes the entry's name, because referenceEntry and removeComponent find the
    // entry by the object's name.
    component->setName(name);
    auto found = layoutEntries_.find(name);
    if (found == layoutEntries_.end()) {
        auto made = std::make_unique<LayoutEntry>();
        made->layoutScaled = scaleNewEntries;
        found = layoutEntries_.emplace(name, std::move(made)).first;
    } else if (DisplayObject* old = found->second->component.get(); old != nullptr && old != component) {
        // The entry is about to hold another component, and forgetEntry unhooks only the one it
        // holds, so the old one must lose its listener here.
        old->removePropertyListener(deletedProperty, Functor(this, &LayoutManager::removeEntriesWithId));
    }
    LayoutEntry& entry = *found->second;
    forgetLinks();
    entry.name = name;
    entry.component.set(component);
    entry.componentId = component->getId();
    entry.reference.set(reference);
    entry.anchor = anchorCode;
    entry.offsetX = x;
    entry.offsetY = y;
    entry.useScale = useScale;
    // A refilled entry must not keep the fixed position of its former use; loadEditedPositions
    // below sets a saved one again.
    entry.fixedX = LayoutEntry::noFixedPosition;
    entry.fixedY = LayoutEntry::noFixedPosition;
    // placeEntry multiplies these starting values by the layout scale, so repeated layouts do not
    // pile the scale up.
    entry.initialScaleX = component->scaleX;
    entry.initialScaleY = component->scaleY;
    // Removing before adding leaves one listener when the same component is added again.
    component->removePropertyListener(deletedProperty, Functor(this, &LayoutManager::removeEntriesWithId));
    component->addPropertyListener(deletedProperty, Functor(this, &LayoutManager::removeEntriesWithId));
    if (DisplayObject* rootObject = root_.get(); rootObject != nullptr && component->getParent() != rootObject)
        rootObject->addChild(component);
    recordEntryState(entry);
    loadEditedPositions(entry);
    // Without a duration the first placement jumps; the given one applies from the next relayout
    // on.
    entry.moveDuration = 0.0f;
    relayout();
    entry.moveDuration = moveDuration;
    return &entry;
}

// The removal methods below end up here. The component is only unhooked, not destroyed, and `it`
// is no longer valid afterwards.
void LayoutManager::forgetEntry(std::map<std::string, std::unique_ptr<LayoutEntry>>::iterator it)
{
    LayoutEntry* entry = it->second.get();
    // Tweens of the offsets write into the entry: they end before it goes.
    for (AnimatorObject* animator : AnimatorObject::allAnimators()) {
        // Offset tweens are registered with the manager as their object, not the component, so
        // they are stopped by manager and field.
        animator->stopAnimation(this, &entry->offsetX, true);
        animator->stopAnimation(this, &entry->offsetY, true);
    }
    if (DisplayObject* component = entry->component.get(); component != nullptr)
        component->removePropertyListener(deletedProperty, Functor(this, &LayoutManager::removeEntriesWithId));
    layoutEntries_.erase(it);
    forgetLinks();
}

bool LayoutManager::removeComponentNamed(const std::string& name)
{
    const auto it = layoutEntries_.find(name);
    if (it == layoutEntries_.end())
        return false;
    forgetEntry(it);
    return true;
}

void LayoutManager::removeComponent(DisplayObject* component)
{
    if (component != nullptr)
        removeComponentNamed(component->getName());
}

void LayoutManager::destroyComponent(const std::string& name)
{
    // The component's death drops its entry (and with it a name the caller may hold).
    const std::string key = name;
    if (DisplayObject* component = getComponent(key); component != nullptr)
        component->destroy(false);
    // Usually finds nothing, as the listener has dropped the entry by now. It matters for an entry
    // whose component is already gone: destroyAllComponents would otherwise never come to an end.
    removeComponentNamed(key);
    components_.erase(key);
}

void LayoutManager::removeAllComponents()
{
    while (!layoutEntries_.empty())
        forgetEntry(layoutEntries_.begin());
}

void LayoutManager::destroyAllComponents()
{
    // Starts from the beginning each time, since destroying one component can take other entries
    // with it.
    while (!layoutEntries_.empty())
        destroyComponent(layoutEntries_.begin()->first);
}

void LayoutManager::removeEntriesWithId(std::int32_t id)
{
    for (auto it = layoutEntries_.begin(); it != layoutEntries_.end(); ++it) {
        if (it->second->componentId == id) {
            forgetEntry(it);
            // forgetEntry has erased `it`, so the loop must not step on.
            return;
        }
    }
}

LayoutEntry* LayoutManager::getEntry(const std::string& name) const
{
    const auto it = layoutEntries_.find(name);
    return it != layoutEntries_.end() ? it->second.get() : nullptr;
}

// An entry's living component comes first, then the objects registered from a layout document,
// children included. Null if neither knows the name.
DisplayObject* LayoutManager::getComponent(const std::string& name) const
{
    if (const LayoutEntry* entry = getEntry(name); entry != nullptr && entry->component.get() != nullptr)
        return entry->component.get();
    const auto it = components_.find(name);
    return it != components_.end() ? it->second.get() : nullptr;
}

std::vector<std::string> LayoutManager::entryNames() const
{
    std::vector<std::string> names;
    for (const auto& [name, entry] : layoutEntries_)
        names.push_back(name);
    return names;
}

// The position the anchor gives, leaving a fixed one out of account. An unknown name gives 0, 0.
std::array<float, 2> LayoutManager::getComponentPosition(const std::string& name) const
{
    const LayoutEntry* entry = getEntry(name);
    return entry != nullptr ? computeAnchoredPosition(*entry) : std::array<float, 2> { 0.0f, 0.0f };
}

std::array<float, 2> LayoutManager::getEntryPosition(const LayoutEntry& entry) const
{
    // One fixed coordinate alone is not used: with x fixed at 50 and y unset, both axes come from
    // the anchor.
    if (entry.fixedX != LayoutEntry::noFixedPosition && entry.fixedY != LayoutEntry::noFixedPosition)
        return { entry.fixedX, entry.fixedY };
    return computeAnchoredPosition(entry);
}

// Takes over the fixed position, while offsetX and offsetY stay as they are. If nameB has none,
// nameA goes back to its anchor.
void LayoutManager::copyEntryOffset(const std::string& nameA, const std::string& nameB)
{
    LayoutEntry* a = getEntry(nameA);
    const LayoutEntry* b = getEntry(nameB);
    if (a == nullptr || b == nullptr)
        return;
    a->fixedX = b->fixedX;
    a->fixedY = b->fixedY;
    applyEntryTransform(nameA);
}

// ---- Placement --------------------------------------------------------------------------------

LayoutEntry* LayoutManager::referenceEntry(const LayoutEntry& entry) const
{
    // Looked up by name at most once per generation; the link is kept in the entry, also when it
    // is null.
    if (entry.linkGeneration == generation_)
        return entry.referenceLink;
    const DisplayObject* reference = entry.reference.get();
    LayoutEntry* found = nullptr;
    if (reference != nullptr && reference != container.get())
        found = getEntry(reference->getName());
    // An entry that refers to itself gets no link, so it cannot form a chain of one.
    entry.referenceLink = found != &entry ? found : nullptr;
    entry.linkGeneration = generation_;
    return entry.referenceLink;
}

// Outdates the links, the casts kept by classify and the entry list in one step, and ends a
// relayout pass that is under way.
void LayoutManager::forgetLinks()
{
    ++generation_;
}

// In order of name, as the map has them. The list is refilled in place, so a caller must stop
// using the reference once the generation changes.
const std::vector<LayoutEntry*>& LayoutManager::orderedEntries() const
{
    if (orderedGeneration_ != generation_) {
        ordered_.clear();
        for (const auto& [name, entry] : layoutEntries_)
            ordered_.push_back(entry.get());
        orderedGeneration_ = generation_;
    }
    return ordered_;
}

// Scale comes before position, because the anchored position depends on the component's scaled
// size. `againstContainer` is for the entry at which a loop of references is cut.
void LayoutManager::placeEntry(LayoutEntry& entry, bool allowTween, bool againstContainer)
{
    DisplayObject* component = entry.component.get();
    if (component == nullptr)
        return;
    if (entry.layoutScaled) {
        const float scale = effectiveLayoutScale();
        component->setScale(entry.initialScaleX * scale, entry.initialScaleY * scale, component->scaleZ);
    }
    if (entry.anchor == LayoutAnchor::fillScreen) {
        const DisplayObject* reference = resolveReference(entry);
        float rw = reference != nullptr ? reference->width : 0.0f;
        float rh = reference != nullptr ? reference->height : 0.0f;
        // For a screen layer the screen's size in points replaces the layer's own width and
        // height. A component 200 wide on a screen of 800 gets an x scale of 4.
        if (isScreenObject(reference)) {
            rw = corvane::uiBounds().getScreenWidthInPoints();
            rh = corvane::uiBounds().getScreenHeightInPoints();
        }
        // A component without a size keeps its scale on that axis.
        const float sx = component->width > 0.0f ? rw / component->width : component->scaleX;
        const float sy = component->height > 0.0f ? rh / component->height : component->scaleY;
        component->setScale(sx, sy, component->scaleZ);
    }
    std::array<float, 2> position = getEntryPosition(entry);
    // A complete fixed position still wins here, as it depends on no reference.
    if (againstContainer
        && (entry.fixedX == LayoutEntry::noFixedPosition || entry.fixedY == LayoutEntry::noFixedPosition))
        position = anchoredPositionAgainst(entry, container.get());
    if (allowTween && entry.moveDuration > 0.0f) {
        AnimatorObject& animator = defaultAnimator();
        AnimatorObject::animateX(animator, component, relayoutMoveEasing, &component->x,
            AnimatorObject::START_CANCEL_NOW, entry.moveDuration, position[0], 0.0f);
        AnimatorObject::animateY(animator, component, relayoutMoveEasing, &component->y,
            AnimatorObject::START_CANCEL_NOW, entry.moveDuration, position[1], 0.0f);
    } else {
        component->setPosition(position[0], position[1], 0.0f);
    }
}

float LayoutManager::effectiveLayoutScale() const
{
    // Zero, negative, infinite and NaN scales are refused, since relayout divides by the result.
    // The message is logged once.
    if (std::isfinite(layoutScale) && layoutScale > 0.0f)
        return layoutScale;
    if (!scaleLogged_)
        KM_LOG_ERROR("LayoutManager::relayout - layout scale %f refused, 1 is used", static_cast<double>(layoutScale));
    scaleLogged_ = true;
    return 1.0f;
}

void LayoutManager::relayout()
{
    DisplayObject* within = container.get();
    if (within == nullptr)
        return;
    if (DisplayObject* rootObject = root_.get(); rootObject != nullptr) {
        // The root is made smaller by the factor it is scaled up with, so it still covers the
        // container: 800 wide at scale 2 gives a root 400 wide.
        const float scale = effectiveLayoutScale();
        rootObject->setWidth(within->width / scale);
        rootObject->setHeight(within->height / scale);
        rootObject->setScale(scale, scale, scale);
    }
    // Each entry is placed once per pass, after the chain of its references (outermost
    // first); a chain stops at an entry placed earlier in the pass or at the first one met
    // again, and the looping one is placed against the container.
    const std::uint32_t pass = ++pass_;
    // Entries that come or go during the pass end it (their own addition lays out again).
    const std::uint32_t generation = generation_;
    const std::vector<LayoutEntry*>& entries = orderedEntries();
    // The generation is tested before `entries[k]` is read, because a change may have refilled the
    // list and destroyed entries.
    for (std::size_t k = 0; k < entries.size() && generation_ == generation; ++k) {
        LayoutEntry* entry = entries[k];
        if (entry->placedPass == pass)
            continue;
        chain_.clear();
        bool looped = false;
        // If A refers to B and B to C, the chain is A, B, C, and the loop below places it from the
        // back: C, B, A.
        for (LayoutEntry* link = entry; link != nullptr && link->placedPass != pass; link = referenceEntry(*link)) {
            // With A and B referring to each other, the chain is A, B when A turns up again. B is
            // then placed against the container and A against B. A chain that reaches the length
            // limit is cut in the same way.
            if (link->chainPass == pass || chain_.size() >= maxReferenceChain) {
                looped = true;
                break;
            }
            link->chainPass = pass;
            chain_.push_back(link);
        }
        for (std::size_t i = chain_.size(); i-- > 0 && generation_ == generation;) {
            chain_[i]->placedPass = pass;
            placeEntry(*chain_[i], true, looped && i + 1 == chain_.size());
        }
    }
}

// Moves this one entry without a tween. Entries anchored to it follow at the next relayout.
void LayoutManager::applyEntryTransform(const std::string& name)
{
    if (LayoutEntry* entry = getEntry(name); entry != nullptr)
        placeEntry(*entry, false);
}

void LayoutManager::requestRelayout(Event* event)
{
    (void)event;
    relayout();
}

void LayoutManager::recordEntryState(LayoutEntry& entry) const
{
    const DisplayObject* component = entry.component.get();
    if (component == nullptr)
        return;
    // isEntryOwnChanged repeats this calculation and compares without a tolerance. If the two
    // differed, entries would count as changed on each sync.
    entry.recordedX = component->x - (entry.applyPivot ? component->pivot.x : 0.0f);
    entry.recordedY = component->y - (entry.applyPivot ? component->pivot.y : 0.0f);
    entry.recordedWidth = component->width;
    entry.recordedHeight = component->height;
    entry.recordedOffsetX = entry.offsetX;
    entry.recordedOffsetY = entry.offsetY;
    entry.recordedScaleX = component->scaleX;
    entry.recordedScaleY = component->scaleY;
}

bool LayoutManager::isEntryOwnChanged(const LayoutEntry& entry) const
{
    const DisplayObject* component = entry.component.get();
    if (component == nullptr)
        return false;
    const float ex = component->x - (entry.applyPivot ? component->pivot.x : 0.0f);
    const float ey = component->y - (entry.applyPivot ? component->pivot.y : 0.0f);
    if (ex != entry.recordedX || ey != entry.recordedY || component->width != entry.recordedWidth
        || component->height != entry.recordedHeight || entry.offsetX != entry.recordedOffsetX
        || entry.offsetY != entry.recordedOffsetY)
        return true;
    return entry.useScale && (component->scaleX != entry.recordedScaleX || component->scaleY != entry.recordedScaleY);
}

bool LayoutManager::isEntryChanged(const LayoutEntry& entry) const
{
    // A changed reference counts as a change; the chain ends at the first entry met again
    // (a chain cannot be longer than the entries without looping).
    std::size_t steps = 0;
    // The test against `entry` stops a loop that comes back to it. The step count stops one
    // further along, such as A to B to C and back to B.
    for (const LayoutEntry* reference = referenceEntry(entry);
         reference != nullptr && reference != &entry && steps < layoutEntries_.size();
         reference = referenceEntry(*reference), ++steps) {
        if (isEntryOwnChanged(*reference))
            return true;
    }
    return isEntryOwnChanged(entry);
}

void LayoutManager::syncPositions(Event* event)
{
    (void)event;
    if (editState_ == editStateEditor)
        followEditGhosts();
    // While edits are under way nothing is compared or laid out, so the layout does not pull back
    // a component being moved.
    if (editState_ != editStateNormal)
        return;
    // Every reference with an entry is itself an entry of the walk, so "some entry or one of
    // its references changed" is "some entry changed": one comparison per entry.
    bool changed = false;
    for (LayoutEntry* entry : orderedEntries()) {
        // Once a change is found the comparisons stop, but the recording goes on, as each entry
        // needs a fresh state.
        if (!changed && isEntryOwnChanged(*entry))
            changed = true;
        recordEntryState(*entry);
    }
    // The state was recorded before this relayout, so whatever it moves counts as a change on the
    // next call. Layout repeats until a pass moves nothing.
    if (changed)
        relayout();
}

void LayoutManager::dispatchLayoutEvent(Event* event)
{
    if (event != nullptr)
        dispatchEvent(event);
}

// Null for a type that no registered toggle has.
ToggleManager* LayoutManager::getToggleGroup(const std::string& type) const
{
    const auto it = toggleGroups_.find(type);
    return it != toggleGroups_.end() ? it->second.get() : nullptr;
}

// ---- Showing and hiding -----------------------------------------------------------------------

void LayoutManager::showComponent(DisplayObject* component, float alphaValue)
{
    if (component == nullptr)
        return;
    component->setVisible(true);
    // A negative value leaves the alpha as it is; hideComponent keeps to the same rule.
    if (alphaValue >= 0.0f)
        component->setAlpha(alphaValue);
}

void LayoutManager::hideComponent(DisplayObject* component, float alphaValue)
{
    if (component == nullptr)
        return;
    component->setVisible(false);
    if (alphaValue >= 0.0f)
        component->setAlpha(alphaValue);
}

void LayoutManager::showAllComponents(float alphaValue)
{
    for (auto& [name, entry] : layoutEntries_)
        showComponent(entry->component.get(), alphaValue);
}

void LayoutManager::hideAllComponents(float alphaValue)
{
    for (auto& [name, entry] : layoutEntries_)
        hideComponent(entry->component.get(), alphaValue);
}

// Makes all entries, and those added later, follow the layout scale. It does not lay out itself,
// so the change shows at the next relayout.
void LayoutManager::markAllDirty()
{
    scaleNewEntries = true;
    for (auto& [name, entry] : layoutEntries_)
        entry->layoutScaled = true;
}

namespace {

// A running alpha tween that already reaches the target (at or beyond it, in the direction
// `upward`) within the duration.
bool alphaTweenReaches(DisplayObject* component, float target, bool upward, float duration)
{
    const Animation* running = defaultAnimator().findFieldAnimation(component, &component->alpha, false);
    if (running == nullptr)
        return false;
    // A fade to 1 with 0.2 left satisfies a request for 1 within 0.3, but not one within 0.1.
    const bool reaches = upward ? running->endValue >= target : running->endValue <= target;
    const float left = running->getTimeRemaining();
    return reaches && left <= duration;
}

void fadeTo(DisplayObject* component, float target, float duration)
{
    AnimatorObject& animator = defaultAnimator();
    if (duration > 0.0f) {
        // Asking again for the same fade would otherwise restart it on each call and put off its
        // end.
        if (!alphaTweenReaches(component, target, target > 0.0f, duration))
            AnimatorObject::animateAlpha(animator, component, LayoutManager::linearEasing, &component->alpha,
                AnimatorObject::START_CANCEL_NOW, duration, target, 0.0f);
        return;
    }
    // A tween still running would write over the alpha set on the next line, so it is stopped
    // first.
    animator.stopAnimation(component, &component->alpha, true);
    component->setAlpha(target);
}

} // namespace

// A component with transitions plays those, and `duration` is not used. Any other fades to alpha
// 1, or takes it at once when the duration is not positive.
void LayoutManager::playShowAnimation(DisplayObject* component, float duration)
{
    if (component == nullptr)
        return;
    if (component->hasTransitions(true)) {
        if (!component->isShown()) {
            component->finishTransitions();
            component->setVisible(true);
        }
        // Read before the transition starts, because moveComponentTo needs the position it set out
        // from.
        const float x = component->x;
        const float y = component->y;
        if (component->playShowTransition(0.0f) > 0.0f)
            moveComponentTo(component, x, y);
        return;
    }
    if (component->alpha < 1.0f)
        component->setVisible(true);
    fadeTo(component, 1.0f, duration);
}

// The counterpart of playShowAnimation: transitions if there are any, otherwise a fade to alpha 0.
// Pending transitions are finished first only while the component still counts as shown.
void LayoutManager::playHideAnimation(DisplayObject* component, float duration)
{
    if (component == nullptr)
        return;
    if (component->hasTransitions(true)) {
        if (component->isShown())
            component->finishTransitions();
        const float x = component->x;
        const float y = component->y;
        if (component->playHideTransition(0.0f) > 0.0f)
            moveComponentTo(component, x, y);
        return;
    }
    if (component->alpha > 0.0f)
        component->setVisible(false);
    fadeTo(component, 0.0f, duration);
}

void LayoutManager::playShowAnimationByName(const std::string& name, float duration)
{
    playShowAnimation(getComponent(name), duration);
}

void LayoutManager::playHideAnimationByName(const std::string& name, float duration)
{
    playHideAnimation(getComponent(name), duration);
}

void LayoutManager::playAllShowAnimations(float duration)
{
    for (auto& [name, entry] : layoutEntries_)
        playShowAnimation(entry->component.get(), duration);
}

void LayoutManager::playAllHideAnimations(float duration)
{
    for (auto& [name, entry] : layoutEntries_)
        playHideAnimation(entry->component.get(), duration);
}

// Carries the distance of a tween on the component over to its entry's offsets, so that later
// layouts agree with where it ends. From x 100 with a tween to 140, offsetX grows by 40. An axis
// without such a tween has its target equal to the start and adds nothing.
void LayoutManager::moveComponentTo(DisplayObject* component, float x, float y)
{
    if (component == nullptr)
        return;
    const AnimatorObject& animator = defaultAnimator();
    const Animation* tweenX = animator.findFieldAnimation(component, &component->x, false);
    const Animation* tweenY = animator.findFieldAnimation(component, &component->y, false);
    const float targetX = tweenX != nullptr ? tweenX->endValue : x;
    const float targetY = tweenY != nullptr ? tweenY->endValue : y;
    if (targetX != x || targetY != y)
        animateOffset(component->getName(), -1, 0.0f, targetX - x, targetY - y, 0.0f);
}

// Changes the entry's offsets by dx and dy and leaves the component alone. syncPositions notices
// the new offsets and its relayout moves the component.
void LayoutManager::animateOffset(const std::string& name, int easing, float duration, float dx, float dy, float delay)
{
    LayoutEntry* entry = getEntry(name);
    if (entry == nullptr)
        return;
    if (easing < 0)
        easing = defaultOffsetEasing;
    AnimatorObject& animator = defaultAnimator();
    // Finishing writes the end values: a second offset animation starts where the first ends.
    for (float* field : { &entry->offsetX, &entry->offsetY }) {
        // If a move from 0 to 100 is running and 50 more is asked for, the field jumps to 100 and
        // the new tween ends at 150, wherever the first one stood.
        if (Animation* running = animator.findFieldAnimation(this, field, true); running != nullptr) {
            *field = running->endValue;
            animator.stopAnimation(this, field, true);
        }
    }
    // An axis with no change gets no new tween, though one that was running on it has been
    // finished above.
    if (dx != 0.0f)
        AnimatorObject::animateFloat(animator, this, easing, &entry->offsetX, AnimatorObject::START_CANCEL_NOW,
            duration, entry->offsetX + dx, delay);
    if (dy != 0.0f)
        AnimatorObject::animateFloat(animator, this, easing, &entry->offsetY, AnimatorObject::START_CANCEL_NOW,
            duration, entry->offsetY + dy, delay);
}
