/*
 * Keeps a tree of display objects and the state that flows down it: alpha, scale, layer, render
 * flags, clipping, culling and stencil masks. Two linked lists run beside the child lists, parents
 * before children: the thread holds the whole subtree, the draw chain the objects that pass
 * canBeDrawn. Tree edits splice segments of both lists, then onAttached refreshes what the subtree
 * inherits. Alpha and size changes queue the object in shared lists for later recomputation. In a
 * frame, prepareRender updates the world matrix, culls, and passes the main render item to its
 * queue.
 */
#include "engine/display/DisplayObject.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/Log.h"
#include "engine/core/Matrix4.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvUniformBuffer.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/PipelineState.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::array<float, 16> identityWorld { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

// Lists of raw pointers shared by the whole program. They own nothing, so the destructor has to
// take an object out of each list.
struct DisplayTables {
    DisplayObject::LiveList live;
    DisplayObject::BillboardList billboards;
    DisplayObject::DimensionsList dimensions;
    std::int32_t renderOnTopCount = 0;
};

// Built on the first call, so objects created during static initialisation already find their
// lists.
DisplayTables& tables()
{
    static DisplayTables instance;
    return instance;
}

} // namespace

// The function pointers may stay null: without frameCounter the frame is 0, without deleteLater an
// object's own destroyLater is used, and without pointRectToPixels the conversion falls back to
// stageRectToPixels.
DisplayHooks& displayHooks()
{
    static DisplayHooks hooks;
    return hooks;
}

namespace {

// Marks or queues what depends on a tweened field, as the setters do for alpha and size. Targets
// that are not display objects are ignored.
void raiseTweenInvalidation(Object* target, SceneTweenField field)
{
    auto* object = dynamic_cast<DisplayObject*>(target);
    if (object == nullptr)
        return;
    switch (field) {
    case SceneTweenField::alpha:
        Object3D::cumulativeInvalidatedList().append(object);
        break;
    case SceneTweenField::positionX:
    case SceneTweenField::positionY:
    case SceneTweenField::positionZ:
        object->flags |= ObjectFlag::localTransform;
        break;
    // Scale feeds two results: the local matrix, and combinedScale, which updateCombinedAlpha
    // derives and canBeDrawn tests. Hence both the flag and the queue.
    case SceneTweenField::scaleX:
    case SceneTweenField::scaleY:
    case SceneTweenField::scaleZ:
        object->flags |= ObjectFlag::localTransform;
        Object3D::cumulativeInvalidatedList().append(object);
        break;
    case SceneTweenField::rotationX:
    case SceneTweenField::rotationY:
    case SceneTweenField::rotationZ: {
        // For rotationY the axis is 1 and the bit is rotationXDirty << 1. The enumerators and the
        // dirty bits must therefore stay adjacent and in x, y, z order.
        const int axis = static_cast<int>(field) - static_cast<int>(SceneTweenField::rotationX);
        object->flags
            |= ObjectFlag::localTransform | ObjectFlag::rotationMatrixDirty | (ObjectFlag::rotationXDirty << axis);
        Object3D::rotationInvalidatedObjects().append(object);
        break;
    }
    case SceneTweenField::registrationX:
    case SceneTweenField::registrationY:
    case SceneTweenField::registrationZ:
        // The field already holds the tweened value; passing it back through setPivot runs
        // whatever the setter does beyond storing it.
        object->setPivot(object->pivot.x, object->pivot.y, object->pivot.z);
        object->flags |= ObjectFlag::localTransform;
        break;
    case SceneTweenField::width:
    case SceneTweenField::height:
        DisplayObject::dimensionsInvalidatedList().append(object);
        break;
    }
}

} // namespace

void installDisplayTweenHooks()
{
    setSceneTweenHook(&raiseTweenInvalidation);
    // A target with a parent goes through destroyChild, so it leaves the tree at once and is
    // deleted later. Other targets just get destroyLater.
    AnimatorObject::setRemoveTargetHandler([](Object* target) {
        auto* object = dynamic_cast<DisplayObject*>(target);
        if (object != nullptr && object->getParent() != nullptr)
            object->getParent()->destroyChild(object);
        else if (target != nullptr)
            target->destroyLater();
    });
}

std::int32_t currentDisplayFrame()
{
    return displayHooks().frameCounter != nullptr ? displayHooks().frameCounter() : 0;
}

DisplayObject::LiveList& DisplayObject::liveDisplayObjects()
{
    return tables().live;
}

DisplayObject::BillboardList& DisplayObject::billboardObjects()
{
    return tables().billboards;
}

DisplayObject::DimensionsList& DisplayObject::dimensionsInvalidatedList()
{
    return tables().dimensions;
}

std::int32_t& DisplayObject::renderOnTopCount()
{
    return tables().renderOnTopCount;
}

void DisplayObject::resetDisplayTablesForTests()
{
    tables().live.clear();
    touchCaptureActive() = false;
    tables().billboards.clear();
    tables().dimensions.clear();
    tables().renderOnTopCount = 0;
    Object3D::resetInvalidationListsForTests();
    resetMasksForTests();
}

DisplayObject::DisplayObject()
{
    className = "DisplayObject";
    liveDisplayObjects().append(this);
    flags |= ObjectFlag::childrenRelativeToPivot;
}

DisplayObject::~DisplayObject()
{
    // An object deleted while still a child leaves its parent first, so that the parent's
    // list, thread and chain never hold a dead object.
    if (parent != nullptr)
        parent->removeChild(this);
    // From here on nothing may find the dying object: these lists hold raw pointers and are walked
    // independently of the tree.
    rotationInvalidatedObjects().remove(this);
    cumulativeInvalidatedList().remove(this);
    dimensionsInvalidatedList().remove(this);
    liveDisplayObjects().remove(this);
    billboardObjects().remove(this);
    if (renderOnTop)
        --renderOnTopCount();
    customMatrix.reset();
    // Without ownership the children survive as separate roots. Either way they are detached
    // first, so their parent pointers do not outlive this object.
    if (ownsChildren)
        destroyAllChildren();
    else
        removeAllChildren();
    children.reset();
    mainRenderItem_ = nullptr;
    renderItems_.clear();
    releaseWorldBuffer();
    // The mask is remembered first because leaveMaskList clears maskedBy. If this was the last
    // object under it, the mask gives up its role and its id becomes free.
    if (maskedBy != nullptr) {
        DisplayObject* mask = maskedBy;
        leaveMaskList();
        if (mask->maskedCount == 0)
            mask->setIsMask(false, true, false);
    }
    if (maskId != 0) {
        // The next pointer is read before the link is cleared. No masked object may keep a pointer
        // to this mask, and the id must stop resolving to it.
        for (DisplayObject* masked = maskedHead; masked != nullptr;) {
            DisplayObject* next = masked->nextMasked;
            masked->maskedBy = nullptr;
            masked->nextMasked = nullptr;
            masked = next;
        }
        setMaskById(maskId, nullptr);
        maskId = 0;
    }
}

