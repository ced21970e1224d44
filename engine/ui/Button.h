// Button: the pressable control of the toolkit: touch, pointer, key and pad handling, the
// pressed look, hold repeat, its events, hot key, pad button, input action, key-hint placement,
// group lock and focus press, and the list of live buttons.
#pragma once

#include "engine/ui/UIComponent.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

// Button events, dispatched on the button.
namespace ButtonEventType {
inline constexpr std::int32_t press = 1937;
inline constexpr std::int32_t release = 1938;
inline constexpr std::int32_t click = 1939;
inline constexpr std::int32_t moved = 1940;
inline constexpr std::int32_t holdRepeat = 1941;
inline constexpr std::int32_t left = 1942;
inline constexpr std::int32_t entered = 1943;
inline constexpr std::int32_t doubleTap = 1944;
inline constexpr std::int32_t longPress = 1945;
inline constexpr std::int32_t forcePressBegan = 1946;
inline constexpr std::int32_t forcePressEnded = 1947;
inline constexpr std::int32_t forceClick = 1948;
inline constexpr std::int32_t tooltipShown = 1949;
inline constexpr std::int32_t tooltipHidden = 1950;
} // namespace ButtonEventType

// The window event on the application's dispatcher that a held button gives up its press on.
namespace ButtonWindowEvent {
inline constexpr std::int32_t opened = 5501;
} // namespace ButtonWindowEvent

// The anchor kinds of a touch region (how x, y, width and height span each axis).
// (x, y) is that corner or the centre of the rectangle; any other kind anchors at the top right.
namespace TouchRegionKind {
inline constexpr std::int32_t topLeft = 0;
inline constexpr std::int32_t bottomLeft = 2;
inline constexpr std::int32_t bottomRight = 3;
inline constexpr std::int32_t centred = 4;
} // namespace TouchRegionKind

// A touch region: a rectangle with an anchor kind.
struct TouchRegion {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    std::int32_t kind = TouchRegionKind::bottomLeft;
};

// What an input action of the key-mapping table binds a button to.
struct InputActionBinding {
    std::int32_t key = -1;
    std::int32_t padButton = -1;
    bool showsHint = false;
    bool hidesButton = false;
    bool keysOnly = false;
    std::set<std::int32_t> extraKeys;
    std::set<std::int32_t> extraPadButtons;
};

// The key-mapping table as the toolkit sees it (the game fills it in): the binding of an
// action by name (none: unknown), and the dispatcher that sends `mappingChanged`. Unset: no
// action is known and nothing is listened to.
struct KeyMappingHooks {
    static constexpr std::int32_t mappingChanged = 1893;
    std::function<std::optional<InputActionBinding>(const std::string& name)> find;
    std::function<EventDispatcher*()> dispatcher;
};
KeyMappingHooks& keyMappingHooks();

class LabelBox;
class Sprite;

class Button : public UIComponent {
public:
    static constexpr std::int32_t backgroundId = 1000;
    static constexpr float defaultClickTolerance = 10.0f;
    static constexpr float defaultMaxClickTime = 2.0f;
    static constexpr float defaultReleaseDuration = 0.2f;
    static constexpr std::int32_t defaultPressEasing = 2;
    static constexpr std::int32_t defaultReleaseEasing = -1;
    // The duration a restarted look animates over when its own is 0.
    static constexpr float restartDuration = 0.1f;
    static constexpr float defaultDarkenFactor = 0.25f;
    static constexpr std::int32_t white = 0xFFFFFF;
    static constexpr std::int32_t leftMouseButton = 0;
    static constexpr std::int32_t rightMouseButton = 1;
    static constexpr std::uint16_t lastPhase = 10;
    static constexpr std::uint16_t doubleTapCount = 2;
    static constexpr const char* animationName = "buttonAnimation";

