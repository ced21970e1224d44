/*
 * Runs the life of a window from construction through opening and closing to destruction. The open
 * and close requests go to the host layer; the state changes happen in onOpen and onClose, and the
 * two animation-done methods end the opening and closing phases. The counters of open and pending
 * windows are shared by all windows, so an increment has to be matched by one decrement, and the
 * held focus highlight is paired in the same way. Touch handling depends on the same open state,
 * while updateLayout places the title and close button from the window's size.
 */
#include "engine/ui/Window.h"

#include "engine/core/DelayObject.h"
#include "engine/core/GlobalEvents.h"
#include "engine/core/InputEvent.h"
#include "engine/core/SoundCalls.h"
#include "engine/display/Layer2D.h"
#include "engine/display/UIBounds.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/ui/TopLayer.h"
#include "engine/ui/Button.h"

#include <memory>

// The hooks are built on first use, so the start-up order of other globals does not matter. The
// caller gets a reference and installs hooks by assigning to its members.
WindowHooks& windowHooks()
{
    static WindowHooks hooks;
    return hooks;
}

// ---- Class-wide values ----------------------------------------------------------------------

int& Window::openWindowCount()
{
    static int count = 0;
    return count;
}

int& Window::pendingOpenCount()
{
    static int count = 0;
    return count;
}

std::string& Window::defaultOpenSound()
{
    static std::string name;
    return name;
}

std::string& Window::defaultCloseSound()
{
    static std::string name;
    return name;
}

// The function may be set to empty: playOpenAnimation then ends the opening at once instead of
// animating.
Window::DefaultAnimation& Window::defaultOpenAnimation()
{
    static DefaultAnimation animation = &Window::popOpen;
    return animation;
}

Window::DefaultAnimation& Window::defaultCloseAnimation()
{
    static DefaultAnimation animation = &Window::popClose;
    return animation;
}

bool& Window::defaultUsesFocusManager()
{
    static bool value = true;
    return value;
}

bool& Window::defaultFocusPointerMode()
{
    static bool value = false;
    return value;
}

// The counters are zeroed without regard to existing windows. No window may be open or pending at
// this point, or its later close would take a counter from 0 to -1.
void Window::resetWindowStatics()
{
    openWindowCount() = 0;
    pendingOpenCount() = 0;
    defaultOpenSound().clear();
    defaultCloseSound().clear();
    defaultOpenAnimation() = &Window::popOpen;
    defaultCloseAnimation() = &Window::popClose;
    defaultUsesFocusManager() = true;
    defaultFocusPointerMode() = false;
    windowHooks() = WindowHooks {};
    topLayerHooks() = TopLayerHooks {};
}

// ---- Construction -----------------------------------------------------------------------------

Window::Window()
{
    className = "Window";
    // Both defaults are copied at construction, so changing them later affects new windows only.
    usesFocusManager = defaultUsesFocusManager();
    focusPointerMode = defaultFocusPointerMode();
    layout.setup(std::string(), this, false);

    auto* backgroundSprite = new Sprite();
    addChildWithId(WindowChild::background, backgroundSprite);

    auto* titleField
        = new TextField(FontSlots::instance().getFontSlotName(0), titleFontSize, titleGridRows, titleGridColumns);
    addChildWithId(WindowChild::title, titleField);

    auto* button = new Button();
    button->setHotKey(closeHotKey, true, false, false);
    button->setPadButton(closePadButton, true, false, false);
    button->addEventListener(ButtonEventType::click, Functor(this, &Window::onCloseButtonClicked));
    addChildWithId(WindowChild::closeButton, button);

    GlobalEvents::addEventListener(GlobalEvent::screenResized, Functor(this, &Window::updatePlacement));
}

// Leaves the host first, then gives back what the window still holds: its share of the counters,
// its focus manager, the highlight, its delayed calls and its global listeners. Unlike onClose, it
// sends no window events and plays no sound itself.
Window::~Window()
{
    if (Layer2D* layer = getHost(); layer != nullptr && !layer->isDestroyed())
        layer->removeWindow(this);
    if (opened) {
        // The count drops before the pointer rule runs, so destroying the last open window is seen
        // there as a count of 0.
        --openWindowCount();
        opened = false;
        applyPointerRule(false);
        if (usesFocusManager)
            focusManager.deactivate();
    }
    releaseHighlight();
    if (openPending) {
        openPending = false;
        --pendingOpenCount();
    }
    cancelDelayedCallsTo(this, -1);
    destroyAllChildren();
    GlobalEvents::removeListenersOf(this);
}

Sprite* Window::getBackground() const
{
    return dynamic_cast<Sprite*>(getChildById(WindowChild::background));
}

TextField* Window::getTitle() const
{
    return dynamic_cast<TextField*>(getChildById(WindowChild::title));
}

Button* Window::getCloseButton() const
{
    return dynamic_cast<Button*>(getChildById(WindowChild::closeButton));
}