void DisplayObject::destroy(bool deferred)
{
    // Leaving the parent first keeps an object that is waiting for deletion out of walks and
    // drawing. One already marked destroyed skips this step.
    if (parent != nullptr && !isDestroyed())
        parent->removeChild(this);
    EventDispatcher::destroy(deferred);
}

// ---- Children ----------------------------------------------------------------------------

bool DisplayObject::isAncestorOf(const DisplayObject* object) const
{
    // The walk starts at the object itself, so an object counts as its own ancestor; addChildAt
    // relies on that to refuse adding an object to itself. Null gives false.
    for (const DisplayObject* walk = object; walk != nullptr; walk = walk->parent) {
        if (walk == this)
            return true;
    }
    return false;
}

DisplayObject* DisplayObject::addChild(DisplayObject* child)
{
    return addChildAt(child, -1);
}

// A negative index, or one past the end, appends. A child already here is moved for an index of 0
// or more and otherwise left in place. The child is returned even when it was refused, so the
// result does not prove success.
DisplayObject* DisplayObject::addChildAt(DisplayObject* child, int index)
{
    if (child == nullptr || child->isDestroyed())
        return child;
    if (child->parent == this) {
        if (index >= 0)
            setChildIndex(child, index);
        return child;
    }
    if (child->isAncestorOf(this)) {
        KM_LOG_ERROR("refused: an object cannot be added to itself or to one of its descendants");
        return child;
    }
    if (child->parent != nullptr)
        child->parent->removeChild(child);
    ChildList::List& list = children.getForWrite();
    child->setParent(this);
    // The child belongs in the thread right after the whole subtree of its left neighbour. With
    // children A (holding A1) and B, inserting X at 1 takes A's last descendant, A1, and gives A,
    // A1, X, B. At index 0 the parent itself comes before it.
    DisplayObject* predecessor = lastDescendant;
    if (index < 0 || index >= static_cast<int>(list.size())) {
        list.push_back(child);
    } else {
        predecessor = index == 0 ? this : list[static_cast<std::size_t>(index - 1)]->lastDescendant;
        list.insert(list.begin() + index, child);
    }
    // The order matters: insertIntoDrawChain searches along the thread and looks at the child
    // list, so both must already contain the child. onAttached then reads the finished position.
    linkSubtree(child, predecessor);
    child->insertIntoDrawChain();
    child->onAttached();
    return child;
}

// Splices the segment from child to its lastDescendant in after the predecessor. The links inside
// the segment are not touched, so the cost does not depend on the subtree's size.
void DisplayObject::linkSubtree(DisplayObject* child, DisplayObject* predecessor)
{
    DisplayObject* segmentEnd = child->lastDescendant;
    DisplayObject* after = predecessor->threadNext;
    predecessor->threadNext = child;
    child->threadPrevious = predecessor;
    segmentEnd->threadNext = after;
    if (after != nullptr)
        after->threadPrevious = segmentEnd;
    // The predecessor was the end of this subtree, so the end moves. Ancestors that shared the old
    // end move too, and the first one ending elsewhere stops the climb.
    if (predecessor == lastDescendant) {
        for (DisplayObject* ancestor = this; ancestor != nullptr && ancestor->lastDescendant == predecessor;
             ancestor = ancestor->parent)
            ancestor->lastDescendant = segmentEnd;
    }
    flags |= ObjectFlag::hasChildren;
}

// The reverse of linkSubtree: the segment is cut out whole and stays threaded inside. Ancestors
// that ended at its last object now end at the object before it. With children A and B (holding
// B1), removing B moves the end from B1 to A's last descendant.
void DisplayObject::unlinkSubtree(DisplayObject* child)
{
    DisplayObject* predecessor = child->threadPrevious;
    DisplayObject* segmentEnd = child->lastDescendant;
    DisplayObject* after = segmentEnd->threadNext;
    if (predecessor != nullptr)
        predecessor->threadNext = after;
    if (after != nullptr)
        after->threadPrevious = predecessor;
    child->threadPrevious = nullptr;
    segmentEnd->threadNext = nullptr;
    for (DisplayObject* ancestor = this; ancestor != nullptr && ancestor->lastDescendant == segmentEnd;
         ancestor = ancestor->parent)
        ancestor->lastDescendant = predecessor;
    // An object whose subtree ends at itself has no children left.
    if (lastDescendant == this)
        flags &= ~ObjectFlag::hasChildren;
}

void DisplayObject::eraseChild(DisplayObject* child)
{
    ChildList::List& list = children.getForWrite();
    list.erase(std::remove(list.begin(), list.end(), child), list.end());
}

void DisplayObject::removeFromParent()
{
    if (parent != nullptr)
        parent->removeChild(this);
}

DisplayObject* DisplayObject::removeChild(DisplayObject* child)
{
    if (child == nullptr || child->parent != this)
        return child;
    // If a running walk shares the list, the copy is made here, before a link has changed, so a
    // failed allocation leaves the tree intact.
    children.getForWrite();
    // The draw chain goes first because it climbs through the child's parent pointer, which
    // setParent clears below. onAttached then recomputes the inherited values for a root.
    child->removeFromDrawChain();
    unlinkSubtree(child);
    eraseChild(child);
    child->setParent(nullptr);
    child->onAttached();
    return child;
}

DisplayObject* DisplayObject::removeChildAt(int index)
{
    DisplayObject* child = getChildAt(index);
    return child != nullptr ? removeChild(child) : nullptr;
}

// The child leaves the tree immediately but is only deleted later, so a handler running on it can
// still finish. An object that is not a direct child is ignored.
void DisplayObject::destroyChild(DisplayObject* child)
{
    if (child == nullptr || child->parent != this)
        return;
    removeChild(child);
    if (displayHooks().deleteLater != nullptr)
        displayHooks().deleteLater(child);
    else
        child->destroyLater();
}

void DisplayObject::destroyChildByName(const std::string& name, bool all)
{
    // destroyChild takes the match out of the child list, which lets this loop reach an end. The
    // cleared tag keeps the name from matching the object while it waits for deletion.
    while (DisplayObject* child = getChildByName(name)) {
        child->tag.clear();
        destroyChild(child);
        if (!all)
            break;
    }
}