    // Options: release the press when a window opens; used in key and pad handling.
    static constexpr std::uint8_t releaseOnWindowOpen = 0x1;
    static constexpr std::uint8_t keyHandling = 0x2;
    static constexpr std::int32_t displayKind = 11;
    static constexpr std::int32_t noCode = -1;
    // The holder code of a press made by focus.
    static constexpr std::int32_t focusTouchId = 100;
    // The default key-hint anchor: the bottom-right corner.
    static constexpr std::int32_t defaultKeyHintAlignH = 3;
    static constexpr std::int32_t defaultKeyHintAlignV = 1;

    Button();
    ~Button() override;

    // Every live button in creation order.
    static const std::vector<Button*>& buttonList();

    // Ends a press without a click; no event.
    void release() override;
    bool isPressed() const { return pressed; }
    bool isForcePressed() const { return forcePressed; }
    // Without events: true presses (press time now, positions 0), false is release().
    virtual void setPressed(bool on);
    float getTouchX() const { return touchX; }
    float getTouchY() const { return touchY; }
    float getPressX() const { return pressX; }
    float getPressY() const { return pressY; }
    float getHeldTime() const { return heldTime; }

    // ---- Input ----
    // True passes the record on; false consumes it.
    bool handleTouch(InputEvent* record) override;
    virtual bool isInTouchRegion(InputEvent* record);
    virtual void setTouchRegion(float threshold, float rx, float ry, float rw, float rh);
    virtual void clearTouchRegion();
    virtual void releaseOnTouchBegan(std::int32_t finger);
    virtual void releaseOnTouchEnded(std::int32_t finger);
    virtual void releaseOnTouchTaken(std::int32_t finger);
    // Releases a held button with event 1938 while a modal window cover shows.
    virtual void cancelPressForModal(Event* event);
    void setVisible(bool on, float delay = 0.0f) override;
    void disable() override;

    // ---- Hold repeat and the frame update ----
    virtual void setHoldRepeat(float interval, bool constantRate);
    virtual void enableHoldRepeat(float interval, bool constantRate) { setHoldRepeat(interval, constantRate); }
    virtual bool isHoldRepeatEnabled() const { return holdRepeat; }
    virtual void disableHoldRepeat() { holdRepeat = false; }
    virtual void fireHoldRepeat();
    virtual void startUpdatingIfNeeded();
    virtual void startUpdating();
    virtual void onFrameUpdate(Event* event);
    virtual void setBackgroundFrame(std::int32_t frame);

    // ---- Pressed look ----
    virtual void setPressedScale(float pressedValue, float normalValue);
    virtual void setPressedRotation(float pressedValue, float normalValue);
    virtual void setPressedAlpha(float pressedValue, float normalValue);
    virtual void setPressedBackgroundAlpha(float pressedValue, float normalValue);
    virtual void setPressedColor(std::int32_t pressedValue, std::int32_t normalValue);
    // Each channel of the background colour moved towards 0 by the factor (clamped to 0..1).
    virtual void setPressedDarken(float factor);
    virtual void restoreColor();
    virtual void restoreBackgroundAlpha();
    // Replaces the overlay (the old one is destroyed); drawn only while pressed.
    virtual DisplayObject* setOverlay(DisplayObject* shown, bool replacesBackground, float ox, float oy);
    Sprite* getBackground() const;

