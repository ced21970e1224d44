#include "engine/ui/Button.h"

Button::Button()
{
    className = "Button";
    options = releaseOnWindowOpen | keyHandling;
}

Button::~Button() = default;