// Releases the children in one step: both lists are cut once behind the whole subtree, then every
// child is closed off as a root with its own subtree still linked. Ancestors that ended inside the
// subtree now end at this object.
void DisplayObject::detachAllChildren(bool destroyThem)
{
    // Cut the own chain segment and thread back to the object itself.
    if (lastInChain != this) {
        DisplayObject* oldLast = lastInChain;
        DisplayObject* after = oldLast->chainNext;
        chainNext = after;
        if (after != nullptr)
            after->chainPrevious = this;
        for (DisplayObject* ancestor = this; ancestor != nullptr && ancestor->lastInChain == oldLast;
             ancestor = ancestor->parent)
            ancestor->lastInChain = this;
    }
    if (lastDescendant != this) {
        DisplayObject* oldLast = lastDescendant;
        DisplayObject* after = oldLast->threadNext;
        threadNext = after;
        if (after != nullptr)
            after->threadPrevious = this;
        for (DisplayObject* ancestor = this; ancestor != nullptr && ancestor->lastDescendant == oldLast;
             ancestor = ancestor->parent)
            ancestor->lastDescendant = this;
        flags &= ~ObjectFlag::hasChildren;
    }
    // A copy, because setParent and onAttached run with the member list already empty and may lead
    // to changes in it.
    const ChildList::List released = children.get();
    children.getForWrite().clear();
    for (DisplayObject* child : released) {
        child->chainPrevious = nullptr;
        child->lastInChain->chainNext = nullptr;
        child->threadPrevious = nullptr;
        child->lastDescendant->threadNext = nullptr;
        child->setParent(nullptr);
        child->onAttached();
        if (destroyThem) {
            if (displayHooks().deleteLater != nullptr)
                displayHooks().deleteLater(child);
            else
                child->destroyLater();
        }
    }
}

void DisplayObject::removeAllChildren()
{
    detachAllChildren(false);
}

void DisplayObject::destroyAllChildren()
{
    detachAllChildren(true);
}

// Keys are positions, and the list under a key fills consecutive places. Key 2 with A, B and key 5
// with C put A at 2, B at 3 and C at 4 + (5 - 2 - 1) = 6. setChildIndex clamps positions past the
// end and ignores objects that are not children.
void DisplayObject::reorderChildren(const std::map<int, std::vector<DisplayObject*>>& order)
{
    if (getNumChildren() < 2 || order.empty())
        return;
    int running = std::max(order.begin()->first, 0);
    int previousKey = order.begin()->first;
    bool first = true;
    for (const auto& [key, list] : order) {
        if (!first)
            running += key - previousKey - 1;
        first = false;
        previousKey = key;
        for (DisplayObject* child : list) {
            setChildIndex(child, running);
            ++running;
        }
    }
}

DisplayObject* DisplayObject::getChildAt(int index) const
{
    const ChildList::List& list = children.get();
    const int count = static_cast<int>(list.size());
    if (index >= 0)
        return index < count ? list[static_cast<std::size_t>(index)] : nullptr;
    // Backwards from the first child through the end of the list: -1 is the end itself.
    const int fromEnd = -index - 1;
    // With three children, -2 is the last (index 2) and -4 the first (index 0); -1 and -5 give
    // null.
    if (fromEnd == 0 || fromEnd > count)
        return nullptr;
    return list[static_cast<std::size_t>(count - fromEnd)];
}

// Looks at direct children only, in list order, so among equal tags the bottommost wins.
DisplayObject* DisplayObject::getChildByName(const std::string& name) const
{
    for (DisplayObject* child : children.get()) {
        if (child->tag == name)
            return child;
    }
    return nullptr;
}

DisplayObject* DisplayObject::getTopmostChild() const
{
    return children.get().empty() ? nullptr : children.get().back();
}

DisplayObject* DisplayObject::getLastChild() const
{
    return getTopmostChild();
}

DisplayObject* DisplayObject::getBottommostChild() const
{
    return children.get().empty() ? nullptr : children.get().front();
}

DisplayObject* DisplayObject::getFirstChild() const
{
    return getBottommostChild();
}

int DisplayObject::getChildIndex(const DisplayObject* child) const
{
    const ChildList::List& list = children.get();
    const auto found = std::find(list.begin(), list.end(), child);
    return found == list.end() ? -1 : static_cast<int>(found - list.begin());
}

// The index is the position after the move and is clamped to the list. The parent stays the same,
// so nothing inherited changes and onAttached is not needed.
void DisplayObject::setChildIndex(DisplayObject* child, int index)
{
    const int count = getNumChildren();
    if (count < 2 || child == nullptr || child->parent != this)
        return;
    const int target = std::clamp(index, 0, count - 1);
    if (getChildIndex(child) == target)
        return;
    // insertIntoDrawChain refuses an object that is still linked, so the child has to leave the
    // chain first.
    child->removeFromDrawChain();
    unlinkSubtree(child);
    eraseChild(child);
    ChildList::List& list = children.getForWrite();
    // The list no longer holds the child here, which makes target - 1 its new left neighbour.
    // Moving A to 2 in A, B, C leaves B, C, so C's last descendant comes before A and the result
    // is B, C, A.
    DisplayObject* predecessor = target == 0 ? this : list[static_cast<std::size_t>(target - 1)]->lastDescendant;
    list.insert(list.begin() + target, child);
    linkSubtree(child, predecessor);
    child->insertIntoDrawChain();
}

bool DisplayObject::containsChild(const DisplayObject* object) const
{
    return object != nullptr && object->parent == this;
}

int DisplayObject::getNumChildren() const
{
    return static_cast<int>(children.get().size());
}

bool DisplayObject::hasChildren() const
{
    return !children.get().empty();
}

void DisplayObject::setIndexFromTop(int n)
{
    if (parent == nullptr)
        return;
    const int count = parent->getNumChildren();
    parent->setChildIndex(this, count - std::min(n, count - 1));
}

void DisplayObject::setIndexInParent(int n)
{
    if (parent == nullptr)
        return;
    parent->setChildIndex(this, std::min(n, parent->getNumChildren() - 1));
}

void DisplayObject::setLayer(Layer* newLayer)
{
    // Set before the early return, because a move within one layer can still change the depth. It
    // reads the parent's depth, so parents must be handled before their children.
    treeDepth = parent != nullptr ? parent->treeDepth + 1 : 0;
    if (newLayer == layer)
        return;
    layer = newLayer;
    applyLayerShaderType();
    const std::uint32_t was3D = flags & ObjectFlag::inLayer3D;
    // With no layer the 3D bit keeps its last value, so a detached object does not trigger a fog
    // and shadow refresh.
    if (layer != nullptr && (layer->flags & ObjectFlag::inLayer3D) != 0)
        flags |= ObjectFlag::inLayer3D;
    else if (layer != nullptr)
        flags &= ~ObjectFlag::inLayer3D;
    if ((flags & ObjectFlag::inLayer3D) != was3D)
        refreshFogAndShadows();
    if (Camera* camera = layerCamera(); camera != nullptr && !customFogDistance)
        fogDistance = camera->getFarDistance();
}

void DisplayObject::applyLayerShaderType()
{
    // The layer's index selects its render queues for the items.
    const int shaderType = layer != nullptr ? layer->layerIndex() : 0;
    for (const std::unique_ptr<RenderItem>& item : renderItems_)
        item->state.setShaderType(shaderType);
}

