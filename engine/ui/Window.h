// Window: the base of every dialog, pop-up and full-screen panel, hosted by a 2D layer.
//
// A window has a background (child 1000), a title (1001) and a close button (1002), its own
// focus manager and layout manager. The host opens and closes it (`onOpen`, `onClose`); the
// window counts itself among the open windows, pushes its focus manager, plays its open and
// close animations (the layout's transitions, else a short pop and fade) and tells the world
// through events 5501 (opened), 5500 (closed) and 5502 (close button pressed). States:
// closed, opening, open, closing (see `opened`, `opening`, `closing`). The window's delayed
// calls and tweens are bound to itself, so they keep running while a game is paused.
// Game thread only.
#pragma once

#include "engine/ui/FocusManager.h"
#include "engine/ui/LayoutManager.h"
#include "engine/ui/UIComponent.h"

#include <functional>
#include <string>

class Button;
class TextField;

// Window events and children.
namespace WindowEvent {
inline constexpr std::int32_t closed = 5500;
inline constexpr std::int32_t opened = 5501;
inline constexpr std::int32_t closePressed = 5502;
} // namespace WindowEvent

namespace WindowChild {
inline constexpr std::int32_t background = 1000;
inline constexpr std::int32_t title = 1001;
inline constexpr std::int32_t closeButton = 1002;
} // namespace WindowChild

class Window;

// What a window asks of the application above the toolkit; unset members answer neutrally
// (no hidden-pointer mode, no pointer sprite, no top window, not a pointer device, no global
// dispatcher). The application installs them.
struct WindowHooks {
    std::function<bool()> pointerHidden;
    std::function<DisplayObject*()> pointerSprite;
    // The top window of the application's top layer, else of its screen layer.
    std::function<Window*()> applicationTopWindow;
    // Device class 2: desktop scaling applies.
    std::function<bool()> isPointerDevice;
    std::function<EventDispatcher*()> globalDispatcher;
};
WindowHooks& windowHooks();

class Window : public UIComponent {
public:
    using DefaultAnimation = std::function<void(Window&)>;

    static constexpr std::int32_t closeHotKey = 75;
    static constexpr std::int32_t closePadButton = 1;
    static constexpr std::int32_t titleFontSize = 6;
    static constexpr std::int32_t titleGridRows = 8;
    static constexpr std::int32_t titleGridColumns = 9;
    static constexpr float defaultMargin = 10.0f;
    static constexpr float defaultDesktopScale = 1.6f;
    static constexpr float openAlphaSeconds = 0.15f;
    static constexpr float popSeconds = 0.2f;
    static constexpr float popStartScale = 0.9f;
    static constexpr int quadraticOut = 2;
    static constexpr int quinticOut = 5;
    // Window levels with their meaning.
    static constexpr std::int32_t swallowAllLevel = 2;

    Window();
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // ---- Hosting ----
    void open(bool animated = true, int windowLevel = -1) override;
    void close(bool animated = true) override;
    bool isOpenPending() const override { return openPending; }
    void openAfterDelay(float seconds);
    void openOnEvent(Event* event);
    void openWhenDue();
    void closeAfterDelay(float seconds);
    void closeOnEvent(Event* event);
    void closeWhenDue();
    void dismissOnEvent(Event* event);
    void onOpen() override;
    void onClose() override;
    virtual void onShow() { }
    virtual void onHide() { }
    virtual void onOpenAnimationDone(Event* event);
    // The host opened or closed the window without animation: the highlight request the
    // open or close took back is returned now (the state stays until the next change).
    void finishWithoutAnimation() override;
    void onCloseAnimationDone(Event* event);
    void playOpenAnimation() override;
    void playCloseAnimation() override;
    bool isOpen() const override { return opened; }
    bool isOpening() const override { return opened && opening; }
    bool isClosing() const override { return closing; }
    bool isTopWindow() const;
    bool onCloseButton() override;
    void onCloseButtonClicked(Event* event);
    virtual void onLayoutEvent(Event* event) { (void)event; }
    bool closesOnBack() const override { return backKeyCloses; }
    void updatePlacement(Event* event);
    bool isLandscape() const { return width >= height; }
    bool isPortrait() const { return height > width; }
    bool handleTouch(InputEvent* record) override;
    void updateLayout() override;
    virtual void loadLayout(const std::string& name, const std::string& file);

    // Placement scale: desktopScale / pixels per logical unit on pointer devices with
    // desktop scaling, else 1 (also while the pixels per unit are not positive).
    double placementScale() const;
    // Whether the top window of the application shows the pointer (false without one).
    static bool topWindowShowsPointer();

    // The children by id (a subclass may replace them); null when absent or of another kind.
    Sprite* getBackground() const;
    TextField* getTitle() const;
    Button* getCloseButton() const;
    FocusManager& getFocusManager() { return focusManager; }
    LayoutManager& getLayout() { return layout; }

    // Process-wide values; `resetWindowStatics` restores them for tests.
    static int& openWindowCount();
    static int& pendingOpenCount();
    static std::string& defaultOpenSound();
    static std::string& defaultCloseSound();
    static DefaultAnimation& defaultOpenAnimation();
    static DefaultAnimation& defaultCloseAnimation();
    static bool& defaultUsesFocusManager();
    static bool& defaultFocusPointerMode();
    static void resetWindowStatics();
    // The built-in pop and fade.
    static void popOpen(Window& window);
    static void popClose(Window& window);

    bool opened = false;
    bool opening = false;
    bool openPending = false;
    bool closing = false;
    bool placed = false;
    bool desktopScaling = false;
    bool showsPointer = true;
    bool fitsBackground = true;
    bool placesCloseButton = true;
    bool broadcastsOpenClose = true;
    bool focusPointerMode = false;
    bool backKeyCloses = true;
    float marginX = defaultMargin;
    float marginY = defaultMargin;
    float titleOffsetX = 0.0f;
    float titleOffsetY = 0.0f;
    float desktopScale = defaultDesktopScale;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    std::string windowOpenSound;
    std::string windowCloseSound;
    std::string layoutName;

protected:
    FocusManager focusManager;
    LayoutManager layout;

private:
    // One highlight show request is held back from open (or close) until its animation ends.
    void holdHighlight();
    void releaseHighlight();
    void broadcast(std::int32_t type);
    void playWindowSound(const std::string& own, const std::string& fallback) const;
    void applyPointerRule(bool whileClosing);
    // Retargets a running tween of the field; false when none runs.
    bool retarget(float* field, float target, bool onlyWhileOpen);

    // Set while onOpen ends a close animation: the host does not destroy the window then.
    bool reopening_ = false;
    bool highlightHeld_ = false;
};
