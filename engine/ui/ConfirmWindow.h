// ConfirmWindow: the alert with a confirm and a cancel answer.
#pragma once

#include "engine/ui/AlertWindow.h"

// Answers with 5600 (confirmed) or 5601 (cancelled) on itself.
class ConfirmWindow : public AlertWindow {
public:
    ConfirmWindow();
    ~ConfirmWindow() override;
    void confirm() { dispatch(Layer2DEvent::confirmed); }
    void cancel() { dispatch(Layer2DEvent::cancelled); }
};