// Runs after attaching and after detaching, and brings everything inherited up to date: cull
// marks, layer, render flags, scissor and the queue for combined values.
void DisplayObject::onAttached()
{
    bool hidden = false;
    // Climbs only while ancestors carry the marks that markSubtreeHidden leaves, a cullFrame of -1
    // and culled set. An ancestor without them cannot be inside a hidden subtree, so the search
    // may stop there.
    for (DisplayObject* ancestor = parent; ancestor != nullptr && ancestor->cullFrame == -1 && ancestor->culled;
         ancestor = ancestor->parent) {
        if ((ancestor->cullFlags & cullHiddenBit) != 0) {
            hidden = true;
            break;
        }
    }
    if (hidden)
        markSubtreeHidden();
    else
        applyCullMarks();
    Layer* newLayer = parent != nullptr ? parent->layer : nullptr;
    // An effective flag is the object's own flag or its parent's effective one. Each object reads
    // its parent's result, so the parent has to be processed first.
    forSubtree([newLayer](DisplayObject* object) {
        const DisplayObject* above = object->parent;
        object->effectiveRenderOnTop = (above != nullptr && above->effectiveRenderOnTop) || object->renderOnTop;
        object->effectiveRenderAtBottom
            = (above != nullptr && above->effectiveRenderAtBottom) || object->renderAtBottom;
        object->setLayer(newLayer);
        object->setRenderFlagsOnItems();
        object->updateScissor();
    });
    // Under a parent, alpha and scale must be combined anew, so the object is queued; a detached
    // one leaves the queue.
    if (parent == nullptr)
        cumulativeInvalidatedList().remove(this);
    else
        cumulativeInvalidatedList().append(this);
}

Camera* DisplayObject::layerCamera() const
{
    return layer != nullptr ? layer->getCamera() : nullptr;
}

// ---- Draw chain -------------------------------------------------------------------------

void DisplayObject::insertIntoDrawChain()
{
    // Objects that fail the membership rule, roots, and objects already linked are left alone. A
    // root's flag still records that it may be drawn, and addChildAt links it later.
    if ((flags & ObjectFlag::inDrawChain) == 0 || parent == nullptr || chainPrevious != nullptr)
        return;
    DisplayObject* predecessor = parent;
    // Appended last: every chain member of the parent's segment comes before this object.
    if (parent->getLastChild() == this && parent->lastInChain->chainNext != this)
        predecessor = parent->lastInChain;
    // Looks for the last chain member before this object in thread order. A member is entered, so
    // its descendants can become the predecessor. A non-member is skipped with its whole subtree,
    // because the members below it hang on a private chain that it heads.
    for (DisplayObject* walk = predecessor == parent ? parent->threadNext : nullptr; walk != nullptr && walk != this;) {
        if ((walk->flags & ObjectFlag::inDrawChain) != 0) {
            predecessor = walk;
            walk = walk->threadNext;
        } else {
            walk = walk->lastDescendant->threadNext;
        }
    }
    DisplayObject* oldNext = predecessor->chainNext;
    DisplayObject* parentOldLast = parent->lastInChain;
    predecessor->chainNext = this;
    chainPrevious = predecessor;
    // This object may already head a chain of its own descendants, so the old successor is
    // attached behind the end of that segment, not directly behind this object.
    lastInChain->chainNext = oldNext;
    if (oldNext != nullptr)
        oldNext->chainPrevious = lastInChain;
    // With nothing of the parent's subtree after it, the segment is the parent's new end, and
    // ancestors that shared the old end follow.
    if (oldNext == nullptr || !parent->isAncestorOf(oldNext)) {
        for (DisplayObject* ancestor = parent; ancestor != nullptr && ancestor->lastInChain == parentOldLast;
             ancestor = ancestor->parent) {
            ancestor->lastInChain = lastInChain;
            // An ancestor outside the chain keeps its own private chain, so the new end does not
            // concern anything above it. It is spliced in whole when that ancestor becomes a
            // member.
            if ((ancestor->flags & ObjectFlag::inDrawChain) == 0)
                break;
        }
    }
}

// Cuts the segment from this object to lastInChain and leaves its inner links alone. Descendants
// therefore vanish from drawing together with it and return with it when it is inserted again.
void DisplayObject::removeFromDrawChain()
{
    if (chainPrevious == nullptr)
        return;
    // Done while chainPrevious is still set, since that is the new end for ancestors that ended
    // with this segment.
    for (DisplayObject* ancestor = parent; ancestor != nullptr && ancestor->lastInChain == lastInChain;
         ancestor = ancestor->parent)
        ancestor->lastInChain = chainPrevious;
    DisplayObject* after = lastInChain->chainNext;
    chainPrevious->chainNext = after;
    if (after != nullptr)
        after->chainPrevious = chainPrevious;
    chainPrevious = nullptr;
    lastInChain->chainNext = nullptr;
}

// The drawable flag is deliberately not part of the rule: a container without geometry has to stay
// linked, because leaving the chain takes its whole subtree out.
bool DisplayObject::canBeDrawn() const
{
    return renderEnableCount >= 1 && combinedAlphaByte > 0 && std::fabs(combinedScale) >= minimumScale
        && !effectiveScissor_.isFullyClipped() && !(cullMode == 2 && (cullFlags & cullHiddenBit) != 0);
}

// Acts only when the rule and the flag disagree, so repeated calls cost little. The flag is set
// before inserting because insertIntoDrawChain tests it.
void DisplayObject::applyMembershipRule()
{
    const bool member = (flags & ObjectFlag::inDrawChain) != 0;
    if (canBeDrawn() && !member) {
        flags |= ObjectFlag::inDrawChain;
        insertIntoDrawChain();
    } else if (!canBeDrawn() && member) {
        removeFromDrawChain();
        flags &= ~ObjectFlag::inDrawChain;
    }
}

// ---- Visibility and drawing state ---------------------------------------------------------

void DisplayObject::setVisible(bool on, float delay)
{
    visible = on;
    const Functor toggle(this, &DisplayObject::toggleVisible);
    cancelDelayedCall(toggle, -1);
    if (delay > 0.0f)
        callLater(toggle, delay);
}

void DisplayObject::toggleVisible()
{
    setVisible(!visible, 0.0f);
}

void DisplayObject::setRenderEnabled(std::int32_t count)
{
    if (count == renderEnableCount)
        return;
    renderEnableCount = count;
    applyMembershipRule();
}

// The count may fall below zero, and hides and shows must balance. From 1, two decrements reach
// -1; the first increment gives 0 and changes nothing, the second passes from 0 to 1 and applies
// the rule.
void DisplayObject::incrementRenderEnabled()
{
    if (renderEnableCount++ == 0)
        applyMembershipRule();
}

void DisplayObject::decrementRenderEnabled()
{
    if (renderEnableCount-- == 1 && (flags & ObjectFlag::inDrawChain) != 0) {
        removeFromDrawChain();
        flags &= ~ObjectFlag::inDrawChain;
    }
}

