// AlertWindow: the window that shows one message and closes on a tap anywhere on it, ESC,
// pad button 1 or, once it has finished opening, pad button 0.
#pragma once

#include "engine/core/Log.h"
#include "engine/ui/Window.h"

#include <cstddef>
#include <cstdint>
#include <string>

class TextField;

namespace AlertChild {
inline constexpr std::int32_t message = 1003;
} // namespace AlertChild

class AlertWindow : public Window {
public:
    static constexpr std::int32_t alertLevel = 3;
    static constexpr float alertWidth = 200.0f;
    static constexpr float alertHeight = 120.0f;
    static constexpr std::int32_t alertColor = 0x333333;
    static constexpr std::int32_t messageFontSlot = 1;
    static constexpr std::int32_t messageFontSize = 6;
    static constexpr std::int32_t messageGridRows = 8;
    static constexpr std::int32_t messageGridColumns = 9;
    static constexpr float messageLineSpacing = 6.0f;
    static constexpr std::int32_t messageAlignment = 6;
    // The formatted message's buffer: at most one byte less of text.
    static constexpr std::size_t formatBufferBytes = 2048;
    // The pad button that dismisses an alert after its open animation.
    static constexpr std::int32_t confirmPadButton = 0;

    AlertWindow();
    ~AlertWindow() override;

    void updateLayout() override;
    void onOpen() override;
    void onOpenAnimationDone(Event* event) override;
    void onClose() override;

    // The text goes to the message field and to the hosted window's copy (getMessage).
    void setMessage(const std::string& text) override;
    // Formats through the printf rules (checked at compile time), cut to 2047 bytes at a
    // character boundary.
    virtual void setMessageFormat(const char* format, ...) KM_PRINTF_FORMAT(2, 3);
    TextField* getMessageField() const;

    bool confirmKind = false;
    float messageOffsetY = 0.0f;

protected:
    // Window's layout and the message's width and x; the message's y is the caller's.
    void layoutMessageBox();
    // Puts the message's text in the middle of the window: x := (window width - text width)
    // / 2, less how far in from its x the field draws its text (a centred field centres the
    // text in its own box, which is wider than the text).
    void centreMessageText();
};