// ---- Opening and closing ------------------------------------------------------------------------

void Window::open(bool animated, int windowLevel)
{
    // Any negative level selects the window's own level, which is what the default argument of -1
    // does.
    if (windowLevel < 0)
        windowLevel = level;
    if (Layer2D* layer = getHost(); layer != nullptr)
        layer->showWindow(this, windowLevel, animated);
}

void Window::close(bool animated)
{
    if (Layer2D* layer = getHost(); layer != nullptr)
        layer->hideWindow(this, animated);
}

void Window::openAfterDelay(float seconds)
{
    // The flag keeps the shared counter at one per window: two calls before the delay ends raise
    // it by 1, not 2.
    if (!openPending) {
        openPending = true;
        ++pendingOpenCount();
    }
    callLater(Functor(this, &Window::openWhenDue), seconds);
}

void Window::openOnEvent(Event* event)
{
    (void)event;
    open(true, -1);
}

void Window::openWhenDue()
{
    // The pending mark is cleared before opening, so this window is not counted as pending and
    // open at once.
    if (openPending) {
        openPending = false;
        --pendingOpenCount();
    }
    open(true, -1);
}

void Window::closeAfterDelay(float seconds)
{
    callLater(Functor(this, &Window::closeWhenDue), seconds);
}

void Window::closeOnEvent(Event* event)
{
    (void)event;
    close(true);
}

void Window::closeWhenDue()
{
    close(true);
}

void Window::dismissOnEvent(Event* event)
{
    (void)event;
    close(true);
}

// The flag pairs hide and show requests. A second hold before a release does nothing, so a single
// release is enough to bring the highlight back.
void Window::holdHighlight()
{
    if (usesFocusManager && !highlightHeld_) {
        FocusManager::hideFocusHighlight();
        highlightHeld_ = true;
    }
}

void Window::releaseHighlight()
{
    if (highlightHeld_) {
        highlightHeld_ = false;
        FocusManager::showFocusHighlight();
    }
}

// Called to put the window into its opening state; the animation is started separately. For a
// window that is already open, the counter and the focus manager stay as they are, but onShow, the
// events and the sound run again.
void Window::onOpen()
{
    applyPointerRule(true);
    enable();
    if (!opened) {
        if (closing) {
            // The close animation's end comes now; the window being opened stays alive.
            reopening_ = true;
            onCloseAnimationDone(nullptr);
            reopening_ = false;
        }
        ++openWindowCount();
        if (usesFocusManager) {
            if (focusPointerMode)
                focusManager.activatePointerMode(true, true, false);
            else
                focusManager.activate(true, false);
        }
        // This has to come after the close animation was ended above, because onCloseAnimationDone
        // releases the highlight.
        holdHighlight();
    }
    opened = true;
    opening = true;
    placed = false;
    onShow();
    dispatch(WindowEvent::opened);
    playWindowSound(windowOpenSound, defaultOpenSound());
    broadcast(WindowEvent::opened);
}

// Puts the window into its closing state, which lasts until onCloseAnimationDone. The counter and
// focus manager are touched only if it was open, but the hide callback, events and sound follow in
// either case.
void Window::onClose()
{
    applyPointerRule(false);
    disable();
    if (openPending) {
        openPending = false;
        --pendingOpenCount();
        // Closing also withdraws a delayed open; otherwise the window would come back when the
        // delay ran out.
        cancelDelayedCall(Functor(this, &Window::openWhenDue), -1);
    }
    if (opened) {
        // An unfinished opening is ended first. That releases the highlight, which is then held
        // again below for the close animation.
        if (opening)
            onOpenAnimationDone(nullptr);
        --openWindowCount();
        if (usesFocusManager)
            focusManager.deactivate();
        holdHighlight();
    }
    opened = false;
    closing = true;
    onHide();
    dispatch(WindowEvent::closed);
    playWindowSound(windowCloseSound, defaultCloseSound());
    broadcast(WindowEvent::closed);
}

void Window::finishWithoutAnimation()
{
    releaseHighlight();
}

void Window::onOpenAnimationDone(Event* event)
{
    (void)event;
    // When the opening is ended early, the delayed call from playOpenAnimation must go too, or it
    // would end a later phase by mistake.
    cancelDelayedCall(Functor(this, &Window::onOpenAnimationDone), -1);
    opening = false;
    closing = false;
    releaseHighlight();
}

void Window::onCloseAnimationDone(Event* event)
{
    (void)event;
    cancelDelayedCall(Functor(this, &Window::onCloseAnimationDone), -1);
    opening = false;
    closing = false;
    releaseHighlight();
    // During onOpen `opened` is still false, so reopening_ is what keeps a reopened window from
    // being destroyed here. The destroy request comes last, and no member is used after it.
    if (destroyOnClose && !isOpen() && !reopening_)
        if (Layer2D* layer = getHost(); layer != nullptr)
            layer->destroyWindow(this);
}

