// TopLayer: the layer drawn last, above every screen: alerts, messages, the main window, the
// text-entry window, the prompt to turn the device, the ping read-out of online matches and the
// focus highlight of key and game-pad navigation.
#pragma once

#include "engine/display/Layer2D.h"

#include <cstdint>
#include <functional>
#include <string>

class TextField;
class Window;

// What the top layer reads from above the interface toolkit: the application fills it when it
// starts (its window hooks); tests fill their own. Unfilled: no ping, no online match, an empty
// service name, no orientation prompt, no cursor and no text-entry window.
struct TopLayerHooks {
    // The game network's measured ping time in milliseconds (0 before a measurement).
    std::function<std::int32_t()> pingTime;
    std::function<bool()> isInOnlineMatch;
    std::function<std::string()> serviceName;
    std::function<bool()> prefersLandscape;
    std::function<bool()> prefersPortrait;
    std::function<void()> toggleOrientation;
    // The pointer object shows a drawn cursor.
    std::function<bool()> cursorEnabled;
    // A new text-entry window with its title (and style) and maximum length, not yet added.
    std::function<Window*(const std::string& title, std::int32_t style, std::int32_t maxLength)> createTextInputWindow;
};
TopLayerHooks& topLayerHooks();

namespace TopLayerEvent {
// A text-entry window's entered text.
inline constexpr std::int32_t textEntered = 81293;
} // namespace TopLayerEvent

class TopLayer : public Layer2D {
public:
    static constexpr const char* pingTextName = "pingText";
    static constexpr const char* orientationPromptName = "orientationPrompt";
    static constexpr const char* cursorImage = "cursor.png";
    static constexpr float cursorSize = 64.0f;
    // The read-out's place: lower left of the layer, 5 units in.
    static constexpr std::int32_t pingAnchor = 6;
    static constexpr float pingOffset = 5.0f;
    static constexpr float pingAlpha = 0.6f;
    // Ping colours: up to 100 ms, up to 250 ms, above.
    static constexpr std::int32_t fastPing = 100;
    static constexpr std::int32_t slowPing = 250;
    static constexpr std::uint32_t fastPingColour = 0x66FF66;
    static constexpr std::uint32_t fairPingColour = 0xFFFF66;
    static constexpr std::uint32_t slowPingColour = 0xFF6666;
    // A text-entry window's maximum length when the caller gives none.
    static constexpr std::int32_t defaultTextLength = 256;
    static constexpr std::int32_t orientationPromptLevel = 1;

    TopLayer();
    ~TopLayer() override;

    void buildContent() override { }
    // Per frame: the ping read-out, then the orientation prompt.
    void update() override;

    // Replaces the main window: the old one is destroyed through the layer, the new one is
    // added and opened (animated, at its own level). Null only releases the old one.
    virtual void setMainWindow(Window* window);
    Window* getMainWindow() const { return mainWindow.get(); }

    // The screen's orientation is not one the application prefers.
    virtual bool needsOrientationPrompt() const;
    // Shows the prompt (a picture of the turning device and one button) unless it is up;
    // returns the new prompt, or none.
    virtual HostedWindow* showOrientationPrompt();
    virtual void onOrientationChecked(Event* event);
    // The prompt's button: the application's preferred orientation changes.
    virtual void onOrientationDeclined(Event* event);
    virtual void hideOrientationPrompt();
    // A fresh text-entry window, opened; the listener hears its entered text. None when the
    // application makes no text-entry windows.
    virtual Window* showTextInputWindow(
        const std::string& title, const Functor& listener, std::int32_t style, std::int32_t maxLength);
    virtual void onTextInputWindowClosed(Event* event);

    // After each frame's updates the focus highlight follows the focused control.
    void onLayersUpdated(Event* event);

    bool orientationPromptShown = false;
    // Owned by the layer through the display tree.
    WeakPointer<TextField> pingText;
    // Owned (destroyed with the layer); watched: reads null once the window died.
    WeakPointer<Window> mainWindow;
    // The pointer sprite, built only when the pointer object's cursor is enabled.
    DisplayObject* pointerSprite = nullptr;

private:
    void updatePingReadOut();
};
