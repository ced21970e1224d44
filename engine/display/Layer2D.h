// Layer2D: the layer for screen-space content in UI units - its camera and four queues, the
// overlays kept on top, the hosted windows with their modal cover and lock, alerts, floating
// messages and screen flashes.
//
// Windows are hosted by weak reference: a window deleted elsewhere leaves a dead entry that is
// skipped and dropped when met. The cover sits directly under the topmost open window of
// levels 1 to 5 and fades in (levels 1-3 dim, 4-5 stay clear but catch touches); overlays are
// moved above windows and the cover after every change. What the layer needs of the UI
// toolkit (its components, the localised strings, whether the application is paused) comes
// through `layer2DHooks`, filled in from above; unset hooks give neutral widgets.
#pragma once

#include "engine/display/HostedWindow.h"
#include "engine/display/Layer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Camera;
class RenderQueue;

// Events a 2D layer dispatches on itself, and the confirm answers.
namespace Layer2DEvent {
inline constexpr std::int32_t windowShown = 21213;
inline constexpr std::int32_t windowClosed = 21214;
inline constexpr std::int32_t alertShown = 21215;
inline constexpr std::int32_t alertClosed = 21216;
inline constexpr std::int32_t confirmed = 5600;
inline constexpr std::int32_t cancelled = 5601;
// A button click; its data is the button.
inline constexpr std::int32_t click = 1939;
} // namespace Layer2DEvent

// Floating message modes.
namespace MessageMode {
inline constexpr std::int32_t refreshNewest = 110000;
inline constexpr std::int32_t refreshAny = 110001;
inline constexpr std::int32_t useDefault = -1;
} // namespace MessageMode

// Named children and layout entries.
namespace Layer2DNames {
inline constexpr const char* windowCover = "windowScreen";
inline constexpr const char* messages = "layerMessages";
} // namespace Layer2DNames

// The layout manager as the layer sees it: a dispatcher of the layout's events that builds
// named layouts under a container and places named components by an anchor code. The neutral
// form (no toolkit) builds nothing and places by the display tree's alignment codes.
class LayoutManagerBase : public EventDispatcher {
public:
    LayoutManagerBase();
    ~LayoutManagerBase() override;
    virtual void setup(const std::string& layoutName, DisplayObject* containerObject, bool createRoot);
    // Builds a layout description under the container; false when none was built.
    virtual bool loadLayout(const std::string& name, const std::string& file);
    virtual void addComponent(DisplayObject* component, const std::string& name, std::int32_t anchorCode);
    // Places the named component again by its anchor code relative to the container.
    virtual void applyEntryTransform(const std::string& name);
    // The object a loaded layout was built under (null without one).
    virtual DisplayObject* getRoot() const { return nullptr; }
    const std::string& getLayoutName() const { return tag; }
    EventDispatcher& events() { return *this; }

protected:
    WeakPointer<DisplayObject> container;

private:
    std::map<std::string, WeakPointer<DisplayObject>> placed_;
    std::map<std::string, std::int32_t> anchors_;
};

// What the 2D layer needs from the layers above it. Unset factories give the neutral widgets
// of HostedWindow.h; unset services answer "?" for strings, "not paused", and the startup
// stopwatch's 64-bit milliseconds.
struct Layer2DHooks {
    std::function<std::unique_ptr<UIWidget>()> makeButton;
    std::function<std::unique_ptr<LayoutBase>(bool horizontal, float margin, float spacing)> makeLayout;
    std::function<std::unique_ptr<UIWidget>()> makeLabelBox;
    std::function<std::unique_ptr<HostedWindow>(std::int32_t kind)> makeAlertWindow;
    std::function<std::unique_ptr<LayoutManagerBase>()> makeLayoutManager;
    std::function<void()> showFocusHighlight;
    std::function<std::string(std::int32_t id)> localizedText;
    std::function<bool()> isApplicationPaused;
    std::function<std::int64_t()> clockMillis;
    // The application's screen layer: the container of layouts given none.
    std::function<DisplayObject*()> screenLayer;
    // The device's model class (keys of the saved layout edits); 0 when unset.
    std::function<std::int32_t()> deviceModel;
};
Layer2DHooks& layer2DHooks();

