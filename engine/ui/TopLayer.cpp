/*
 * Builds the layer's standing children once in the constructor, then re-evaluates the ping
 * read-out and the orientation prompt on every update. Application state arrives through the
 * shared hooks: the service name and the cursor switch are read only during construction, so they
 * must be filled before it, while the others are asked at each use. The prompt is driven by
 * comparing screen and preference each frame, with orientationPromptShown keeping it from opening
 * twice. The main window is replaced and destroyed through the layer, and its weak pointer is
 * cleared before each destruction.
 */
#include "engine/ui/TopLayer.h"

#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/display/Sprite.h"
#include "engine/display/UIBounds.h"
#include "engine/text/StringIds.h"
#include "engine/text/Text.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/ui/Button.h"
#include "engine/ui/ConfirmWindow.h"
#include "engine/ui/FocusHighlight.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/LayoutManager.h"
#include "engine/ui/Window.h"

namespace {

// The read-out's text field: the default font at size 4, an 8 x 9 glyph grid.
constexpr std::int32_t pingFontSize = 4;
constexpr std::int32_t pingGridRows = 8;
constexpr std::int32_t pingGridColumns = 9;

// The named alerts and their texts' string ids.
struct NamedAlert {
    const char* name;
    std::int32_t stringId;
};
constexpr NamedAlert namedAlerts[] = {
    { "loading", StringId::MESSAGE_LOADING },
    { "GameCenter.notAvailable", StringId::ERROR_GENERIC },
    { "IAP.connectionError", StringId::ERROR_OFFLINE },
    { "IAP.invalidProductError", StringId::ERROR_GENERIC },
    { "IAP.permissionsError", StringId::ERROR_PERMISSIONS },
    { "IAP.purchaseError", StringId::ERROR_GENERIC },
    { "IAP.purchaseComplete", StringId::MESSAGE_SUCCESS },
};
// Kept out of the table because its text is built with the service name as an argument, so a bare
// string id cannot describe it.
constexpr const char* notLoggedInAlert = "GameCenter.notLoggedIn";

// The texts the layer shows are the string table's rows of these ids.
static_assert(StringId::LABEL_SEPARATOR == 105 && StringId::LABEL_PING == 194);
static_assert(StringId::MESSAGE_SUCCESS == 838 && StringId::MESSAGE_LOADING == 840);
static_assert(StringId::ERROR_GENERIC == 1088 && StringId::ERROR_OFFLINE == 1089 && StringId::ERROR_PERMISSIONS == 1093
    && StringId::ERROR_LOG_IN == 1094);

} // namespace

// The one shared set of hooks, created on the first call. The reference is mutable, so filling it
// here changes what every later reader gets; each hook may be empty and is tested before it is
// called.
TopLayerHooks& topLayerHooks()
{
    static TopLayerHooks hooks;
    return hooks;
}

TopLayer::TopLayer()
{
    className = "TopLayer";
    // In the application's default font: a field made without a font draws nothing.
    auto* ping = new TextField(FontSlots::instance().getFontSlotName(0), pingFontSize, pingGridRows, pingGridColumns);
    ping->setAlpha(0.0f);
    addChild(ping);
    pingText.set(ping);
    // Only a LayoutManager takes the offsets and returns an entry to mark as scaled; another kind
    // of layout manager gets the anchor alone, and without one the field is left unplaced.
    if (auto* manager = dynamic_cast<LayoutManager*>(layoutManager_.get()); manager != nullptr) {
        LayoutEntry* entry
            = manager->addComponentEntry(ping, pingTextName, this, pingAnchor, false, pingOffset, pingOffset, 0.0f);
        if (entry != nullptr)
            entry->layoutScaled = true;
    } else if (layoutManager_ != nullptr) {
        layoutManager_->addComponent(ping, pingTextName, pingAnchor);
    }
    for (const NamedAlert& alert : namedAlerts)
        setAlertStringId(alert.name, alert.stringId);
    const TopLayerHooks& hooks = topLayerHooks();
    setAlertText(notLoggedInAlert,
        Text::localizedText(StringId::ERROR_LOG_IN, hooks.serviceName ? hooks.serviceName() : std::string()));
    GlobalEvents::addEventListener(GlobalEvent::layersUpdated, Functor(this, &TopLayer::onLayersUpdated));
    // The one focus highlight becomes this layer's child and stays above its windows, as the
    // read-out does.
    FocusHighlight* highlight = FocusManager::adoptFocusHighlight();
    addChild(highlight);
    // Both objects are already children when they are registered as overlays, and the restacking
    // follows once both are known.
    addOverlay(ping);
    addOverlay(highlight);
    restackOverlays();
    if (hooks.cursorEnabled && hooks.cursorEnabled()) {
        pointerSprite = addChild(new Sprite(cursorImage, cursorSize, cursorSize));
    }
}