void DisplayObject::setLayerTracked(bool on)
{
    layerTracked = on;
    for (DisplayObject* child : children.get())
        child->setLayerTracked(on);
}

void DisplayObject::setAlpha(float value)
{
    alpha = value;
    cumulativeInvalidatedList().append(this);
}

void DisplayObject::setChildrenRelativeToPivot(bool on)
{
    if (on)
        flags |= ObjectFlag::childrenRelativeToPivot;
    else
        flags &= ~ObjectFlag::childrenRelativeToPivot;
    pivotFactor = on ? 1.0f : 0.0f;
    pivotFactorComplement = on ? 0.0f : 1.0f;
}

void DisplayObject::setWidth(float value)
{
    width = value;
    dimensionsInvalidatedList().append(this);
}

void DisplayObject::setHeight(float value)
{
    height = value;
    dimensionsInvalidatedList().append(this);
}

// The third row of the rotation matrix points backwards, so it is negated. The matrix is refreshed
// first because rotation changes only mark it dirty.
Vector3 DisplayObject::getForwardVector()
{
    updateRotationMatrix();
    return { -rotationMatrix[6], -rotationMatrix[7], -rotationMatrix[8] };
}

void DisplayObject::setRenderFlagsOnItems()
{
    for (const std::unique_ptr<RenderItem>& item : renderItems_) {
        item->state.setRenderOnTop(effectiveRenderOnTop);
        item->state.setRenderAtBottom(effectiveRenderAtBottom);
    }
}

void DisplayObject::setRenderOnTop(bool on)
{
    if (on == renderOnTop)
        return;
    renderOnTop = on;
    // Changes only on a real switch, past the early return above, and the destructor takes back
    // the share of an object that dies with the flag set.
    renderOnTopCount() += on ? 1 : -1;
    // Switching on can simply mark the whole subtree. Switching off must recompute, because an
    // ancestor or a descendant may still have a flag of its own.
    if (!on) {
        updateRenderOnTop();
        return;
    }
    forSubtree([](DisplayObject* object) {
        object->effectiveRenderOnTop = true;
        object->setRenderFlagsOnItems();
    });
}

void DisplayObject::toggleRenderOnTop()
{
    setRenderOnTop(!renderOnTop);
}

void DisplayObject::setInheritedRenderFlag(bool on)
{
    if (on == renderAtBottom)
        return;
    renderAtBottom = on;
    if (!on) {
        updateRenderOnTop();
        return;
    }
    forSubtree([](DisplayObject* object) {
        object->effectiveRenderAtBottom = true;
        object->setRenderFlagsOnItems();
    });
}

void DisplayObject::updateRenderOnTop()
{
    forSubtree([](DisplayObject* object) {
        const DisplayObject* above = object->parent;
        object->effectiveRenderOnTop = (above != nullptr && above->effectiveRenderOnTop) || object->renderOnTop;
        object->effectiveRenderAtBottom
            = (above != nullptr && above->effectiveRenderAtBottom) || object->renderAtBottom;
        object->setRenderFlagsOnItems();
    });
}

void DisplayObject::markSubtreeHidden()
{
    forSubtree([](DisplayObject* object) {
        object->cullFrame = -1;
        object->culled = true;
    });
}

// Rebuilds the marks after a hidden state ends. Mode 0 gets frame 0 and is tested against the view
// by prepareRender; the other modes get -1 and a fixed result. Recursion stops at a descendant
// that is hidden itself, whose subtree is marked as a whole.
void DisplayObject::applyCullMarks()
{
    if (cullMode == 2 && (cullFlags & cullHiddenBit) != 0) {
        markSubtreeHidden();
        return;
    }
    if (cullMode == 0) {
        cullFrame = 0;
    } else {
        cullFrame = -1;
        culled = cullMode == 2;
    }
    for (DisplayObject* child : children.get())
        child->applyCullMarks();
}

void DisplayObject::setCullMode(int mode, int flag)
{
    const std::uint8_t newMode = static_cast<std::uint8_t>(mode);
    const std::uint8_t newFlag = static_cast<std::uint8_t>(flag & cullHiddenBit);
    if (newMode == cullMode && newFlag == (cullFlags & cullHiddenBit))
        return;
    // Read before the fields are overwritten. Entering or leaving the hidden state affects the
    // whole subtree, while other changes touch only this object's marks.
    const bool wasHidden = cullMode == 2 && (cullFlags & cullHiddenBit) != 0;
    cullMode = newMode;
    cullFlags = static_cast<std::uint8_t>((cullFlags & ~cullHiddenBit) | newFlag);
    applyMembershipRule();
    const bool hidden = cullMode == 2 && newFlag != 0;
    if (hidden && !wasHidden) {
        markSubtreeHidden();
    } else if (wasHidden && !hidden) {
        applyCullMarks();
    } else if (cullMode == 0) {
        cullFrame = 0;
    } else {
        cullFrame = -1;
        culled = cullMode == 2;
    }
}

void DisplayObject::setCullModeRecursive(int mode, int flag)
{
    setCullMode(mode, flag);
    for (DisplayObject* child : children.get())
        child->setCullModeRecursive(mode, flag);
}

void DisplayObject::setBillboard(bool on, bool verticalOnly)
{
    flags &= ~(ObjectFlag::billboard | ObjectFlag::billboardVertical);
    if (on) {
        flags |= ObjectFlag::billboard | (verticalOnly ? ObjectFlag::billboardVertical : 0u);
        billboardObjects().append(this);
    } else {
        billboardObjects().remove(this);
    }
    rotationInvalidatedObjects().append(this);
}

// Local angles are the camera's minus the sum of the ancestors', up to but not including the
// layer. With a camera yaw of 30 and ancestors adding up to 10, rotationY becomes 20. A vertical
// billboard leaves rotationX alone.
void DisplayObject::applyBillboardTurn()
{
    Camera* camera = layerCamera();
    if ((flags & ObjectFlag::billboard) == 0 || camera == nullptr)
        return;
    float sumX = 0.0f;
    float sumY = 0.0f;
    for (DisplayObject* above = parent; above != nullptr && above != static_cast<DisplayObject*>(layer);
         above = above->parent) {
        sumX += above->rotationX;
        sumY += above->rotationY;
    }
    rotationY = camera->getYaw() - sumY;
    if ((flags & ObjectFlag::billboardVertical) != 0) {
        flags |= ObjectFlag::rotationYDirty;
    } else {
        rotationX = camera->getPitch() - sumX;
        flags |= ObjectFlag::rotationXDirty | ObjectFlag::rotationYDirty;
    }
}

// ---- Combined values ---------------------------------------------------------------------

std::uint8_t DisplayObject::alphaByte(float value)
{
    const float scaled = value * 255.0f;
    int truncated = 0;
    // Clamped before the cast because converting an out-of-range float to int is undefined; a
    // value that is not finite counts as 0. An alpha of 0.5 gives 127.5 and truncates to 127
    // before the thresholds apply.
    if (std::isfinite(scaled))
        truncated = static_cast<int>(std::clamp(scaled, -1.0f, 256.0f));
    if (truncated >= opaqueAlphaByte)
        return 255;
    if (truncated < minimumAlphaByte)
        return 0;
    return static_cast<std::uint8_t>(truncated);
}

