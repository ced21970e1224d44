#include "engine/ui/Window.h"

Window::Window()
{
    className = "Window";
}

Window::~Window() = default;

void Window::open(int windowLevel, bool animated)
{
    if (getHost() != nullptr)
        HostedWindow::open(windowLevel, animated);
    else
        onOpen();
}

void Window::close(bool animated)
{
    if (getHost() != nullptr)
        HostedWindow::close(animated);
    else
        onClose();
}

void Window::onOpen()
{
    openState = true;
    setAlpha(1.0f);
}

void Window::onClose()
{
    openState = false;
    setAlpha(0.0f);
}
