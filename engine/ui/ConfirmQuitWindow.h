// ConfirmQuitWindow: the quit question of the pause window, with "QUIT", "SAVE" and "CANCEL";
// "SAVE" sends 703 and closes.
#pragma once

#include "engine/ui/ConfirmWindowRZ.h"

class ConfirmQuitWindow : public ConfirmWindowRZ {
public:
    static constexpr std::int32_t saveRequested = 703;
    static constexpr std::int32_t quitLevel = 3;
    static constexpr float saveWidth = 60.0f;
    static constexpr float saveHeight = 25.0f;
    static constexpr float quitX = 23.0f;
    static constexpr float buttonStep = 62.0f;

    ConfirmQuitWindow();
    ~ConfirmQuitWindow() override;

    void updateLayout() override;
    // The labels and the answer stay as they are.
    void onShow() override { }
    // Only while open: sends 703, then closes.
    virtual void onSaveButton(Event* event);

    Button* getSaveButton() const { return saveButton.get(); }

private:
    WeakPointer<Button> saveButton;
};