void Window::broadcast(std::int32_t type)
{
    if (!broadcastsOpenClose)
        return;
    EventDispatcher* global = windowHooks().globalDispatcher ? windowHooks().globalDispatcher() : nullptr;
    if (global != nullptr)
        global->dispatch(type, this);
}

void Window::playWindowSound(const std::string& own, const std::string& fallback) const
{
    // The window's own sound wins over the class-wide one; with both names empty the window is
    // silent.
    const std::string& name = !own.empty() ? own : fallback;
    if (!name.empty())
        playSound(name);
}

bool Window::topWindowShowsPointer()
{
    const Window* top = windowHooks().applicationTopWindow ? windowHooks().applicationTopWindow() : nullptr;
    return top != nullptr && top->showsPointer;
}

// Acts only in hidden-pointer mode with a pointer sprite available. Opening reveals the pointer if
// this window shows it; closing hides it when the application's top window does not show it or no
// window is counted as open.
void Window::applyPointerRule(bool opening)
{
    const WindowHooks& hooks = windowHooks();
    if (!hooks.pointerHidden || !hooks.pointerHidden() || !hooks.pointerSprite)
        return;
    DisplayObject* pointer = hooks.pointerSprite();
    if (pointer == nullptr)
        return;
    if (opening) {
        if (showsPointer)
            pointer->setAlpha(1.0f);
        return;
    }
    if (!topWindowShowsPointer() || openWindowCount() == 0)
        pointer->setAlpha(0.0f);
}

bool Window::isTopWindow() const
{
    const Layer2D* layer = getHost();
    return isOpen() && layer != nullptr && layer->getTopWindow() == this;
}

bool Window::onCloseButton()
{
    // The event goes out before the close request, so listeners can tell a button press from other
    // ways of closing.
    dispatch(WindowEvent::closePressed);
    close(true);
    return true;
}

void Window::onCloseButtonClicked(Event* event)
{
    (void)event;
    onCloseButton();
}

// ---- Touches and layout -------------------------------------------------------------------------

bool Window::handleTouch(InputEvent* record)
{
    // A hosted window that is not open lets the touch pass. A window without a host goes on to the
    // checks below.
    if (getHost() != nullptr && !isOpen())
        return true;
    if (isOpen() && level == swallowAllLevel)
        return false;
    if (!UIComponent::handleTouch(record))
        return false;
    if (passTouchBegan || !isEnabled())
        return true;
    // The result is true only where the hit test finds nothing, so a touch on the open window
    // stops here and one beside it passes on.
    if (visible && isOpen() && record != nullptr)
        return hitTest(record, true, record->x, record->y) == 0;
    return true;
}

void Window::updateLayout()
{
    UIComponent::updateLayout();
    Sprite* backgroundSprite = getBackground();
    // A background without a positive size leaves the window's size alone, so a zero-sized one
    // cannot collapse it.
    if (fitsBackground && backgroundSprite != nullptr && backgroundSprite->width > 0.0f
        && backgroundSprite->height > 0.0f) {
        setWidth(backgroundSprite->width);
        setHeight(backgroundSprite->height);
    }
    if (TextField* field = getTitle(); field != nullptr)
        field->setPosition(marginX + titleOffsetX, height - marginY - field->getTextHeight(false) + titleOffsetY, 0.0f);
    Button* button = getCloseButton();
    // The part of the button beyond its pivot is scaled before the margin is taken off. With width
    // 400, a 40 wide button, pivot 20, scale 0.5 and margin 10, x is 400 - 10 - 10 = 380.
    if (placesCloseButton && button != nullptr)
        button->setPosition(width - (button->width - button->pivot.x) * button->scaleX - marginX,
            height - (button->height - button->pivot.y) * button->scaleY - marginY, 0.0f);
}

void Window::loadLayout(const std::string& name, const std::string& file)
{
    layoutName = name;
    const corvane::UIBounds& bounds = corvane::uiBounds();
    setWidth(bounds.getWidth());
    setHeight(bounds.getHeight());
    // The window now has the size of the UI bounds. Zeroing the background keeps updateLayout from
    // fitting the window back to it.
    if (Sprite* backgroundSprite = getBackground(); backgroundSprite != nullptr) {
        backgroundSprite->setWidth(0.0f);
        backgroundSprite->setHeight(0.0f);
    }
    layout.setup(std::string(), this, false);
    layout.loadLayout(name, file);
    DisplayObject* root = layout.getRoot();
    // The layout sits above the background, the title and the close button.
    if (root != nullptr && root->getParent() == this)
        setChildIndex(root, getNumChildren() - 1);
    const Functor listener(this, &Window::onLayoutEvent);
    // Removing the listener first keeps it registered once when a window loads a layout again.
    layout.removeEventListener(EventDispatcher::ANY_EVENT_TYPE, listener);
    layout.addAnyEventListener(listener);
    if (root != nullptr)
        root->playHideTransition(0.0f);
}