// Game thread only.
class Layer2D : public Layer {
public:
    static constexpr std::int32_t defaultAlertLevel = 3;
    static constexpr std::int32_t lowestModalLevel = 1;
    static constexpr std::int32_t highestModalLevel = 5;
    static constexpr std::int32_t highestDimmedLevel = 3;
    static constexpr float coverFadeSeconds = 0.2f;
    static constexpr float clearCoverAlpha = 0.001f;
    static constexpr float coverBackgroundAlpha = 0.5f;
    // The cover and flashes reach this far past the screen (UI units).
    static constexpr float coverOverhang = 1000.0f;
    static constexpr float messageColumnMargin = 10.0f;
    static constexpr float messageColumnSpacing = 2.0f;
    static constexpr std::int32_t messageColumnAlignment = 6;
    static constexpr std::int32_t messageColumnAnchor = 1;
    static constexpr float messagePadding = 10.0f;
    static constexpr float messageHeight = 30.0f;
    static constexpr float messageBackgroundAlpha = 0.8f;
    static constexpr float defaultFadeSeconds = 0.6f;
    static constexpr float refreshFadeSeconds = 0.1f;
    static constexpr std::int32_t confirmBackgroundColor = 0x333333;
    static constexpr float confirmWidth = 250.0f;
    static constexpr float confirmHeight = 150.0f;
    // tan(22.5 degrees): the camera sees 45 degrees vertically.
    static constexpr float halfFieldTangent = 0.4142135f;
    // Queue class-flag masks.
    static constexpr std::uint32_t mainQueueMask = 0;
    static constexpr std::uint32_t topQueueMask = 64;
    static constexpr std::uint32_t bottomQueueMask = 1;
    static constexpr std::uint32_t tempAlphaQueueMask = 288;
    static constexpr int screenPassList = 3;

    Layer2D();
    ~Layer2D() override;

    // ---- Layer ----
    void onEvent(Event* event) override;
    DisplayObject* addChild(DisplayObject* child) override;
    void submitRenderQueues(RenderPass* pass) override;
    // Takes the queues out of every pass they were handed to that still exists.
    void removeRenderQueuesFromPasses() override;
    bool transitionIn() override { return false; }
    bool transitionOut() override { return false; }
    void renderLayer() override;
    void setSize(float newWidth, float newHeight) override;
    // The longest show transition of the loaded layout; 0 for the empty name.
    virtual float loadLayout(const std::string& name, const std::string& file);
    virtual void onLayoutEvent(Event* event) { (void)event; }
    // A point relative to the screen centre in the camera's space.
    virtual Vector3 screenToCameraSpace(float px, float py, float pz) const;
    RenderQueue* findQueue(const std::string& name) const;

    // ---- Overlays ----
    virtual void addOverlay(DisplayObject* object);
    virtual void enableOverlay(DisplayObject* object);
    virtual void disableOverlay(DisplayObject* object);
    virtual void onOverlayDestroyed(Event* event);
    virtual void restackOverlays();

    // ---- Windows ----
    virtual HostedWindow* addWindow(HostedWindow* window);
    virtual void removeWindow(HostedWindow* window);
    virtual void destroyWindow(HostedWindow* window);
    virtual void removeAllWindows();
    virtual void releaseAllWindows();
    virtual HostedWindow* getTopWindow() const;
    virtual bool isAnyWindowOpen(bool withPending) const;
    virtual bool isBlockingWindowOpen(bool evenWhileOpening) const;
    virtual void bringWindowToFront(HostedWindow* window);
    virtual void sendWindowToBack(HostedWindow* window);
    virtual bool isWindowCoverEnabled() const;
    virtual UIWidget* getWindowCover() const { return cover_.get(); }
    virtual void showWindowCover(HostedWindow* window);
    virtual void hideWindowCover();
    virtual HostedWindow* getWindowByName(const std::string& name) const;
    virtual HostedWindow* getWindowBelow(HostedWindow* window) const;
    virtual void showWindow(HostedWindow* window, int windowLevel, bool animated);
    virtual void hideWindow(HostedWindow* window, bool animated);
    virtual void closeAllWindows();
    virtual std::vector<HostedWindow*> getWindows() const;
    virtual void lockWindowsFor(float seconds);
    virtual void unlockWindows();
    virtual void updateWindowCover();
    // The back key: 0 without an open window, else what the top window's close answers.
    virtual bool onBackPressed(Event* event);
    bool areWindowsUnlocked() const { return windowsUnlocked_; }

