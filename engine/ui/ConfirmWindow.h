// ConfirmWindow: the alert with a confirm and a cancel button; answers with 5600 (confirmed)
// or 5601 (cancelled) on itself while still open, then closes.
#pragma once

#include "engine/ui/AlertWindow.h"

#include <cstdint>
#include <string>

class Button;

namespace ConfirmChild {
inline constexpr std::int32_t confirmButton = 1004;
inline constexpr std::int32_t cancelButton = 1005;
// The label of a button.
inline constexpr std::int32_t buttonLabel = 1001;
} // namespace ConfirmChild

class ConfirmWindow : public AlertWindow {
public:
    static constexpr std::int32_t confirmLevel = 1;
    static constexpr std::int32_t confirmHotKey = 73;
    static constexpr std::int32_t cancelHotKey = 75;
    static constexpr std::int32_t confirmPad = 0;
    static constexpr std::int32_t cancelPad = 1;
    static constexpr float buttonWidth = 100.0f;
    static constexpr float buttonHeight = 30.0f;
    static constexpr std::int32_t buttonColor = 0x999999;
    static constexpr std::int32_t buttonFontSize = 6;
    static constexpr float buttonGap = 10.0f;
    static constexpr std::int32_t okTextId = 0;
    static constexpr std::int32_t cancelTextId = 1;
    // Key-hint anchor of a button given by setButton.
    static constexpr std::int32_t hintAlignH = 2;
    static constexpr std::int32_t hintAlignV = 6;

    ConfirmWindow();
    ~ConfirmWindow() override;

    void onEvent(Event* event) override;
    void updateLayout() override;
    void onShow() override;
    void onHide() override { }
    // The pad-button step of the plain alert is not done: the confirm button has pad 0.
    void onOpen() override;

    // Replaces the button of id 1004 or 1005; other ids or null change nothing.
    virtual Button* setButton(std::int32_t id, Button* button);
    virtual void setButtonLabels(const std::string& confirmText, const std::string& cancelText);
    virtual void setDefaultButtonLabels();
    virtual void fitButtonLabels();
    virtual bool getAnswer() const { return answer; }
    virtual bool wasConfirmed() const { return answer; }
    virtual void onConfirm();
    virtual void onCancel();

    Button* getConfirmButton() const { return confirmButton.get(); }
    Button* getCancelButton() const { return cancelButton.get(); }

    bool answer = false;

protected:
    WeakPointer<Button> confirmButton;
    WeakPointer<Button> cancelButton;
    // Places the two buttons at the lower right and the message in the band above them.
    void placeButtonsAndMessage();
};
