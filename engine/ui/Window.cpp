#include "engine/ui/Window.h"

Window::Window()
{
    className = "Window";
}

Window::~Window() = default;

bool Window::isOpen() const
{
    return open_;
}

void Window::open()
{
    open_ = true;
}

void Window::close()
{
    open_ = false;
}
