/*
 * Runs the life of a display tree's root: it takes a slot in the shared layer table, follows the
 * screen size, keeps the frame's render queues and lights, and gives everything back on
 * destruction. Resize events and setSize both end in the camera's viewport. Each frame,
 * activateFrameLights rebuilds the active chain that activeLights then lists by priority. Nested
 * queues are created on request and dropped by releaseRenderQueues, while the layer's own queues
 * are only emptied. The camera is borrowed, so a subclass must install it before size or fog
 * changes can reach it.
 */
#include "engine/display/Layer.h"

#include "engine/core/DelayObject.h"
#include "engine/core/GlobalEvents.h"
#include "engine/display/Camera.h"
#include "engine/display/Light.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/RenderQueueOrderedBatch.h"
#include "engine/graphics/ScreenMetrics.h"

#include <algorithm>
#include <cmath>

namespace {

// One table for the process, created on first use. It holds plain pointers and owns no layer; each
// layer clears its own slot when destroyed.
std::vector<Layer*>& layerTable()
{
    static std::vector<Layer*> table;
    return table;
}

// A component whose scale is 0 maps to 0 instead of dividing by it.
float divideOrZero(float value, float scale)
{
    return scale != 0.0f ? value / scale : 0.0f;
}

// The whole screen in logical units: a new layer's size and the view of a layer's camera that
// follows the screen.
std::array<float, 2> screenUnitSize()
{
    return getStageSize();
}

} // namespace

Layer* Layer::layerAt(int index)
{
    const std::vector<Layer*>& table = layerTable();
    if (index < 0 || index >= static_cast<int>(table.size()))
        return nullptr;
    // An unused slot yields null, as does slot 0, which is never assigned to a layer.
    return table[static_cast<std::size_t>(index)];
}

void Layer::resetLayerTableForTests()
{
    layerTable().clear();
}

ViewRecord& Layer::currentViewVolume()
{
    static ViewRecord volume;
    return volume;
}

void Layer::resetCurrentViewVolumeForTests()
{
    // Zero-initialised as static storage: no corners and no face normals.
    static const ViewRecord empty;
    currentViewVolume() = empty;
}

Layer::Layer()
{
    className = "Layer";
    // Registered directly because autoResize_ starts out true, so enableAutoResize would return
    // without adding the listener.
    GlobalEvents::addEventListener(GlobalEvent::screenResized, resizeListener());
    const std::array<float, 2> size = screenUnitSize();
    setWidth(size[0]);
    setHeight(size[1]);
    // The root is its own layer.
    layer = this;
    flags &= ~ObjectFlag::localTransform;
    allocateLayerIndex();
}

Layer::~Layer()
{
    // The camera is told to let go but is not deleted here. Clearing the pointer first also keeps
    // refreshFogOverride from touching it while objects are detached below.
    if (camera_ != nullptr) {
        camera_->forgetLayer();
        camera_ = nullptr;
    }
    renderQueues_.clear();
    nestedQueues_.clear();
    disableAutoResize();
    // Iterates over a copy, so the loop stays valid if setAttachedLayer removes the object from
    // attachedObjects_.
    for (RenderOwner* object : std::vector<RenderOwner*>(attachedObjects_))
        object->setAttachedLayer(nullptr);
    attachedObjects_.clear();
    removeAllLights();
    if (ownsChildren)
        destroyAllChildren();
    else
        removeAllChildren();
    // A layer on the fallback index holds no slot, so it has nothing to clear. Otherwise the
    // slot's queue list is emptied before the slot becomes free for another layer.
    if (layerIndex_ != fallbackIndex) {
        clearRenderQueueList(layerIndex_);
        layerTable()[layerIndex_] = nullptr;
        layerIndex_ = fallbackIndex;
    }
    layer = nullptr;
}

Functor Layer::resizeListener()
{
    // Adding and removing the listener both use this one object and method pair, so the two calls
    // refer to the same listener.
    return Functor(this, &Layer::onScreenResized);
}

void Layer::allocateLayerIndex()
{
    std::vector<Layer*>& table = layerTable();
    // The table gets its full size on the first allocation and is empty until then, which layerAt
    // covers with its range check.
    if (table.empty())
        table.assign(layerSlots, nullptr);
    layerIndex_ = fallbackIndex;
    // The lowest free slot is taken, so indices are reused: with 1 and 3 in use, the next layer
    // gets 2. When slots 1 to 254 are all taken, the layer keeps the fallback index and is not
    // entered in the table.
    for (int index = 1; index < layerSlots; ++index) {
        if (table[static_cast<std::size_t>(index)] == nullptr) {
            layerIndex_ = static_cast<std::uint8_t>(index);
            break;
        }
    }
    if (layerIndex_ != fallbackIndex)
        table[layerIndex_] = this;
}

