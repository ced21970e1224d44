/*
 * Builds each drawable around a new single-level render-target texture from the layer's device, so
 * every drawable raises that device's texture count, while a refused request changes no counter.
 */
#include "engine/platform/host/MetalLayer.h"

namespace mtl {

Drawable::Drawable(std::shared_ptr<Texture> texture)
    : texture_(std::move(texture))
{
}

std::shared_ptr<Drawable> Layer::nextDrawable()
{
    if (withholdDrawables || device == nullptr)
        return nullptr;
    TextureDescriptor descriptor = TextureDescriptor::texture2D(pixelFormat, drawableWidth, drawableHeight, false);
    descriptor.usage = TEXTURE_USAGE_RENDER_TARGET;
    ++drawablesHandedOut;
    return std::make_shared<Drawable>(device->newTexture(descriptor));
}

} // namespace mtl