void DisplayObject::updateCombinedAlpha()
{
    const float parentScale = parent != nullptr ? parent->combinedScale : 1.0f;
    const float parentAlpha = parent != nullptr ? parent->combinedAlpha : 1.0f;
    const float ax = std::fabs(scaleX), ay = std::fabs(scaleY), az = std::fabs(scaleZ);
    const float smallest = std::min({ ax, ay, az });
    // The largest axis counts, so that a bounding radius scaled by it is not too small: scales 1,
    // 2, -3 under a parent scale of 0.5 give 1.5. One axis below the minimum flattens the object,
    // and the result is 0, which canBeDrawn rejects.
    combinedScale = smallest < minimumScale ? 0.0f : std::max({ ax, ay, az }) * parentScale;
    drawingScale = combinedScale;
    combinedAlpha = alpha * parentAlpha;
    combinedAlphaByte = alphaByte(combinedAlpha);
    applyMembershipRule();
}

void DisplayObject::updateCombinedAlphaAsRoot()
{
    DisplayObject* savedParent = parent;
    parent = nullptr;
    DisplayObject::updateCombinedAlpha();
    parent = savedParent;
}

// Recomputes the whole subtree along the thread, where a parent comes before its children, so each
// object multiplies values that are already fresh. The base update relinks only the draw chain, so
// the walk stays valid when objects gain or lose membership.
void DisplayObject::onCumulativeInvalidated()
{
    DisplayObject* end = lastDescendant->threadNext;
    DisplayObject* start = this;
    if (parent == nullptr) {
        updateCombinedAlphaAsRoot();
        start = threadNext;
    }
    for (DisplayObject* object = start; object != nullptr && object != end; object = object->threadNext)
        object->updateCombinedAlpha();
}

// ---- Masks ---------------------------------------------------------------------------------

DisplayObject* DisplayObject::getMaskById(int id)
{
    return dynamic_cast<DisplayObject*>(::getMaskById(id));
}

// Unlinks from a singly linked list through a pointer to the link, so the head needs no special
// case. The mask keeps its role even at a count of zero; ending it is left to the callers.
void DisplayObject::leaveMaskList()
{
    DisplayObject* mask = maskedBy;
    if (mask == nullptr)
        return;
    DisplayObject** link = &mask->maskedHead;
    while (*link != nullptr && *link != this)
        link = &(*link)->nextMasked;
    if (*link == this) {
        *link = nextMasked;
        --mask->maskedCount;
    }
    nextMasked = nullptr;
    maskedBy = nullptr;
}

// Leaves the old list first, so an object is in one mask's list at most. A null mask only detaches
// and writes id 0 into the render items.
void DisplayObject::attachToMask(DisplayObject* mask, bool mode, bool secondOption)
{
    leaveMaskList();
    if (mask != nullptr) {
        nextMasked = mask->maskedHead;
        mask->maskedHead = this;
        ++mask->maskedCount;
        maskedBy = mask;
        maskMode[0] = mode ? 1 : 0;
        maskMode[1] = secondOption ? 1 : 0;
    }
    const int id = mask != nullptr ? mask->maskId : 0;
    for (const std::unique_ptr<RenderItem>& item : renderItems_)
        item->state.setStencilMask(id, mode, secondOption);
}

void DisplayObject::setIsMask(bool on, bool hideItself, bool hideSubtree)
{
    if (!displayHooks().stencilSupported) {
        if (hideItself)
            decrementRenderEnabled();
        return;
    }
    if (on && maskId == 0) {
        clearMask();
        int freeId = 0;
        // Takes the lowest free id. With none free the function returns before storing the hide
        // options.
        for (int id = 1; id <= maxMaskId && freeId == 0; ++id) {
            if (::getMaskById(id) == nullptr)
                freeId = id;
        }
        if (freeId == 0)
            return;
        setMaskById(freeId, this);
        maskId = static_cast<std::uint8_t>(freeId);
        updateMaskRenderStates();
    } else if (!on && maskId != 0) {
        // Each pass takes the head off the list, so the loop ends. The masked objects are released
        // while the id still belongs to this mask.
        while (maskedHead != nullptr)
            maskedHead->attachToMask(nullptr, false, false);
        setMaskById(maskId, nullptr);
        maskId = 0;
    }
    maskHidesItself = hideItself;
    maskHidesSubtree = hideSubtree;
    applyMembershipRule();
}

// In both option values bit 0 and bit 0x100 are read. For the mask they mean hiding itself and
// hiding its subtree, so 0x101 hides both; for the masked object they become its two mask modes.
// The mask's options count only when it takes on the role here.
void DisplayObject::setMask(DisplayObject* mask, int maskOptions, int maskedOptions)
{
    if (maskLocked || (flags & ObjectFlag::extraPass) != 0)
        return;
    if (!displayHooks().stencilSupported) {
        if (mask != nullptr && (maskOptions & 1) != 0)
            mask->decrementRenderEnabled();
        return;
    }
    if (mask == nullptr) {
        clearMask();
        return;
    }
    if (mask->maskId == 0)
        mask->setIsMask(true, (maskOptions & 1) != 0, (maskOptions & 0x100) != 0);
    attachToMask(mask, (maskedOptions & 1) != 0, (maskedOptions & 0x100) != 0);
}

void DisplayObject::clearMask()
{
    // attachToMask clears maskedBy, so the mask is kept in a local to see whether this was its
    // last object.
    DisplayObject* mask = maskedBy;
    if (mask == nullptr)
        return;
    attachToMask(nullptr, false, false);
    if (mask->maskedCount == 0)
        mask->setIsMask(false, true, false);
}

void DisplayObject::clearMaskRecursive()
{
    forSubtree([](DisplayObject* object) { object->clearMask(); });
}

void DisplayObject::setMaskRecursive(DisplayObject* mask, int maskOptions, int maskedOptions, DisplayObject* stop)
{
    DisplayObject* end = lastDescendant->threadNext;
    for (DisplayObject* object = this; object != nullptr && object != end && object != stop;
         object = object->threadNext)
        object->setMask(mask, maskOptions, maskedOptions);
}

void DisplayObject::setMaskLocked(bool locked)
{
    if (locked) {
        clearMask();
        maskLocked = true;
    } else {
        maskLocked = false;
    }
}

void DisplayObject::setMaskLockedRecursive(bool locked)
{
    forSubtree([locked](DisplayObject* object) { object->setMaskLocked(locked); });
}

// ---- Clipping ------------------------------------------------------------------------------

