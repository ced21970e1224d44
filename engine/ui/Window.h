// Window, AlertWindow and ConfirmWindow: UI windows hosted by a 2D layer (open and close ask
// the host), and the plain and confirm alerts.
#pragma once

#include "engine/ui/UIComponent.h"

class Window : public HostedWindow {
public:
    Window();
    ~Window() override;

    // Without a host the window opens and closes itself.
    void open(int windowLevel = -1, bool animated = true) override;
    void close(bool animated = true) override;
    void onOpen() override;
    void onClose() override;
};

class AlertWindow : public Window {
public:
    AlertWindow();
    ~AlertWindow() override;
};

// Answers with 5600 (confirmed) or 5601 (cancelled) on itself.
class ConfirmWindow : public AlertWindow {
public:
    ConfirmWindow();
    ~ConfirmWindow() override;
    void confirm() { dispatch(Layer2DEvent::confirmed); }
    void cancel() { dispatch(Layer2DEvent::cancelled); }
};
