/*
 * Builds the screen-space layer: a camera, its render queues, a hidden window cover and a column
 * for floating messages. The constructor wires these together, and the destructor undoes the
 * wiring before the memory goes. Stacking is by child order: adding a child or switching an
 * overlay ends in restackOverlays, which raises the top window, then the cover's state, then the
 * overlays. For drawing, submitRenderQueues hands the queues to a pass, and renderLayer sets the
 * camera and walks the display chain. Widgets come from the hooks where those are set, so the
 * hooks must be filled before a layer is constructed.
 */
#include "engine/display/Layer2D.h"

#include "engine/core/DelayObject.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/Stopwatch.h"
#include "engine/display/Camera.h"
#include "engine/display/UIBounds.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/RenderQueueOrderedBatch.h"
#include "engine/graphics/RenderQueueSortedBatch.h"
#include "engine/graphics/ScreenMetrics.h"

#include <algorithm>

// The static is built on first call, so hooks can be set before the first layer exists and
// whatever the order of static initialisation.
Layer2DHooks& layer2DHooks()
{
    static Layer2DHooks hooks;
    return hooks;
}

// ---- LayoutManagerBase ----------------------------------------------------------------------

LayoutManagerBase::LayoutManagerBase() = default;
LayoutManagerBase::~LayoutManagerBase() = default;

void LayoutManagerBase::setup(const std::string& layoutName, DisplayObject* containerObject, bool createRoot)
{
    (void)createRoot;
    tag = layoutName;
    container.set(containerObject);
}

bool LayoutManagerBase::loadLayout(const std::string& name, const std::string& file)
{
    (void)file;
    tag = name;
    return false;
}

// Adding under a name already in use replaces both the component and its anchor. The two maps are
// written together, so a name found in placed_ has an anchor too.
void LayoutManagerBase::addComponent(DisplayObject* component, const std::string& name, std::int32_t anchorCode)
{
    placed_[name].set(component);
    anchors_[name] = anchorCode;
    applyEntryTransform(name);
}

// Both ends are weak references, so an unknown name, a deleted component or a missing container
// leaves everything where it is.
void LayoutManagerBase::applyEntryTransform(const std::string& name)
{
    const auto it = placed_.find(name);
    if (it == placed_.end())
        return;
    DisplayObject* component = it->second.get();
    DisplayObject* within = container.get();
    if (component == nullptr || within == nullptr)
        return;
    component->placeByAlignment(within, anchors_[name], 0.0f, 0.0f);
}

// ---- Construction -----------------------------------------------------------------------------

namespace {

// An unset hook and a hook that returns null both fall through to the plain widget, so callers can
// use the result without a null check. The two factories below keep the same promise.
std::unique_ptr<UIWidget> makeButtonWidget()
{
    if (layer2DHooks().makeButton)
        if (std::unique_ptr<UIWidget> made = layer2DHooks().makeButton())
            return made;
    return std::make_unique<UIWidget>();
}

std::unique_ptr<LayoutBase> makeColumn(float margin, float spacing)
{
    if (layer2DHooks().makeLayout)
        if (std::unique_ptr<LayoutBase> made = layer2DHooks().makeLayout(false, margin, spacing))
            return made;
    return std::make_unique<LayoutBase>(false, margin, spacing);
}

std::unique_ptr<LayoutManagerBase> makeLayoutManager()
{
    if (layer2DHooks().makeLayoutManager)
        if (std::unique_ptr<LayoutManagerBase> made = layer2DHooks().makeLayoutManager())
            return made;
    return std::make_unique<LayoutManagerBase>();
}

// The whole screen in logical units, which an auto-resizing layer's camera shows.
std::array<float, 2> screenUnits()
{
    return getStageSize();
}

} // namespace