void Layer::updateCombinedAlphaAsRoot()
{
    combinedAlpha = alpha;
    // The axis with the smallest magnitude decides, whatever its sign: scales 2, -0.5 and 1 give
    // 0.5. Anything below minimumScale collapses to exactly 0.
    const float smallest = std::min({ std::fabs(scaleX), std::fabs(scaleY), std::fabs(scaleZ) });
    combinedScale = smallest < minimumScale ? 0.0f : smallest;
    drawingScale = combinedScale;
    combinedAlphaByte = alphaByte(alpha);
    applyMembershipRule();
}

void Layer::buildContent() { }

void Layer::setFixedSize(float newWidth, float newHeight)
{
    // Following must stop first, or the next screen resize would overwrite the fixed size.
    disableAutoResize();
    setSize(newWidth, newHeight);
}

void Layer::enableAutoResize()
{
    if (autoResize_)
        return;
    autoResize_ = true;
    GlobalEvents::addEventListener(GlobalEvent::screenResized, resizeListener());
    // Takes the current bounds at once, since resizes that happened while following was off were
    // not seen.
    setSize(corvane::uiBounds().getWidth(), corvane::uiBounds().getHeight());
}

void Layer::disableAutoResize()
{
    if (!autoResize_)
        return;
    autoResize_ = false;
    GlobalEvents::removeEventListener(GlobalEvent::screenResized, resizeListener());
}

void Layer::setCustomViewport()
{
    // The camera is not touched here; the next setSize passes it the layer's own size instead of
    // the screen's.
    customViewport_ = true;
    x = 0.0f;
    y = 0.0f;
    flags |= ObjectFlag::localTransform;
}

void Layer::addAttachedObject(RenderOwner* object)
{
    attachedObjects_.push_back(object);
    refreshFogOverride();
}

void Layer::removeAttachedObject(RenderOwner* object)
{
    // The object leaves the list before the refresh, so its own fog flag no longer counts.
    attachedObjects_.erase(
        std::remove(attachedObjects_.begin(), attachedObjects_.end(), object), attachedObjects_.end());
    refreshFogOverride();
}

RenderQueue* Layer::getNestedRenderQueue(int index, bool& created)
{
    created = false;
    // Looking up an absent key inserts a null entry, which is filled just below. The returned
    // pointer is owned by the map and ends with releaseRenderQueues.
    std::unique_ptr<RenderQueue>& queue = nestedQueues_[index];
    if (queue == nullptr) {
        queue = std::make_unique<RenderQueueOrderedBatch>("nested", 0);
        // Queues nested in a 3D layer must test and write depth; others keep the queue's defaults.
        if ((flags & ObjectFlag::inLayer3D) != 0) {
            queue->depthTest = true;
            queue->depthWrite = true;
        }
        created = true;
    }
    return queue.get();
}

void Layer::removeRenderQueuesFromPasses() { }

void Layer::releaseRenderQueues()
{
    for (const std::unique_ptr<RenderQueue>& queue : renderQueues_)
        queue->clear();
    nestedQueues_.clear();
}

bool Layer::transitionIn()
{
    // With no transition in the base class, false tells the caller not to wait for a finished
    // event.
    return false;
}

bool Layer::transitionOut()
{
    return false;
}

void Layer::scheduleTransitionComplete(float seconds)
{
    // The delayed call goes through the virtual transitionComplete, so a subclass's override runs.
    callLater(Functor(this, &Layer::transitionComplete), seconds);
}

void Layer::transitionComplete()
{
    dispatch(transitionFinishedEvent, this);
}

void Layer::update() { }
void Layer::renderLayer() { }

Vector3 Layer::layerToScreen3D(float px, float py, float pz) const
{
    // Scale first, then offset, with no rotation: a point at 10 with scale 2 and x 5 lands on 25.
    return { px * scaleX + x, py * scaleY + y, pz * scaleZ + z };
}

Vector3 Layer::layerToStage3D(float px, float py, float pz) const
{
    return layerToScreen3D(px, py, pz);
}

std::array<float, 2> Layer::layerToScreen(float px, float py) const
{
    return { px * scaleX + x, py * scaleY + y };
}

std::array<float, 2> Layer::layerToStage(float px, float py) const
{
    return layerToScreen(px, py);
}

