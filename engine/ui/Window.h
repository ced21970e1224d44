// Window: a UI window hosted by a 2D layer (open and close ask the host).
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