Layer2D::Layer2D()
{
    className = "Layer2D";
    layoutManager_ = makeLayoutManager();
    const corvane::UIBounds& bounds = corvane::uiBounds();
    setPosition(bounds.x, bounds.y, 0.0f);
    setWidth(bounds.getWidth());
    setHeight(bounds.getHeight());
    setCullMode(1, 1);
    setScale(bounds.scale, bounds.scale, bounds.scale);
    visible = true;
    layoutManager_->setup(std::string(), this, false);
    camera_ = std::make_unique<Camera>(this);
    setCameraPointer(camera_.get());
    // The position, size and scale were set above from the UI bounds, so the camera starts with
    // the layer's real viewport.
    camera_->setViewportSize(width, height, x, y);

    // These queues neither test nor write depth, so what is drawn later covers what was drawn
    // earlier.
    auto ordered = [](const char* name, std::uint32_t mask) {
        auto queue = std::make_unique<RenderQueueOrderedBatch>(name, mask);
        queue->depthTest = false;
        queue->depthWrite = false;
        queue->setProgram(0, 0);
        return queue;
    };
    std::unique_ptr<RenderQueue> main = ordered("l2d", mainQueueMask);
    std::unique_ptr<RenderQueue> top = ordered("l2dTop", topQueueMask);
    std::unique_ptr<RenderQueue> bottom = ordered("l2dBottom", bottomQueueMask);
    auto tempAlpha = std::make_unique<RenderQueueSortedBatch>("l2dTempAlpha", tempAlphaQueueMask);
    tempAlpha->depthTest = true;
    tempAlpha->setProgram(0, 0);
    // Lookup order: drawables without class flags go to the first; otherwise the first later
    // queue whose mask lies within the flags, else the last.
    for (RenderQueue* queue :
        { main.get(), bottom.get(), top.get(), static_cast<RenderQueue*>(tempAlpha.get()), main.get() })
        registerRenderQueue(layerIndex(), queue);
    // Stored from back to front: bottom, main, top. submitRenderQueues names them in the same
    // order.
    renderQueues_.push_back(std::move(bottom));
    renderQueues_.push_back(std::move(main));
    renderQueues_.push_back(std::move(top));
    // Kept apart from renderQueues_, so findQueue can find it while the loop that takes queues out
    // of passes does not touch it.
    ownQueues_.push_back(std::move(tempAlpha));
    // Every queue draws through the layer's camera.
    for (const auto& queue : renderQueues_)
        queue->camera = &camera_->renderCamera();
    for (const auto& queue : ownQueues_)
        queue->camera = &camera_->renderCamera();

    std::unique_ptr<UIWidget> cover = makeButtonWidget();
    cover->setName(Layer2DNames::windowCover);
    cover->clearOptions();
    cover->setChildColorAlpha(WidgetChild::background, 0x000000, coverBackgroundAlpha,
        bounds.getScreenWidth() + coverOverhang, bounds.getScreenHeight() + coverOverhang);
    // The cover starts transparent and disabled, so it neither shows nor reacts until a window
    // needs it.
    cover->alpha = 0.0f;
    cover->disable();
    // onEvent is virtual, so the functor made from the base class still reaches Layer2D::onEvent,
    // where clicks on the cover are handled.
    cover->addAnyEventListener(Functor(static_cast<DisplayObject*>(this), &DisplayObject::onEvent));
    cover_.set(cover.get());
    // Uses the base addChild because Layer2D::addChild would restack at once. The constructor
    // restacks a single time, after the message column has been registered as an overlay.
    DisplayObject::addChild(cover.release());
    placeCover();

    std::unique_ptr<LayoutBase> column = makeColumn(messageColumnMargin, messageColumnSpacing);
    column->layoutAlignment = messageColumnAlignment;
    messages_.set(column.get());
    DisplayObject::addChild(column.get());
    layoutManager_->addComponent(column.get(), Layer2DNames::messages, messageColumnAnchor);
    addOverlay(column.release());
    restackOverlays();

    GlobalEvents::addEventListener(GlobalEvent::backRequest, Functor(this, &Layer2D::onBackPressed));
}

// Cuts the outside references first (global listener, delayed call, passes, overlay listeners),
// then destroys the children, and releases the camera and layout manager last. Any of those
// references left in place could call or read a destroyed layer.
Layer2D::~Layer2D()
{
    GlobalEvents::removeEventListener(GlobalEvent::backRequest, Functor(this, &Layer2D::onBackPressed));
    cancelDelayedCall(Functor(this, &Layer2D::unlockWindows), -1);
    removeRenderQueuesFromPasses();
    // An overlay may outlive the layer. Without this, its later destruction would call
    // onOverlayDestroyed on a dead object.
    for (Overlay& overlay : overlays_) {
        if (DisplayObject* object = overlay.object.get(); object != nullptr)
            object->removeListenersOf(this);
    }
    overlays_.clear();
    if (LayoutBase* column = messages_.get(); column != nullptr)
        DisplayObject::destroyChild(column);
    if (UIWidget* cover = cover_.get(); cover != nullptr)
        DisplayObject::destroyChild(cover);
    releaseAllWindows();
    if (camera_) {
        // Both directions of the link are cut before the camera is freed: the camera drops the
        // layer, and the layer drops its camera pointer.
        camera_->forgetLayer();
        clearCamera();
        camera_.reset();
    }
    ownQueues_.clear();
    layoutManager_.reset();
}

