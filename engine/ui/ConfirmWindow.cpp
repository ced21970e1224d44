#include "engine/ui/ConfirmWindow.h"

ConfirmWindow::ConfirmWindow()
{
    className = "ConfirmWindow";
    alertKind = AlertKind::confirm;
}

ConfirmWindow::~ConfirmWindow() = default;
