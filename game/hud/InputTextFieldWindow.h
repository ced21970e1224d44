// InputTextFieldWindow: the full-screen window that asks for one line of text (game names,
// profile names, restore codes, chat messages) through an off-screen native text field.
//
// The window darkens the screen and shows the title and the typed text with a blinking caret;
// the keystrokes go to the native field, which only raises the platform keyboard. When editing
// ends the text is checked (empty, too long, blank, offensive, in that order); an accepted text
// is reported as event 81293 with the string entry "text" and the window closes.
// Game thread only.
#pragma once

#include "engine/core/WeakReference.h"
#include "engine/ui/Window.h"

#include <cstdint>
#include <memory>
#include <string>

class Fill;
class InputTextField;
class TextField;

// The checks an entered text goes through, and their answer.
struct TextEntryRules {
    bool censorText = false;
    bool rejectOffensive = true;
    bool allowBlank = false;
    bool allowEmpty = false;
    // In UTF-8 characters; 0 or less cuts nothing.
    std::int32_t maxLength = 24;
};

struct TextEntryResult {
    enum class Outcome { empty, rejected, accepted };
    Outcome outcome = Outcome::empty;
    // The text after the cut (and the censoring when accepted).
    std::string text;
};

class InputTextFieldWindow : public Window {
public:
    static constexpr std::int32_t textDisplayId = 572;
    static constexpr std::int32_t caretId = 574;
    static constexpr std::int32_t windowLevel = 3;
    static constexpr std::int32_t defaultMaxLength = 24;
    static constexpr float defaultBlinkPeriod = 0.6f;
    static constexpr float defaultTitleGap = 6.0f;
    static constexpr float invalidMessageSeconds = 2.0f;

    // Makes its own native field.
    InputTextFieldWindow();
    // Uses the caller's native field (for another alignment or placement); null makes one.
    explicit InputTextFieldWindow(std::unique_ptr<InputTextField> field);
    ~InputTextFieldWindow() override;

    // The validation of an entered text, steps in order: empty, the cut to the maximum, blank
    // or offensive, the censoring of an accepted text. Never cuts inside a UTF-8 character.
    static TextEntryResult checkEnteredText(const std::string& text, const TextEntryRules& rules);
    // The top layer's text-entry windows: a fresh window with the title (style unused) and
    // maximum length, not yet added.
    static Window* createForTopLayer(const std::string& title, std::int32_t style, std::int32_t maxLength);

    virtual void createTextField();
    virtual void setTitle(const std::string& titleText, const std::string& style);
    // Cut to maxLength characters (none when maxLength <= 0); the native field and the display
    // get it.
    virtual void setText(const std::string& text, const std::string& style);
    virtual std::string getText() const { return enteredText; }
    // Per frame while open: the display follows the native field; the caret blinks.
    virtual void updateTextDisplay(Event* event);
    virtual void layoutContents();

    void onEvent(Event* event) override;
    void updateLayout() override;
    void onShow() override;
    void onOpenAnimationDone(Event* event) override;
    void onHide() override;
    void playOpenAnimation() override;
    void playCloseAnimation() override;
    void onScreenResized(Event* event);

    InputTextField* getNativeField() const { return nativeField.get(); }
    TextField* getTextDisplay() const { return textDisplay.get(); }
    Fill* getCaret() const { return caret.get(); }

    std::string enteredText;
    float textOffsetX = 0.0f;
    float textOffsetY = 0.0f;
    float caretBlinkPeriod = defaultBlinkPeriod;
    bool censorText = false;
    bool rejectOffensive = true;
    bool allowBlank = false;
    bool allowEmpty = false;
    bool closeOnEmpty = true;
    bool alertOnInvalid = true;
    std::int32_t maxLength = defaultMaxLength;
    float titleGap = defaultTitleGap;
    std::string initialText;

private:
    void placeOverScreen();
    void validateEditedText();

    std::unique_ptr<InputTextField> nativeField;
    WeakPointer<TextField> textDisplay;
    WeakPointer<Fill> caret;
    bool listeningPerFrame_ = false;
};