// Centres the cover on the layer. With a layer 800 wide and a cover 1800 wide, x is (800 - 1800) /
// 2 = -500, so it reaches 500 units past each side.
void Layer2D::placeCover()
{
    UIWidget* cover = cover_.get();
    if (cover == nullptr)
        return;
    cover->setPosition((width - cover->width) / 2.0f, (height - cover->height) / 2.0f, 0.0f);
}

// The cover is sized from the screen bounds, not from the new layer size. It is placed last
// because centring reads the cover's own width and height.
void Layer2D::setSize(float newWidth, float newHeight)
{
    Layer::setSize(newWidth, newHeight);
    UIWidget* cover = cover_.get();
    if (cover == nullptr)
        return;
    const corvane::UIBounds& bounds = corvane::uiBounds();
    cover->setChildColorAlpha(WidgetChild::background, 0x000000, coverBackgroundAlpha,
        bounds.getScreenWidth() + coverOverhang, bounds.getScreenHeight() + coverOverhang);
    cover->setWidth(bounds.getScreenWidth() + coverOverhang);
    cover->setHeight(bounds.getScreenHeight() + coverOverhang);
    placeCover();
}

float Layer2D::loadLayout(const std::string& name, const std::string& file)
{
    if (name.empty())
        return 0.0f;
    layoutManager_->setup(layoutManager_->getLayoutName(), this, false);
    layoutManager_->loadLayout(name, file);
    const Functor listener(this, &Layer2D::onLayoutEvent);
    // Removed before it is added, so loading several layouts in turn leaves one registration and
    // onLayoutEvent runs once per event.
    layoutManager_->removeEventListener(EventDispatcher::ANY_EVENT_TYPE, listener);
    layoutManager_->addAnyEventListener(listener);
    DisplayObject* root = layoutManager_->getRoot();
    return root != nullptr ? root->playShowTransition(0.0f) : 0.0f;
}

// Moves the origin from the screen centre to the layer's corner, then divides by the scale; a zero
// scale counts as 1. Depth is the distance at which half the height fills half the field of view.
// For an 800 by 600 layer at 0,0 with scale 1, the point 0,0,0 gives 400, 300 and 300 / 0.4142135,
// about 724.3.
Vector3 Layer2D::screenToCameraSpace(float px, float py, float pz) const
{
    std::array<float, 2> size { width, height };
    if (isAutoResize())
        size = screenUnits();
    const float sx = scaleX != 0.0f ? scaleX : 1.0f;
    const float sy = scaleY != 0.0f ? scaleY : 1.0f;
    return { (px + size[0] / 2.0f - x) / sx, (py + size[1] / 2.0f - y) / sy, pz + (size[1] / 2.0f) / halfFieldTangent };
}

RenderQueue* Layer2D::findQueue(const std::string& name) const
{
    for (const auto& queue : renderQueues_)
        if (queue->name() == name)
            return queue.get();
    for (const auto& queue : ownQueues_)
        if (queue->name() == name)
            return queue.get();
    return nullptr;
}

void Layer2D::submitRenderQueues(RenderPass* pass)
{
    if (pass == nullptr)
        return;
    for (const char* name : { "l2dBottom", "l2d", "l2dTop" })
        if (RenderQueue* queue = findQueue(name); queue != nullptr)
            pass->addQueue(screenPassList, queue);
    // Each pass is remembered once, however often the queues are submitted to it.
    if (std::find(passes_.begin(), passes_.end(), pass) == passes_.end())
        passes_.push_back(pass);
}

// Remembered passes may already be freed, so they are compared by address and used only when they
// match the current main pass.
void Layer2D::removeRenderQueuesFromPasses()
{
    IGraphics* graphics = getGraphics();
    for (RenderPass* pass : passes_) {
        // Only the graphics object's own pass can still be reached; another was released with it.
        if (graphics == nullptr || pass != graphics->mainRenderPass())
            continue;
        for (const auto& queue : renderQueues_)
            pass->removeQueue(queue.get());
    }
    passes_.clear();
}