namespace {

// Rounds a point rectangle into 16-bit pixel fields; width and height stop below the
// fully-clipped marker so that no real rectangle reads as it.
PixelRect toPixelRect(const PointRect& rect, bool in3D)
{
    if (displayHooks().pointRectToPixels != nullptr)
        return displayHooks().pointRectToPixels(rect, in3D);
    // The casts below need values inside the 16-bit ranges: an x of 40000 becomes 32767, and a
    // value that is not finite becomes 0.
    auto clampField
        = [](float value, float low, float high) { return std::isfinite(value) ? std::clamp(value, low, high) : 0.0f; };
    // The rectangle is in the screen's logical units; the scissor wants the drawable's pixels.
    const std::array<float, 4> pixels = stageRectToPixels(rect.x, rect.y, rect.width, rect.height);
    PixelRect out;
    out.x = static_cast<std::int16_t>(clampField(pixels[0], -32768.0f, 32767.0f));
    out.y = static_cast<std::int16_t>(clampField(pixels[1], -32768.0f, 32767.0f));
    out.width = static_cast<std::uint16_t>(clampField(pixels[2], 0.0f, PixelRect::fullyClipped - 1.0f));
    out.height = static_cast<std::uint16_t>(clampField(pixels[3], 0.0f, PixelRect::fullyClipped - 1.0f));
    return out;
}

// Edges are computed as int because x plus width can exceed 16 bits. (0, 0, 100, 100) with (50,
// 20, 100, 100) gives (50, 20, 50, 80). An empty result returns the marker, since a width of 0
// would mean no clipping.
PixelRect intersect(const PixelRect& a, const PixelRect& b)
{
    const int left = std::max<int>(a.x, b.x);
    const int top = std::max<int>(a.y, b.y);
    const int right = std::min<int>(a.x + a.width, b.x + b.width);
    const int bottom = std::min<int>(a.y + a.height, b.y + b.height);
    if (right <= left || bottom <= top)
        return { 0, 0, PixelRect::fullyClipped, PixelRect::fullyClipped };
    return { static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), static_cast<std::uint16_t>(right - left),
        static_cast<std::uint16_t>(bottom - top) };
}

} // namespace

void DisplayObject::setClipRect(float rectX, float rectY, float rectWidth, float rectHeight)
{
    clipRect = { rectX, rectY, rectWidth, rectHeight, PointRect::defaultKind };
    const PixelRect pixels = toPixelRect(clipRect, (flags & ObjectFlag::inLayer3D) != 0);
    // Different point rectangles can round to the same pixels, and then the subtree's scissors are
    // already right.
    if (pixels == ownScissor_)
        return;
    ownScissor_ = pixels;
    forSubtree([](DisplayObject* object) { object->updateScissor(); });
}

// An own scissor width of 0 stands for clipping off. clipRect is kept while it is off, so
// switching on again restores the same rectangle.
void DisplayObject::setClipping(bool on)
{
    if (on && ownScissor_.width == 0)
        ownScissor_ = toPixelRect(clipRect, (flags & ObjectFlag::inLayer3D) != 0);
    else if (!on && ownScissor_.width != 0)
        ownScissor_ = {};
    forSubtree([](DisplayObject* object) { object->updateScissor(); });
}

// Combines the own rectangle with the parent's finished one, so parents go first. A side without
// clipping yields the other side, and a fully clipped parent clips the object whatever its own
// rectangle is. The membership rule follows because it tests the result.
void DisplayObject::updateScissor()
{
    if (parent == nullptr) {
        effectiveScissor_ = ownScissor_;
    } else {
        const PixelRect& above = parent->effectiveScissor_;
        if (above.width == 0)
            effectiveScissor_ = ownScissor_;
        else if (above.width == PixelRect::fullyClipped)
            effectiveScissor_ = { 0, 0, PixelRect::fullyClipped, PixelRect::fullyClipped };
        else if (ownScissor_.width == 0)
            effectiveScissor_ = above;
        else
            effectiveScissor_ = intersect(ownScissor_, above);
    }
    applyScissor();
    applyMembershipRule();
}

void DisplayObject::applyScissor()
{
    const bool on = effectiveScissor_.width != 0 && effectiveScissor_.height != 0;
    if (on)
        flags |= ObjectFlag::scissorTest;
    else
        flags &= ~ObjectFlag::scissorTest;
    for (const std::unique_ptr<RenderItem>& item : renderItems_) {
        RenderState& state = item->state;
        state.scissor = { effectiveScissor_.x, effectiveScissor_.y, static_cast<std::int16_t>(effectiveScissor_.width),
            static_cast<std::int16_t>(effectiveScissor_.height) };
        if (on)
            state.pipelineFlags |= static_cast<std::uint32_t>(PipelineState::SCISSOR_TEST);
        else
            state.pipelineFlags &= ~static_cast<std::uint32_t>(PipelineState::SCISSOR_TEST);
    }
}

// ---- Frame work ----------------------------------------------------------------------------

std::int32_t DisplayObject::reresolvePrograms()
{
    for (const std::unique_ptr<RenderItem>& item : renderItems_)
        item->state.reresolveProgram();
    return static_cast<std::int32_t>(renderItems_.size());
}

RenderItem* DisplayObject::addRenderItem()
{
    renderItems_.push_back(std::make_unique<RenderItem>());
    RenderItem* item = renderItems_.back().get();
    item->owner = this;
    // The first item added becomes the main one. The pointer stays valid as the vector grows,
    // because the vector holds unique pointers and not the items.
    if (mainRenderItem_ == nullptr)
        mainRenderItem_ = item;
    item->state.setRenderOnTop(effectiveRenderOnTop);
    item->state.setRenderAtBottom(effectiveRenderAtBottom);
    if (layer != nullptr)
        item->state.setShaderType(layer->layerIndex());
    return item;
}

void DisplayObject::updateWorldTransform()
{
    Camera* camera = layerCamera();
    Vector3 cameraPosition {};
    if (camera != nullptr)
        cameraPosition = camera->getPosition();
    const bool inLayer = layer != nullptr && layer != static_cast<DisplayObject*>(this);
    computeWorldMatrix(parent, customMatrix != nullptr ? customMatrix->m : nullptr,
        camera != nullptr ? &cameraPosition : nullptr, inLayer);
    worldBufferStale_ = true;
}

// Returns 0 where the subtree is to be skipped and 1 otherwise, so an undrawn object can still let
// its children through. The world matrix comes first, because children and the view test need it
// even when nothing is drawn here.
int DisplayObject::prepareRender()
{
    updateWorldTransform();
    const bool isMaskHidingItself = maskId != 0 && maskHidesItself;
    // A mask that hides its subtree skips it here, but draws it into the stencil later: the
    // subtree's transforms still follow.
    if (isMaskHidingItself && maskHidesSubtree) {
        DisplayObject* end = lastInChain->chainNext;
        for (DisplayObject* member = chainNext; member != nullptr && member != end; member = member->chainNext)
            member->updateWorldTransform();
    }
    if ((flags & ObjectFlag::drawable) == 0)
        return isMaskHidingItself && maskHidesSubtree ? 0 : 1;
    const std::int32_t frame = currentDisplayFrame();
    if (cullMode != 0) {
        if (cullFrame >= frame && culled)
            return 1;
    } else {
        const bool outside = isOutsideView();
        // The frame is stored with the result, so that renderMaskContents can tell this frame's
        // verdict from an old one.
        cullFrame = frame;
        culled = outside;
        if (outside)
            return (cullFlags & cullHiddenBit) != 0 ? 0 : 1;
    }
    if (isMaskHidingItself)
        return maskHidesSubtree ? 0 : 1;
    render();
    return 1;
}

