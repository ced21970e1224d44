#include "engine/display/Layer.h"

#include "engine/graphics/RenderQueue.h"

#include <algorithm>

Layer::Layer()
{
    className = "Layer";
}

Layer::~Layer()
{
    // Objects still attached must not reach back into a destroyed layer.
    for (RenderOwner* object : std::vector<RenderOwner*>(attachedObjects_))
        object->setAttachedLayer(nullptr);
}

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

RenderQueue* Layer::getNestedRenderQueue(int index, bool& created)
{
    created = false;
    std::unique_ptr<RenderQueue>& queue = nestedQueues_[index];
    if (queue == nullptr) {
        queue = std::make_unique<RenderQueue>("nested", 0);
        created = true;
    }
    return queue.get();
}

void Layer::addAttachedObject(RenderOwner* object)
{
    if (object != nullptr)
        attachedObjects_.push_back(object);
}

void Layer::removeAttachedObject(RenderOwner* object)
{
    const auto found = std::find(attachedObjects_.begin(), attachedObjects_.end(), object);
    if (found != attachedObjects_.end())
        attachedObjects_.erase(found);
}
