#include "engine/ui/AlertWindow.h"

AlertWindow::AlertWindow()
{
    className = "AlertWindow";
    alertKind = AlertKind::plain;
}

AlertWindow::~AlertWindow() = default;