void Layer2D::renderLayer()
{
    // An invisible or empty layer returns before lastRenderedFrame is updated, so that field tells
    // when the layer was last really drawn.
    if (alpha <= 0.0f || children.get().empty())
        return;
    lastRenderedFrame = currentDisplayFrame();
    std::array<float, 2> size { width, height };
    if (isAutoResize())
        size = screenUnits();
    camera_->setViewportSize(size[0], size[1], x, y);
    if (IGraphics* graphics = getGraphics(); graphics != nullptr) {
        graphics->setCurrentCamera(&camera_->renderCamera());
        graphics->setCurrentLayer2D(this);
    }
    currentViewVolume() = camera_->getWorldVolume();
    // The layer's lights shade its lit drawables, as a world layer's do (the loading wall's
    // blocks).
    activateFrameLights();
    // The matrix holds scale alone. The layer's x and y went into the camera's viewport above, and
    // adding them here would apply them twice.
    world = { scaleX, 0, 0, 0, 0, scaleY, 0, 0, 0, 0, scaleZ, 0, 0, 0, 0, 1 };
    flags |= ObjectFlag::localTransform | ObjectFlag::worldNotIdentity;
    secondMatrix = world;
    // The chain lists the tree depth first, so the link after the layer's last descendant marks
    // where its own part ends.
    DisplayObject* end = lastInChain->chainNext;
    for (DisplayObject* object = chainNext; object != nullptr && object != end;) {
        DisplayObject* next = object->chainNext;
        // A result of 0 skips the whole subtree. In the chain A, A1, A2, B, a 0 from A jumps past
        // A2 straight to B.
        if (object->prepareRender() == 0)
            next = object->lastInChain->chainNext;
        object = next;
    }
}

DisplayObject* Layer2D::addChild(DisplayObject* child)
{
    DisplayObject* added = DisplayObject::addChild(child);
    restackOverlays();
    return added;
}

// A click on the cover closes the top window at levels 3 and 5. At levels 1, 2 and 4 the click is
// ignored and the window stays.
void Layer2D::onEvent(Event* event)
{
    if (event == nullptr || event->type != Layer2DEvent::click)
        return;
    UIWidget* cover = cover_.get();
    if (cover == nullptr || event->data != static_cast<void*>(cover))
        return;
    HostedWindow* top = getTopWindow();
    if (top != nullptr && (top->level == highestDimmedLevel || top->level == highestModalLevel))
        top->close(true);
}

// A window that does not close on back leaves the event propagating to other listeners. Otherwise
// propagation stops, whatever onCloseButton answers.
bool Layer2D::onBackPressed(Event* event)
{
    HostedWindow* top = getTopWindow();
    if (top == nullptr)
        return false;
    if (!top->closesOnBack())
        return false;
    const bool handled = top->onCloseButton();
    if (event != nullptr)
        event->propagating = false;
    return handled;
}

// ---- Overlays ---------------------------------------------------------------------------------

void Layer2D::addOverlay(DisplayObject* object)
{
    if (object == nullptr)
        return;
    overlays_.emplace_back();
    overlays_.back().object.set(object);
    object->addEventListener(EventDispatcher::DISPATCHER_DESTROYED, Functor(this, &Layer2D::onOverlayDestroyed));
}

void Layer2D::enableOverlay(DisplayObject* object)
{
    bool changed = false;
    for (Overlay& overlay : overlays_) {
        if (overlay.object.get() == object && !overlay.enabled) {
            overlay.enabled = true;
            changed = true;
        }
    }
    if (changed)
        restackOverlays();
}

// A disabled overlay stays registered and keeps its current child index; it is just no longer
// raised by later restacks.
void Layer2D::disableOverlay(DisplayObject* object)
{
    bool changed = false;
    for (Overlay& overlay : overlays_) {
        if (overlay.object.get() == object && overlay.enabled) {
            overlay.enabled = false;
            changed = true;
        }
    }
    if (changed)
        restackOverlays();
}

// Also sweeps out entries whose weak reference is already dead. Both sides are compared as
// EventDispatcher pointers, since a base class address can differ from the object's own.
void Layer2D::onOverlayDestroyed(Event* event)
{
    const auto* dying = event != nullptr ? static_cast<const EventDispatcher*>(event->data) : nullptr;
    std::erase_if(overlays_, [dying](const Overlay& overlay) {
        DisplayObject* object = overlay.object.get();
        return object == nullptr || static_cast<const EventDispatcher*>(object) == dying;
    });
}

// The order matters, as each step moves something above the step before. Overlays go up in
// registration order, so among siblings the last one ends highest: with five children, A moves to
// index 4, then B takes 4 and A drops to 3.
void Layer2D::restackOverlays()
{
    if (HostedWindow* top = getTopWindow(); top != nullptr)
        setChildIndex(top, getNumChildren() - 1);
    updateWindowCover();
    for (const Overlay& overlay : overlays_) {
        DisplayObject* object = overlay.object.get();
        if (!overlay.enabled || object == nullptr || object->getParent() == nullptr)
            continue;
        DisplayObject* parentObject = object->getParent();
        parentObject->setChildIndex(object, parentObject->getNumChildren() - 1);
    }
}
