#include "engine/display/Layer.h"

Layer::Layer()
{
    className = "Layer";
}

Layer::~Layer() = default;

void Layer::buildContent() { }
void Layer::update() { }
void Layer::renderLayer() { }

void Layer::submitRenderQueues(RenderPass* pass)
{
    (void)pass;
}

void Layer::removeRenderQueuesFromPasses() { }
void Layer::releaseRenderQueues() { }

bool Layer::transitionIn()
{
    return false;
}

bool Layer::transitionOut()
{
    return false;
}

Camera* Layer::getCamera() const
{
    return nullptr;
}