    // ---- Decorations and layout ----
    static constexpr std::int32_t iconId = 1010;
    static constexpr std::int32_t badgeId = 20;
    static constexpr std::int32_t hintLabelId = 1001;
    // Side codes of the decorations on the UI's y-up axis.
    static constexpr std::int32_t sideTop = 0;
    static constexpr std::int32_t sideBottom = 1;
    static constexpr std::int32_t sideLeft = 2;
    static constexpr std::int32_t sideRight = 3;
    static constexpr std::int32_t sideCentre = 6;
    static constexpr float defaultHighlightShiftY = 5.0f;
    static constexpr float defaultTooltipBackgroundAlpha = 0.4f;
    static constexpr float defaultTooltipFadeIn = 0.1f;
    static constexpr float defaultTooltipDelay = 0.4f;
    static constexpr float defaultTooltipOffsetY = 5.0f;
    static constexpr float defaultTooltipWidth = 80.0f;
    static constexpr float defaultTooltipHeight = 40.0f;
    static constexpr float tooltipBoxPadding = 3.0f;
    static constexpr float tooltipPhoneScale = 1.0f;
    static constexpr float tooltipScale = 0.75f;
    // A fixed-size tooltip on a pointer device is this many screen units per UI unit tall.
    static constexpr float tooltipFixedScreenScale = 1.6f;
    static constexpr std::int32_t black = 0x000000;
    static constexpr std::int32_t tooltipAreaColor = 0xFF0000;
    // How long a dismissing touch keeps the button disabled, and the fade of that dismissal.
    static constexpr float tooltipDismissSeconds = 0.1f;
    // The fade of a shown tooltip whose button goes.
    static constexpr float tooltipFadeOutSeconds = 0.2f;
    static constexpr float highlightShowDuration = 0.1f;
    static constexpr const char* paddingName = "padding";
    // Badge text sizes: font size, frame-grid rows and columns.
    static constexpr std::int32_t badgeFontSize = 10;
    static constexpr std::int32_t badgeGridRows = 8;
    static constexpr std::int32_t badgeGridColumns = 9;
    static constexpr std::int32_t keyNameCount = 103;
    static constexpr std::int32_t padNameCount = 18;
    // The name shown for a key or pad-button code; empty out of range.
    static std::string keyName(std::int32_t code);
    static std::string padButtonName(std::int32_t code);

    void updateLayout() override;
    DisplayObject* addChild(DisplayObject* child) override;
    virtual void setIconOffset(float ox, float oy);
    virtual DisplayObject* setIcon(DisplayObject* shown);
    virtual void setIconTexture(const std::string& name);
    virtual void setIconTextureScaled(const std::string& name, float scale);
    virtual void setIconTextureAt(const std::string& name, float scale, float ox, float oy);
    virtual void setIconInset(float fill, bool keep);
    DisplayObject* getIcon() const { return icon.get(); }
    virtual bool hasBadge() const { return badge.get() != nullptr; }
    virtual void setBadgeTexture(const std::string& name);
    virtual void setBadgeTextureScaled(const std::string& name, float scale);
    virtual void setBadgeTextureAt(const std::string& name, float scale, float ox, float oy);
    virtual void setBadgeAlignment(
        const std::string& name, std::int32_t alignH, std::int32_t alignV, float scale, float ox, float oy);
    // Nothing (null) without a badge.
    virtual TextField* setBadgeText(const std::string& text, const std::string& style);
    virtual void removeBadge();
    Sprite* getBadge() const { return badge.get(); }
    virtual void setHighlight(DisplayObject* shown, std::int32_t alignH, std::int32_t alignV, bool showNow, float ox,
        float oy, float holdTime);
    virtual void showHighlight(float duration, float holdTime);
    virtual bool isHighlightShown() const;
    // The invisible "padding" fill that widens the touch area; null when every side is 0 or
    // less. (setPadding of the widget base sets layout paddings, hence the name.)
    virtual DisplayObject* setTouchPadding(float left, float top, float right, float bottom);

