#include "engine/display/Layer2D.h"

Layer2D::Layer2D()
{
    className = "Layer2D";
}

Layer2D::~Layer2D() = default;

Window* Layer2D::getTopWindow() const
{
    return nullptr;
}

bool Layer2D::isAnyWindowOpen(bool withPending) const
{
    (void)withPending;
    return false;
}

void Layer2D::hideAllMessages(float seconds)
{
    (void)seconds;
}

void Layer2D::showStickyMessage(const std::string& text, int value, int level, float seconds)
{
    (void)text;
    (void)value;
    (void)level;
    (void)seconds;
}
