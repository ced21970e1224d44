// Button: the pressable control of the toolkit: its events, hot key, pad button, input action,
// key-hint placement, group lock and focus press.
#pragma once

#include "engine/ui/UIComponent.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

// Button events, dispatched on the button.
namespace ButtonEventType {
inline constexpr std::int32_t press = 1937;
inline constexpr std::int32_t release = 1938;
inline constexpr std::int32_t click = 1939;
inline constexpr std::int32_t left = 1942;
inline constexpr std::int32_t entered = 1943;
} // namespace ButtonEventType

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

class Button : public UIComponent {
public:
    // Options: release the press when a window opens; used in key and pad handling.
    static constexpr std::uint8_t releaseOnWindowOpen = 0x1;
    static constexpr std::uint8_t keyHandling = 0x2;
    static constexpr std::int32_t displayKind = 11;
    static constexpr std::int32_t noCode = -1;
    // The holder code of a press made by focus.
    static constexpr std::int32_t focusTouchId = 100;
    // The default key-hint anchor: the bottom-right corner.
    static constexpr std::int32_t defaultKeyHintAlignH = AlignCode::right;
    static constexpr std::int32_t defaultKeyHintAlignV = AlignCode::top;

    Button();
    ~Button() override;

    // Ends a press without a click; no event.
    void release() override;
    bool isPressed() const { return pressed; }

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

    bool pressed = false;
    bool enteredBySlide = false;
    std::int32_t touchId = noCode;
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
};
