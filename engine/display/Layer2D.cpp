#include "engine/display/Layer2D.h"

Layer2D::Layer2D()
{
    className = "Layer2D";
}

Layer2D::~Layer2D() = default;

void Layer2D::submitRenderQueues(RenderPass* pass)
{
    (void)pass;
}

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

void Layer2D::setAlertStringId(const std::string& alertName, const std::string& stringId)
{
    (void)alertName;
    (void)stringId;
}

void Layer2D::setAlertText(const std::string& alertName, const std::string& text)
{
    (void)alertName;
    (void)text;
}

void Layer2D::closeAlert(const std::string& alertName)
{
    (void)alertName;
}

bool Layer2D::isAlertOpen(const std::string& alertName)
{
    (void)alertName;
    return false;
}

void Layer2D::showNamedAlert(const std::string& alertName, int level)
{
    (void)alertName;
    (void)level;
}

void Layer2D::showAlert(const std::string& text, int level)
{
    (void)text;
    (void)level;
}

Window* Layer2D::showNamedAlertWithListener(const std::string& alertName, const Functor& listener, int level)
{
    (void)alertName;
    (void)listener;
    (void)level;
    return nullptr;
}

Window* Layer2D::showAlertWithListener(const std::string& text, const Functor& listener, int level)
{
    (void)text;
    (void)listener;
    (void)level;
    return nullptr;
}