void DisplayObject::render()
{
    lastRenderedFrame = currentDisplayFrame();
    // The item is queued only if the update reports true. The base version returns false, so a
    // plain container queues nothing.
    if (mainRenderItem_ != nullptr && updateRenderItem(mainRenderItem_))
        enqueueRenderItem(mainRenderItem_);
}

bool DisplayObject::updateRenderItem(RenderItem* item)
{
    (void)item;
    return false;
}

void DisplayObject::enqueueRenderItem(RenderItem* item)
{
    (void)item;
}

// A non-zero fixedSortDepth wins, then an offset from the parent's depth, then the distance from
// the transformed point to the camera. With a parent at 120, an offset of -1 gives 119; a parent
// depth not computed this frame counts as 0. The result is cached with its frame for children that
// sort relative to it.
float DisplayObject::computeSortDepth(float px, float py, float pz, float pw)
{
    const std::int32_t frame = currentDisplayFrame();
    float result = 0.0f;
    if (fixedSortDepth != 0.0f) {
        result = fixedSortDepth;
    } else if (sortDepthOffset != 0.0f) {
        const float parentDepth = parent != nullptr && parent->sortDepthFrame == frame ? parent->cachedSortDepth : 0.0f;
        result = parentDepth + sortDepthOffset;
    } else {
        const float point[4] = { px, py, pz, pw };
        float transformed[4] = {};
        transformVector4(transformed, point, world.data());
        Vector3 eye {};
        if (Camera* camera = layerCamera(); camera != nullptr)
            eye = camera->getPosition();
        const float dx = transformed[0] - eye.x;
        const float dy = transformed[1] - eye.y;
        const float dz = transformed[2] - eye.z;
        result = std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    cachedSortDepth = result;
    sortDepthFrame = frame;
    return result;
}

std::uint64_t DisplayObject::drawRenderItem(RenderPass* pass, RenderItem* item)
{
    (void)pass;
    if (item == nullptr)
        return 0;
    const float* m = world.data();
    // The determinant of the upper 3x3 part is negative for an odd number of mirrored axes: a
    // scale of -1 on x alone gives -1. Zero is treated as mirrored too.
    const float determinant = m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8])
        + m[2] * (m[4] * m[9] - m[5] * m[8]);
    // A mirrored matrix turns the winding over: the front face flips.
    const bool mirrored = !(determinant > 0.0f);
    std::uint32_t& pipeline = item->state.pipelineFlags;
    const std::uint32_t saved = pipeline;
    // The flip matters only with face culling on. It is applied to the item's live state for this
    // one draw and undone below.
    if (mirrored && (pipeline & static_cast<std::uint32_t>(PipelineState::CULL)) != 0)
        pipeline ^= static_cast<std::uint32_t>(PipelineState::CULL_BACK);
    std::uint64_t result = 0;
    if (item->customDraw != 0)
        drawCustom(item);
    else
        item->draw();
    // Evaluated before the flags are restored, because the comparison with saved tells whether a
    // flip happened.
    lastDrawMirrored = mirrored && saved != pipeline;
    pipeline = saved;
    return result;
}

void DisplayObject::drawCustom(RenderItem* item)
{
    (void)item;
}

void DisplayObject::releaseGraphicsResources()
{
    for (const std::unique_ptr<RenderItem>& item : renderItems_)
        item->releaseGeometryData();
    releaseWorldBuffer();
}

void DisplayObject::releaseWorldBuffer()
{
    if (worldBuffer_ == nullptr)
        return;
    // The graphics object takes over the buffer when there is one; otherwise reset frees it. The
    // stale mark makes a later buffer receive its data again.
    if (IGraphics* graphics = getGraphics())
        graphics->releaseUniformBuffer(std::move(worldBuffer_));
    worldBuffer_.reset();
    worldBufferStale_ = true;
}

// Compares the matrix exactly. A buffer that exists is kept even if the matrix returns to
// identity, and transformUniformBuffer then uploads that identity.
void DisplayObject::ensureWorldBuffer()
{
    // An identity world matrix draws over the graphics object's shared identity block.
    if (worldBuffer_ == nullptr && world != identityWorld) {
        if (GraphicsFactory* factory = getGraphicsFactory()) {
            worldBuffer_ = factory->createUniformBuffer(BLOCK_TRANSFORM, BUFFER_USAGE_DYNAMIC);
            worldBufferStale_ = true;
        }
    }
}

// Uploads only after updateWorldTransform or a new buffer has set the stale mark. Returns null
// when no buffer was made, as with an identity matrix, so callers must handle that.
CvUniformBuffer* DisplayObject::transformUniformBuffer()
{
    // Made on first use, by a queued draw or an immediate one alike.
    ensureWorldBuffer();
    if (worldBuffer_ != nullptr && worldBufferStale_) {
        // The block holds the world matrix and the second matrix, one after the other.
        std::array<float, 32> pair {};
        std::copy(world.begin(), world.end(), pair.begin());
        std::copy(secondMatrix.begin(), secondMatrix.end(), pair.begin() + 16);
        worldBuffer_->setData(pair.data(), transformBufferBytes);
        worldBufferStale_ = false;
    }
    return worldBuffer_.get();
}

// Draws without the queue. updateRenderGeometry comes first, since this path does not pass through
// render.
void DisplayObject::renderImmediate()
{
    RenderItem* item = mainRenderItem_;
    if ((flags & ObjectFlag::drawable) == 0 || item == nullptr || item->geometry.get() == nullptr)
        return;
    updateRenderGeometry();
    drawRenderItem(nullptr, item);
}

void DisplayObject::renderMaskContents()
{
    renderImmediate();
    if (maskId == 0 || !maskHidesSubtree)
        return;
    // The hidden subtree never reached the queues: its members are drawn here, in chain order.
    const std::int32_t frame = currentDisplayFrame();
    const DisplayObject* end = lastInChain != nullptr ? lastInChain->chainNext : nullptr;
    for (DisplayObject* member = chainNext; member != nullptr && member != end; member = member->chainNext) {
        // Members that were culled in the current frame are left out; an older verdict does not
        // count.
        if (!(member->culled && member->cullFrame >= frame))
            member->renderImmediate();
    }
}

void DisplayObject::onEvent(Event* event)
{
    (void)event;
}