    bool sizeFromBackground = true;
    WeakPointer<DisplayObject> icon;
    float iconOffsetX = 0.0f;
    float iconOffsetY = 0.0f;
    std::int32_t iconAlignH = sideCentre;
    std::int32_t iconAlignV = sideCentre;
    float iconFill = 0.0f;
    bool iconFollowsLayout = true;
    WeakPointer<Sprite> badge;
    WeakPointer<TextField> badgeText;
    float badgeOffsetX = 0.0f;
    float badgeOffsetY = 0.0f;
    std::int32_t badgeAlignH = sideRight;
    std::int32_t badgeAlignV = sideBottom;
    WeakPointer<DisplayObject> highlight;
    bool highlightShown = false;
    std::int32_t highlightSideH = sideCentre;
    std::int32_t highlightSideV = sideTop;
    float highlightShiftX = 0.0f;
    float highlightShiftY = defaultHighlightShiftY;
    WeakPointer<LabelBox> keyHint;
    WeakPointer<LabelBox> tooltip;
    WeakPointer<Button> tooltipClickArea;
    bool tooltipShown = false;
    bool tooltipIsClickable = false;
    bool tooltipOnPress = true;
    bool tooltipSuppressed = false;
    // On a pointer device the tooltip keeps its size on screen whatever the UI scale.
    bool tooltipFixedSize = false;
    float tooltipBackgroundAlpha = defaultTooltipBackgroundAlpha;
    float tooltipFadeIn = defaultTooltipFadeIn;
    float tooltipDelay = defaultTooltipDelay;
    float tooltipHideDelay = 0.0f;
    float tooltipOffsetX = 0.0f;
    float tooltipOffsetY = defaultTooltipOffsetY;
    float tooltipWidth = defaultTooltipWidth;
    float tooltipHeight = defaultTooltipHeight;
    std::int32_t tooltipAlignH = sideCentre;
    std::int32_t tooltipAlignV = sideTop;
    // The box every key hint copies (made by the application on pointer devices only).
    static WeakPointer<LabelBox>& keyHintTemplate();
    // Replaces the pause glyph by a text when not empty.
    static std::string pauseGlyphText;
    // The template goes when the application starts tearing down (registered once per process).
    static void registerKeyHintTeardown();
    static void onApplicationTeardown(Event* event);

    // ---- Tooltip (absent in a plain button) ----
    virtual bool isTooltipShown() const;
    virtual bool tooltipShowsOnPress() const { return tooltipOnPress && tooltip.get() != nullptr; }
    virtual bool tooltipClickable() const { return tooltipIsClickable; }
    virtual bool hasTooltip() const { return tooltip.get() != nullptr; }
    // A clickable tooltip is dismissed by a touch anywhere (an invisible button over it).
    virtual void setTooltipClickable(bool on);
    virtual void makeTooltipClickable();
    virtual void onTooltipClicked(Event* event);
    // An empty text destroys the box.
    virtual void setTooltip(const std::string& text, const std::string& style);
    virtual void showTooltip(float fadeIn, float delay);
    // The uniform scale a shown tooltip takes on this device.
    float tooltipBoxScale() const;
    virtual void hideTooltip(float duration, float delay);
    virtual void hideHighlight(float duration);

    // ---- Focus: a focused button is pressed, confirming clicks it ----
    void setFocused(bool on) override;
    // True when not taken (invisible, disabled or transparent); else clicks and answers
    // `passActivation`.
    bool activate() override;

    // ---- Press look (extended by the buttons that show a state) ----
    virtual void animatePress(InputEvent* record, bool restart);
    virtual void animateRelease(InputEvent* record, bool restart);
    virtual void animateClick(InputEvent* record);
    virtual void resetPressState();
    // A ButtonEvent of the type built from the record (a blank touch record for null).
    void dispatchButtonEvent(std::int32_t type, InputEvent* record);
    // Sends a new ButtonEvent like the given one (type, touch id, position and record) from
    // this button; nothing for null.
    virtual void dispatchTouchEvent(const ButtonEvent* event);

    // ---- Keys, pad buttons and input actions ----
    virtual void clearActionId();
    virtual void setActionId(const std::string& name);
    virtual void applyKeyMapping();
    virtual const std::string& getActionId() const { return actionId; }
    virtual void setHotKey(std::int32_t key, bool showHint, bool hideButton, bool onlyKeys);
    virtual std::int32_t getHotKey() const { return hotKey; }
    virtual void addHotKey(std::int32_t key);
    virtual bool removeHotKey(std::int32_t key);
    virtual void setPadButton(std::int32_t button, bool showHint, bool hideWhilePadConnected, bool onlyKeys);
    virtual std::int32_t getPadButton() const { return padButton; }
    virtual void addPadButton(std::int32_t button);
    virtual bool removePadButton(std::int32_t button);
    virtual void setKeyHintsVisible(bool on);
    virtual void setKeyHintVisibility(bool keys, bool hintShown);
    virtual bool isPadHintVisible() const { return keyHintShown; }
    virtual void setKeyHintPlacement(
        std::int32_t alignH, std::int32_t alignV, float offsetX, float offsetY, bool alignsPivot);
    virtual void setHotKeyHintStyle(std::int32_t keyCode);
    virtual void setPadHintStyle(std::int32_t code);
    // Builds, updates or hides the key-glyph hint; nothing without the hint template.
    virtual void updateKeyHint();
    virtual void onPadConnectionChanged(Event* event);
    void onKeyMappingChanged(Event* event);

