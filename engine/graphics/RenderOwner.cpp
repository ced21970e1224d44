#include "engine/graphics/RenderOwner.h"

namespace {

constexpr std::array<float, 16> identity { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };

std::array<RenderOwner*, RenderOwner::maxMaskId + 1>& masks()
{
    static std::array<RenderOwner*, RenderOwner::maxMaskId + 1> table {};
    return table;
}

} // namespace

const std::array<float, 16>& RenderOwner::worldMatrix() const
{
    return identity;
}

void RenderOwner::setAttachedLayer(RenderLayer* layer)
{
    if (attachedLayer_ != nullptr)
        attachedLayer_->removeAttachedObject(this);
    attachedLayer_ = layer;
    if (layer != nullptr)
        layer->addAttachedObject(this);
}

RenderOwner* getMaskById(int id)
{
    return id >= 1 && id <= RenderOwner::maxMaskId ? masks()[static_cast<std::size_t>(id)] : nullptr;
}

bool setMaskById(int id, RenderOwner* owner)
{
    if (id < 1 || id > RenderOwner::maxMaskId)
        return false;
    masks()[static_cast<std::size_t>(id)] = owner;
    return true;
}

void resetMasksForTests()
{
    masks().fill(nullptr);
}
