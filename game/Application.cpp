#include "game/Application.h"

Application::Application()
{
    className = "Application";
}

Application::~Application() = default;