    // Class-wide sounds standing in for an empty own name under usesDefaultSounds.
    static std::string defaultPressSound;
    static std::string defaultReleaseSound;
    static std::string defaultClickSound;

    // Press state.
    bool pressed = false;
    bool forcePressed = false;
    bool enteredBySlide = false;
    // Set while the press is held by a mouse pointer (or a game pad driving the pointer): a
    // hover over the button, not a finger on it.
    bool pressedByPointer = false;
    // Set while a hovering mouse, its button up, holds the press: its button going down then
    // begins the press proper.
    bool heldByHover = false;
    std::int32_t touchId = noCode;
    float pressTime = 0.0f;
    float pressX = 0.0f;
    float pressY = 0.0f;
    float touchX = 0.0f;
    float touchY = 0.0f;
    float heldTime = 0.0f;
    float repeatCountdown = 0.0f;
    std::int32_t repeatCount = 0;
    std::int32_t backgroundFrame = 0;
    bool updating = false;

    // Touch behaviour.
    float forceThreshold = 0.0f;
    float clickTolerance = defaultClickTolerance;
    float maxClickTime = defaultMaxClickTime;
    bool clickRequiresStillness = true;
    bool tooltipCancelsClick = true;
    bool repeatCancelsClick = true;
    bool cancelsOnMove = false;
    bool staysPressedOutside = false;
    bool ignoresRegionWhilePressed = false;
    bool slideInPresses = true;
    bool repeatsAfterSlideIn = true;
    bool repeatsOnlyWhenStill = false;
    bool reportsMoves = false;
    bool childrenFirst = false;
    bool hitTestsBounds = true;
    bool hitTestIncludesHidden = false;
    bool acceptsAnywhere = false;
    bool hasTouchRegion = false;
    TouchRegion touchRegion;
    bool dragsWhenDisabled = false;
    bool scrollUpPresses = false;
    bool scrollDownPresses = false;
    bool leftMouseAnywhere = false;
    bool rightMouseAnywhere = false;
    bool cancelsOnModal = true;
    bool rehoversAfterRelease = true;

    // Hold repeat.
    bool holdRepeat = false;
    float repeatInterval = 0.0f;
    bool constantRepeatRate = false;

    // Pressed look.
    float normalScale = 1.0f;
    float pressedScale = 1.0f;
    bool scalesOnPress = false;
    float normalRotation = 0.0f;
    float pressedRotation = 0.0f;
    bool rotatesOnPress = false;
    float normalAlpha = 1.0f;
    float pressedAlpha = 1.0f;
    bool fadesOnPress = false;
    bool fadesBackgroundOnPress = false;
    std::int32_t normalColor = white;
    std::int32_t pressedColor = white;
    bool tintsOnPress = false;
    WeakPointer<DisplayObject> overlay;
    bool overlayReplacesBackground = false;
    bool animatesBackgroundFrames = true;
    float pressDuration = 0.0f;
    float releaseDuration = defaultReleaseDuration;
    std::int32_t pressEasing = defaultPressEasing;
    std::int32_t releaseEasing = defaultReleaseEasing;

    // Sounds.
    std::string pressSound;
    std::string releaseSound;
    std::string clickSound;
    bool usesDefaultSounds = false;