Vector3 Layer::screenToLayer3D(float px, float py, float pz) const
{
    // Undoes layerToScreen3D by removing the offset before dividing: (25 - 5) / 2 gives back 10.
    // An axis with scale 0 cannot be inverted and yields 0.
    return { divideOrZero(px - x, scaleX), divideOrZero(py - y, scaleY), divideOrZero(pz - z, scaleZ) };
}

Vector3 Layer::stageToLayer3D(float px, float py, float pz) const
{
    return screenToLayer3D(px, py, pz);
}

std::array<float, 2> Layer::screenToLayer(float px, float py) const
{
    return { divideOrZero(px - x, scaleX), divideOrZero(py - y, scaleY) };
}

std::array<float, 2> Layer::stageToLayer(float px, float py) const
{
    return screenToLayer(px, py);
}

void Layer::setSize(float newWidth, float newHeight)
{
    setWidth(newWidth);
    setHeight(newHeight);
    // Without a camera, only the layer's own size changes.
    if (camera_ == nullptr)
        return;
    if (customViewport_) {
        camera_->setViewportSize(newWidth, newHeight, x, y);
    } else {
        // Without a custom viewport the camera keeps viewing the whole screen, even when the layer
        // has a smaller fixed size.
        const std::array<float, 2> size = screenUnitSize();
        camera_->setViewportSize(size[0], size[1], x, y);
    }
}

void Layer::onScreenResized(Event* event)
{
    (void)event;
    setSize(corvane::uiBounds().getWidth(), corvane::uiBounds().getHeight());
}

void Layer::addLight(Light* light)
{
    // Null and repeated lights are ignored, so a light is activated once per stay in the list.
    if (light == nullptr || std::find(lights_.begin(), lights_.end(), light) != lights_.end())
        return;
    lights_.push_back(light);
    light->setLayer(this);
    light->activate();
}

void Layer::removeLight(Light* light)
{
    // A light that now belongs to another layer keeps that link; only this layer's lists drop it.
    if (light != nullptr && light->getLayer() == this)
        light->setLayer(nullptr);
    lights_.erase(std::remove(lights_.begin(), lights_.end(), light), lights_.end());
    activeChain_.erase(std::remove_if(activeChain_.begin(), activeChain_.end(),
                           [light](const std::pair<int, Light*>& entry) { return entry.second == light; }),
        activeChain_.end());
}

void Layer::destroyLight(Light* light)
{
    // Ownership is read before removeLight erases the entry. A light this layer does not own is
    // not destroyed.
    const bool owned = std::find(lights_.begin(), lights_.end(), light) != lights_.end();
    removeLight(light);
    if (owned)
        light->destroy(false);
}

void Layer::removeAllLights()
{
    // The lists are emptied before any light is destroyed, so they never hold a destroyed light
    // and the loop runs over its own copy.
    const std::vector<Light*> lights = lights_;
    lights_.clear();
    activeChain_.clear();
    for (Light* light : lights)
        light->destroy(false);
}

void Layer::addActiveLight(Light* light, int priority)
{
    // Finds the first strictly greater priority: adding 2 to a chain of 1, 2, 5 places it after
    // the existing 2 and before 5.
    const auto position = std::find_if(activeChain_.begin(), activeChain_.end(),
        [priority](const std::pair<int, Light*>& entry) { return entry.first > priority; });
    activeChain_.insert(position, { priority, light });
}

void Layer::activateFrameLights()
{
    // The previous frame's chain must go first, or lights would be listed twice.
    clearActiveLights();
    for (Light* light : getLights()) {
        if (!light->updateFrame())
            continue;
        // The forward shaders light in world space from the light's record: it follows the
        // light's position and direction of this frame.
        light->updateGeometryRecord();
        addActiveLight(light, light->priority);
    }
}

const std::vector<Light*>& Layer::activeLights() const
{
    // The list is rebuilt on every call into one shared member, so a reference from an earlier
    // call shows the new contents.
    activeLights_.clear();
    for (const auto& entry : activeChain_)
        activeLights_.push_back(entry.second);
    return activeLights_;
}

void Layer::refreshFogOverride()
{
    bool wanted = false;
    for (RenderOwner* object : attachedObjects_) {
        if (const auto* display = dynamic_cast<DisplayObject*>(object); display != nullptr && display->layerFogOverride)
            wanted = true;
    }
    // The camera's fog is reapplied only when the result flips, so attaching a second object with
    // the flag changes nothing.
    if (wanted == fogOverride_)
        return;
    fogOverride_ = wanted;
    if (camera_ != nullptr)
        camera_->setFogDistance(camera_->getFarDistance());
}
