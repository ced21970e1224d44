// HostTextView: the stand-in for the platform's native text-field view: what the system sets
// on it (frame, transform, text, placeholder, style, font, interaction) and its editing state.
#pragma once

#include <array>
#include <functional>
#include <string>

// Nothing is drawn: the view records what it was given. Becoming first responder starts the
// host's text input at the view's frame (a window's text input; nothing headless), resigning
// stops it. Typed text reaches the focused view through `NativeTextFields`.
class HostTextView {
public:
    // The return key's type: the platform's "Done".
    static constexpr int RETURN_KEY_DONE = 9;

    // Starts or stops the host's text input (a window sets these; unset do nothing).
    struct TextInputHooks {
        std::function<void(int x, int y, int width, int height)> start;
        std::function<void()> stop;
    };
    static void setTextInputHooks(TextInputHooks hooks);

    std::array<float, 4> frame { 0.0f, 0.0f, 0.0f, 0.0f };
    // The transform's rotation in radians.
    float rotationRadians = 0.0f;
    std::string text;
    std::string placeholder;
    int alignment = -1;
    int returnKeyType = 0;
    int borderStyle = 0;
    // Colour codes as given; -1 until one is set.
    int textColour = -1;
    int backgroundColour = -1;
    bool autocorrection = false;
    std::string fontName;
    float fontSize = 0.0f;
    bool userInteraction = true;
    bool inSuperview = false;
    bool hasDelegate = false;

    bool isFirstResponder() const { return firstResponder_; }
    // True when the view became first responder now.
    bool becomeFirstResponder();
    // True when it was first responder.
    bool resignFirstResponder();

private:
    bool firstResponder_ = false;
};