void TopLayer::onLayersUpdated(Event* event)
{
    (void)event;
    FocusManager::refreshFocusHighlight();
}

TopLayer::~TopLayer()
{
    // A Functor built from the same object and method identifies the listener added in the
    // constructor. It has to go before the layer does, or the global event would call into a
    // destroyed object.
    GlobalEvents::removeEventListener(GlobalEvent::layersUpdated, Functor(this, &TopLayer::onLayersUpdated));
    // The main window is part of the layer and goes with it.
    if (Window* window = mainWindow.get(); window != nullptr) {
        mainWindow.reset();
        destroyWindow(window);
    }
}

// Passing the current window again changes nothing; without that test it would be destroyed and
// then added back. A window that has died already reads as null here, so nothing is destroyed
// twice.
void TopLayer::setMainWindow(Window* window)
{
    if (mainWindow.get() == window)
        return;
    if (Window* old = mainWindow.get(); old != nullptr) {
        // Cleared first, so code that runs during the destruction and asks for the main window
        // gets null, not a window half torn down.
        mainWindow.reset();
        destroyWindow(old);
    }
    mainWindow.set(window);
    if (window != nullptr) {
        addWindow(window);
        window->open(true, -1);
    }
}

void TopLayer::update()
{
    // The base update runs first, so the read-out and the prompt are settled after the layer's own
    // work. The show and hide calls repeat each frame and rely on orientationPromptShown to do
    // nothing when the state is unchanged.
    Layer2D::update();
    updatePingReadOut();
    if (needsOrientationPrompt())
        showOrientationPrompt();
    else
        hideOrientationPrompt();
}

void TopLayer::updatePingReadOut()
{
    TextField* field = pingText.get();
    if (field == nullptr)
        return;
    const TopLayerHooks& hooks = topLayerHooks();
    const std::int32_t ping = hooks.pingTime ? hooks.pingTime() : 0;
    const bool online = hooks.isInOnlineMatch && hooks.isInOnlineMatch();
    // A missing hook counts as ping 0 or offline. The field is hidden through its alpha and not
    // removed, so it keeps its place and shows again as soon as a measurement of 1 or more arrives
    // in an online match.
    if (ping < 1 || !online) {
        field->setAlpha(0.0f);
        return;
    }
    field->setAlpha(pingAlpha);
    // The localized strings are temporaries that live until this whole statement ends, so their
    // c_str pointers are valid only for this call.
    field->setTextFormat("%s%s %d", Text::localizedText(StringId::LABEL_PING).c_str(),
        Text::localizedText(StringId::LABEL_SEPARATOR).c_str(), ping);
    // Both limits are inclusive: 100 is still fast, 101 to 250 is fair and 251 is slow.
    field->setTextColor(ping <= fastPing ? fastPingColour : (ping <= slowPing ? fairPingColour : slowPingColour));
}

bool TopLayer::needsOrientationPrompt() const
{
    const TopLayerHooks& hooks = topLayerHooks();
    // Both preferences must be known. With only one hook filled there is no prompt, whatever the
    // screen's orientation.
    if (!hooks.prefersLandscape || !hooks.prefersPortrait)
        return false;
    const corvane::UIBounds& bounds = corvane::uiBounds();
    return (bounds.isScreenLandscape() && !hooks.prefersLandscape())
        || (bounds.isScreenPortrait() && !hooks.prefersPortrait());
}