    // Set by a toggle group on a member that must stay selected: a press does not toggle it.
    bool groupLocked = false;
    std::int32_t buttonId = noCode;
    std::int32_t commandId = 0;
    std::int32_t hotKey = noCode;
    std::set<std::int32_t> extraHotKeys;
    std::int32_t padButton = noCode;
    std::set<std::int32_t> extraPadButtons;
    bool keysEnabled = true;
    bool keyHintShown = true;
    bool hotKeyHint = false;
    bool padButtonHint = false;
    bool hidesWithPad = false;
    bool keysOnly = false;
    bool listensToPadConnection = false;
    std::string actionId;
    std::int32_t keyHintAlignH = defaultKeyHintAlignH;
    std::int32_t keyHintAlignV = defaultKeyHintAlignV;
    float keyHintOffsetX = 0.0f;
    float keyHintOffsetY = 0.0f;
    bool keyHintAlignsPivot = false;
    std::int32_t hintKeyCode = noCode;
    std::int32_t hintPadCode = noCode;

protected:
    void listenToPadConnection();
    // A new binding's hint: hidden, or built from the template; false when there is none.
    bool showBoundHint(bool hidden);

private:
    // A weak handle on this button: a listener may destroy it mid-sequence.
    static bool alive(const WeakPointer<Button>& self) { return self.get() != nullptr; }
    bool mouseAnywhere(const InputEvent& record) const;
    bool isStill(const InputEvent& record) const;
    bool clickAllowed(const InputEvent& record, bool stillness) const;
    bool keysUsable(const InputEvent& record) const;
    bool pointerHovers(const InputEvent& record) const;
    // A game-pad record while a pad is connected and a focus manager works as a pointer.
    bool padPoints(const InputEvent& record) const;
    // The press of a touch or pointer moving onto the button; false when a listener ended it.
    bool slideIn(InputEvent* record);
    // The tooltip of a move over the pressed button: shown for a hover, hidden far from the press.
    void followTooltip(const InputEvent& record, bool hover);
    bool handleDown(InputEvent* record);
    bool beginHoveredPress(InputEvent* record);
    bool handleTap(InputEvent* record);
    bool handleUp(InputEvent* record);
    bool handleForce(InputEvent* record);
    bool handleMove(InputEvent* record);
    bool handleScroll(InputEvent* record);
    bool handleKeyDown(InputEvent* record);
    bool handleKeyUp(InputEvent* record);
    // Ends a press with or without a click: the look (from lookRecord), then 1947 and 1948
    // for a force press, 1938 and 1939.
    void endPress(InputEvent* record, InputEvent* lookRecord, bool click);
    bool codeMatches(const InputEvent& record, bool keys) const;
    // Sends the events in order until one of them destroys the button; false when it died.
    bool sendEvents(std::initializer_list<std::int32_t> types, InputEvent* record);
    void jumpLook(bool toPressed);
    void animateLook(bool toPressed, bool restart);
    const std::string& soundOf(const std::string& own, const std::string& fallback) const;
    std::int32_t backgroundLastFrame() const;
    Sprite* ensureDecorationSprite(WeakPointer<Sprite>& slot, std::int32_t id, const std::string& name);
    void placeKeyHint();
    void placeIcon();
    void placeBadge();
    void placeHighlight();
    void placeTooltip();
    LabelBox* makeKeyHint(const LabelBox& model);
    void applyKeyHint(LabelBox& box, const LabelBox& model, std::int32_t keyCode, std::int32_t padCode);
};

// Release the buttons held by that finger (the application calls these before routing a
// touch-down and after routing a tap or lift); each walks a snapshot of the button list and
// skips buttons that died meanwhile.
void notifyButtonsTouchBegan(int finger);
void notifyButtonsTouchEnded(int finger);
// Releases the press of that finger on the other buttons of the same parent, or on every
// other button on a pointer device or while a game pad is connected.
void notifyOtherButtonsTouchTaken(Button* taker, std::int32_t finger);
// The application's window-opened listener: every held button gives up its press.
void cancelButtonPressesForModal(Event* event);
