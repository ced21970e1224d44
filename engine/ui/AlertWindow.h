// AlertWindow: the plain alert.
#pragma once

#include "engine/ui/Window.h"

class AlertWindow : public Window {
public:
    AlertWindow();
    ~AlertWindow() override;
};