    // ---- Alerts (a negative level is the default alert level) ----
    virtual void setAlertStringId(const std::string& alertName, std::int32_t stringId);
    virtual void setAlertText(const std::string& alertName, const std::string& text);
    virtual HostedWindow* showAlertById(std::int32_t stringId, int windowLevel);
    virtual HostedWindow* showAlert(const std::string& text, int windowLevel);
    virtual HostedWindow* showAlertByIdWithListener(std::int32_t stringId, const Functor& listener, int windowLevel);
    virtual HostedWindow* showAlertWithListener(const std::string& text, const Functor& listener, int windowLevel);
    virtual void prepareAlert(HostedWindow* window, std::int32_t kind);
    virtual HostedWindow* showNamedAlert(const std::string& alertName, int windowLevel);
    virtual HostedWindow* showNamedAlertWithListener(
        const std::string& alertName, const Functor& listener, int windowLevel);
    virtual HostedWindow* removeAlert(const std::string& alertName);
    virtual HostedWindow* removeAlertWindow(HostedWindow* window);
    virtual HostedWindow* getAlertByName(const std::string& alertName) const;
    virtual void closeAlert(const std::string& alertName);
    virtual bool isAlertOpen(const std::string& alertName);
    virtual void destroyAllAlerts();
    virtual void closeAllAlerts();
    virtual HostedWindow* createAlert(const std::string& alertName, const std::string& text, std::int32_t kind);
    virtual HostedWindow* findReusableAlert(std::int32_t kind) const;
    virtual HostedWindow* buildAlert(const std::string& text, std::int32_t kind, int windowLevel);
    virtual HostedWindow* showAlertByName(const std::string& alertName, std::int32_t kind, int windowLevel);

    // ---- Floating messages (times in seconds; a negative hold stays until hidden) ----
    virtual bool hideMessage(const std::string& text);
    virtual void hideAllMessages(float seconds);
    virtual UIWidget* createMessageBox(const std::string& text);
    virtual UIWidget* showMessage(const std::string& text, std::int32_t tag, float hold);
    virtual UIWidget* showTimedMessage(
        const std::string& text, std::int32_t tag, std::int32_t mode, float delay, float hold);
    virtual UIWidget* showStickyMessage(const std::string& text, std::int32_t tag, std::int32_t mode, float hold);
    // Shows nothing while the key's interval since its last showing has not passed.
    virtual UIWidget* showMessageThrottled(
        const std::string& text, const std::string& key, std::int32_t tag, float interval, float hold);
    virtual void fadeIn(DisplayObject* object, float duration, float delay);
    virtual void fadeOut(DisplayObject* object, bool cancelOthers, float duration, float delay);
    LayoutBase* getMessageColumn() const { return messages_.get(); }

    // ---- Screen flashes ----
    virtual DisplayObject* flashScreen(std::int32_t rgb, float alphaValue, float fadeSeconds, float hold, float delay);
    virtual DisplayObject* pulseScreen(std::int32_t rgb, float alphaValue, float duration, float hold, float delay);

    std::int32_t defaultAlertLevelValue = defaultAlertLevel;
    std::int32_t defaultMessageMode = MessageMode::refreshNewest;

protected:
    struct Overlay {
        WeakPointer<DisplayObject> object;
        bool enabled = true;
    };
    // The message of the column that shows the text under the mode's comparison, or null.
    UIWidget* findMatchingMessage(const std::string& text, std::int32_t mode) const;
    UIWidget* addMessage(const std::string& text, float delay, float hold);
    DisplayObject* makeScreenFill(std::int32_t rgb, float alphaValue);
    void placeCover();
    // Shows an alert at its level (negative: the default) and tells the listeners.
    HostedWindow* presentAlert(HostedWindow* window, std::int32_t kind, int windowLevel);
    void dropWindowEntry(HostedWindow* window);

    WeakPointer<LayoutBase> messages_;
    std::unique_ptr<LayoutManagerBase> layoutManager_;
    std::vector<Overlay> overlays_;
    std::vector<std::unique_ptr<RenderQueue>> ownQueues_;
    std::vector<RenderPass*> passes_;
    std::unique_ptr<Camera> camera_;
    bool windowsUnlocked_ = true;
    WeakPointer<UIWidget> cover_;
    std::vector<WeakPointer<HostedWindow>> windows_;
    std::vector<WeakPointer<HostedWindow>> alerts_;
    std::map<std::string, std::string> alertTexts_;
    std::map<std::string, std::int32_t> alertStringIds_;
    std::map<std::string, std::int64_t> messageThrottle_;
};