HostedWindow* TopLayer::showOrientationPrompt()
{
    if (orientationPromptShown)
        return nullptr;
    // Stays set until hideOrientationPrompt, even if the user closes the window. A closed prompt
    // therefore does not reopen on the next frame while the mismatch lasts.
    orientationPromptShown = true;
    const TopLayerHooks& hooks = topLayerHooks();
    const bool portrait = hooks.prefersPortrait && hooks.prefersPortrait();
    const std::string icon = portrait ? "icon_rotate_device_to_portrait" : "icon_rotate_device_to_landscape";
    HostedWindow* window = showAlertWithListener(
        " [{" + icon + ":scale:0.6}] ", Functor(this, &TopLayer::onOrientationChecked), orientationPromptLevel);
    if (window == nullptr)
        return nullptr;
    window->setName(orientationPromptName);
    // Alerts are kept for reuse; this one is changed too much to be handed out again as a
    // plain confirmation.
    window->destroyOnClose = true;
    if (auto* confirm = dynamic_cast<ConfirmWindow*>(window); confirm != nullptr) {
        if (Button* ok = confirm->getConfirmButton(); ok != nullptr)
            ok->setAlpha(0.0f);
        // Centres the remaining button: a window 400 wide and a button of scaled width 100 give x
        // = 150.
        if (Button* cancel = confirm->getCancelButton(); cancel != nullptr)
            cancel->x = (window->width - cancel->getScaledWidth()) / 2.0f;
    }
    window->addEventListener(Layer2DEvent::cancelled, Functor(this, &TopLayer::onOrientationDeclined));
    return window;
}

// Deliberately empty: the alert is given a listener, but the prompt acts only on the cancelled
// event, handled by onOrientationDeclined.
void TopLayer::onOrientationChecked(Event* event)
{
    (void)event;
}

void TopLayer::onOrientationDeclined(Event* event)
{
    (void)event;
    const TopLayerHooks& hooks = topLayerHooks();
    if (hooks.toggleOrientation)
        hooks.toggleOrientation();
}

void TopLayer::hideOrientationPrompt()
{
    if (!orientationPromptShown)
        return;
    // Cleared before the lookup, so a prompt that was already closed also resets the state and a
    // later mismatch can show a new one.
    orientationPromptShown = false;
    if (HostedWindow* window = getWindowByName(orientationPromptName); window != nullptr)
        window->close(true);
}

Window* TopLayer::showTextInputWindow(
    const std::string& title, const Functor& listener, std::int32_t style, std::int32_t maxLength)
{
    const TopLayerHooks& hooks = topLayerHooks();
    if (!hooks.createTextInputWindow)
        return nullptr;
    // A maxLength of 0 or less selects the default of 256; 20 is passed on as 20.
    Window* window = hooks.createTextInputWindow(title, style, maxLength > 0 ? maxLength : defaultTextLength);
    if (window == nullptr)
        return nullptr;
    window->destroyOnClose = true;
    addWindow(window);
    // Both listeners are attached before the window opens, so no event sent during or after
    // opening is missed.
    window->addEventListener(TopLayerEvent::textEntered, listener);
    window->addEventListener(WindowEvent::closed, Functor(this, &TopLayer::onTextInputWindowClosed));
    window->open(true, -1);
    return window;
}

void TopLayer::onTextInputWindowClosed(Event* event)
{
    auto* window = event != nullptr ? static_cast<EventDispatcher*>(event->data) : nullptr;
    if (window == nullptr)
        return;
    // Drops the text listeners by event kind, since the caller's Functor is not stored and cannot
    // be named here; the layer's own closed listener is removed by its exact Functor.
    window->removeEventListeners(TopLayerEvent::textEntered);
    window->removeEventListener(WindowEvent::closed, Functor(this, &TopLayer::onTextInputWindowClosed));
}
