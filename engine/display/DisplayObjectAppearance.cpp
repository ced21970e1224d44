// Display object appearance: the image (a texture file or an atlas region with a sprite-sheet
// grid), its sizes and texture coordinates, the colour, and the choice of the lights that
// reach one draw.
#include "engine/core/Log.h"
#include "engine/core/StringUtils.h"
#include "engine/display/Camera.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Layer.h"
#include "engine/display/Light.h"
#include "engine/graphics/Geometry.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/PipelineState.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderPassShadowMap.h"
#include "engine/graphics/RenderState.h"
#include "engine/graphics/TextureRegistry.h"
#include "engine/graphics/VertexStream.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace {

// Names with these extensions are files: they never consult the atlas.
bool namesAFile(const std::string& name)
{
    const std::string extension = getFileExtension(name);
    return extension == "png" || extension == "pvr" || extension == "rgba";
}

// Turns the stored inverse into a multiplier: an inverseScale of 2 gives 0.5. A zero, which would
// divide to infinity, counts as no scaling.
float regionScale(const TextureRegion& region)
{
    return region.inverseScale != 0.0f ? 1.0f / region.inverseScale : 1.0f;
}

// Either sign is enough: the loaded flag, or a graphics texture with a positive width. Both
// onImageLoaded and setImageRegion stop here, so sizes are not worked out from a texture that has
// neither.
bool textureReady(const TextureData* texture)
{
    return texture != nullptr && (texture->loaded || (texture->texture != nullptr && texture->textureWidth > 0));
}

} // namespace

// Returns the object to the shared placeholder texture, so the texture pointer is not null after
// this call. The requested size and region are reset too; otherwise the next onImageLoaded would
// apply them to a different image.
void DisplayObject::clearImage()
{
    // The placeholder carries no listener and no reference of this object, so it must not be
    // released here.
    if (texture != nullptr && texture != emptyTextureData()) {
        TextureData* old = texture;
        // The placeholder goes in before the listener is removed and the old texture released.
        // From then on, an onImageLoaded call for the old texture fails its comparison with the
        // current one and changes nothing.
        texture = emptyTextureData();
        old->removeImageListener(this);
        old->release();
        onImageReleased(old);
    }
    imageName.clear();
    atlasRegion = nullptr;
    requestedImageSize = {};
    imageRegion = {};
    texture = emptyTextureData();
}

// Resolves a name to a file or an atlas region, takes a reference on the texture and works out the
// sizes. A requested size of zero or less means that the image's own size is used on that axis.
// The reference and the listener registration last until clearImage gives them back.
void DisplayObject::setImage(const std::string& name, float requestedWidth, float requestedHeight)
{
    clearImage();
    // No name means no texture to measure: the requested size is taken as it is, with texture
    // coordinates spanning the whole 0 to 1 range.
    if (name.empty()) {
        imageSize = { requestedWidth, requestedHeight };
        texCoordSize = { 1.0f, 1.0f };
        return;
    }
    TextureRegion* region = namesAFile(name) ? nullptr : findTextureRegion(name);
    atlasRegion = region;
    // A region supplies the missing sizes in scaled units: a region 128 wide with an inverseScale
    // of 2 asks for 64.
    if (region != nullptr) {
        const float s = regionScale(*region);
        if (requestedWidth <= 0.0f)
            requestedWidth = region->width * s;
        if (requestedHeight <= 0.0f)
            requestedHeight = region->height * s;
    }
    imageName = region != nullptr ? region->textureFileName : name;
    // Stored before the texture is acquired, because onImageLoaded reads the sizes from here and
    // not from arguments.
    requestedImageSize = { requestedWidth, requestedHeight };
    TextureData* acquired = TextureData::acquire(imageName);
    if (acquired == nullptr) {
        logMessage("DisplayObject::setImage - the image %s cannot be loaded", imageName.c_str());
        imageName.clear();
        atlasRegion = nullptr;
        texture = emptyTextureData();
        return;
    }
    texture = acquired;
    texture->addImageListener(this);
    // Called directly for a texture that is ready already; one that is still loading makes the
    // call return at its readiness check.
    onImageLoaded(texture);
    if (region != nullptr) {
        const float s = regionScale(*region);
        // The zero width and height leave the sizes from onImageLoaded alone, so this call only
        // moves the offset and the texture coordinates to the region's corner.
        setImageRegion(static_cast<float>(region->x) * s, static_cast<float>(region->y) * s, 0.0f, 0.0f);
    }
}

// Derives the image size and the share of the texture it covers from requestedImageSize. It can
// run again for the same texture, since it starts from the stored request and not from earlier
// results. A texture other than the current one is ignored.
void DisplayObject::onImageLoaded(TextureData* loadedTexture)
{
    if (loadedTexture == nullptr || loadedTexture != texture || !textureReady(loadedTexture))
        return;
    imageSize = requestedImageSize;
    texCoordSize = { 1.0f, 1.0f };
    const bool ownWidth = requestedImageSize[0] <= 0.0f;
    const bool ownHeight = requestedImageSize[1] <= 0.0f;
    // The image may fill only part of its texture, so its own width is preferred; a width of 0
    // falls back to that of the texture.
    if (ownWidth)
        imageSize[0] = static_cast<float>(texture->imageWidth != 0 ? texture->imageWidth : texture->textureWidth);
    if (ownHeight)
        imageSize[1] = static_cast<float>(texture->imageHeight != 0 ? texture->imageHeight : texture->textureHeight);
    // Sizes against a texture of no width, height or scale keep their values.
    if (texture->textureWidth >= 1)
        texCoordSize[0] = imageSize[0] / static_cast<float>(texture->textureWidth);
    if (texture->textureHeight >= 1)
        texCoordSize[1] = imageSize[1] / static_cast<float>(texture->textureHeight);
    const float s = texture->scale > 0.0f ? texture->scale : 1.0f;
    // Image sizes are kept in unscaled units while texture coordinates count real texels. Take a
    // texture 256 wide with an image of 200 and a scale of 2. With no request the coordinate size
    // is 200 / 256 = 0.78125 and the image size becomes 100. With 100 requested on both axes, 100
    // / 256 is doubled to the same 0.78125 and the size stays 100.
    if (ownWidth && ownHeight) {
        imageSize[0] /= s;
        imageSize[1] /= s;
    } else {
        texCoordSize[0] *= s;
        texCoordSize[1] *= s;
    }
    // Applies the stored region again, as the lines above have just overwritten the sizes it set.
    // After clearImage the region is all zeros, which gives no offset and keeps the sizes.
    setImageRegion(imageRegion[0], imageRegion[1], imageRegion[2], imageRegion[3]);
}

void DisplayObject::onImageReleased(TextureData* releasedTexture)
{
    (void)releasedTexture;
}

// Selects a rectangle of the texture, given in unscaled units from the top left. A width or height
// of zero or less keeps the current size on that axis. Example: a 512 by 256 texture with scale 2
// and the region 10, 20, 100, 50 sets the object's width to 100, the image size to 200 by 100, the
// offset to 20, 40 and both coordinate sizes to 0.390625.
void DisplayObject::setImageRegion(float rx, float ry, float rw, float rh)
{
    if (!textureReady(texture))
        return;
    imageRegion = { rx, ry, rw, rh };
    // At least 1, because a texture can be flagged as loaded while its width is still 0, and these
    // values are divisors below.
    const auto textureWidth = static_cast<float>(std::max(texture->textureWidth, 1));
    const auto textureHeight = static_cast<float>(std::max(texture->textureHeight, 1));
    if (rw > 0.0f) {
        setWidth(rw);
        imageSize[0] = rw;
        texCoordSize[0] = rw / textureWidth;
    }
    if (rh > 0.0f) {
        setHeight(rh);
        imageSize[1] = rh;
        texCoordSize[1] = rh / textureHeight;
    }
    const float s = texture->scale > 0.0f ? texture->scale : 1.0f;
    imageOffset = { rx * s, ry * s };
    // The object's width was set from the unscaled value above; only the image size and the
    // coordinates are brought to texels here, and only if this call set them. Scaling a kept size
    // would multiply it again on each call.
    if (rw > 0.0f) {
        imageSize[0] *= s;
        texCoordSize[0] *= s;
    }
    if (rh > 0.0f) {
        imageSize[1] *= s;
        texCoordSize[1] *= s;
    }
    // These are the left and lower edges of the region. In the 512 by 256 example with scale 2, u
    // is 20 / 512 = 0.0390625 and v is 1 - 40 / 256 - 0.390625 = 0.453125. The v line needs the
    // final texCoordSize, so it must come after the scaling.
    texCoordU = rx * s / textureWidth;
    // v grows upwards.
    texCoordV = 1.0f - ry * s / textureHeight - texCoordSize[1];
}

// Only the column count steers getFrameTexCoords; the frame count is not used.
void DisplayObject::setFrameGrid(std::int32_t frameCount, std::int32_t rows, std::int32_t columns)
{
    (void)frameCount;
    frameRows = rows;
    frameColumns = columns;
}

// Steps from the corner of the current region in units of texCoordSize, which therefore has to be
// the size of one frame and not of the whole sheet. The special column values are tested before
// the ordinary grid.
std::array<float, 2> DisplayObject::getFrameTexCoords(std::int32_t frame) const
{
    std::int32_t column = 0;
    std::int32_t row = 0;
    if (frameColumns == singleRowColumns) {
        column = frame;
    } else if (frameColumns == singleColumnColumns) {
        row = -frame;
    } else if (frameColumns > 0) {
        column = frame % frameColumns;
        row = frame / frameColumns;
    }
    return { texCoordU + texCoordSize[0] * static_cast<float>(column),
        texCoordV - texCoordSize[1] * static_cast<float>(row) };
}

// For an atlas region, imageName holds the texture file, so the name the region goes by is taken
// from the region itself.
std::string DisplayObject::getImageName() const
{
    return atlasRegion != nullptr ? atlasRegion->name : imageName;
}

// The flag is pushed into the existing render items; an unchanged value returns early and leaves
// their state alone.
void DisplayObject::setTextureAlpha(bool on)
{
    if (textureAlpha == on)
        return;
    textureAlpha = on;
    for (const auto& item : renderItems())
        item->state.setTextureKeyFlag(on);
}

// Packs the bytes as 0xRRGGBB without alpha: 255, 128, 0 gives 0xFF8000. setColor unpacks the same
// layout.
std::int32_t DisplayObject::getColor() const
{
    return (static_cast<std::int32_t>(color[0]) << 16) | (static_cast<std::int32_t>(color[1]) << 8) | color[2];
}

// Components should lie in 0 to 255, as the casts keep only the low byte: 300 would become 44. A
// negative alpha means that the current alpha stays, which is how the recursive and flat colour
// calls use it.
void DisplayObject::setColorComponents(std::int32_t red, std::int32_t green, std::int32_t blue, float newAlpha)
{
    color = { static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green), static_cast<std::uint8_t>(blue) };
    if (newAlpha >= 0.0f)
        setAlpha(newAlpha);
}

void DisplayObject::setColor(std::int32_t rgb, float newAlpha)
{
    setColorComponents((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF, newAlpha);
}

// Fractions are cut off and the result is clamped: 101 * 0.5 gives 50 and 200 * 1.5 gives 255. A
// result that is not finite becomes 0, since converting such a float to a byte is undefined. The
// rounding loss adds up over repeated calls.
void DisplayObject::scaleColor(float factor)
{
    for (std::uint8_t& byte : color) {
        const float scaled = std::trunc(static_cast<float>(byte) * factor);
        byte = static_cast<std::uint8_t>(std::isfinite(scaled) ? std::clamp(scaled, 0.0f, 255.0f) : 0.0f);
    }
}

void DisplayObject::setColorRecursive(std::int32_t rgb)
{
    forSubtree([rgb](DisplayObject* object) { object->setColor(rgb, -1.0f); });
}

// Keeps the list in two runs: lights with a sortValue of zero or less, ascending by it, then the
// positive ones, nearest first. Equal lights keep the order of insertion. Example: inserting a
// light with sortValue 3 and distance 4 into one of sortValue 0 followed by one of sortValue 5 and
// distance 10 puts it between them.
void DisplayObject::insertLightByPriority(std::vector<Light*>& list, Light* light)
{
    const float weight = light->sortValue;
    auto at = list.end();
    if (weight <= 0.0f) {
        at = std::find_if(list.begin(), list.end(), [weight](const Light* l) { return l->sortValue > weight; });
    } else {
        at = std::find_if(list.begin(), list.end(),
            [light](const Light* l) { return l->sortValue > 0.0f && l->distance > light->distance; });
    }
    list.insert(at, light);
}

// Chooses the layer's lights for one draw and writes them into the given state: one main light at
// most, and the others in the numbered slots. An object without a layer returns at once and leaves
// the state as it was.
void DisplayObject::applyLights(const Vector3& point, float radius, std::int32_t lightFlags, RenderState& state)
{
    if (layer == nullptr)
        return;
    beforeApplyLights();
    // Stands in for the distance when the layer has no camera; reachesPoint takes it as an
    // argument either way.
    float cameraDistance = 1.0f;
    if (const Camera* camera = layer->getCamera(); camera != nullptr) {
        const Vector3 d = point - camera->getPosition();
        cameraDistance = std::sqrt(dot(d, d));
    }
    // A negative sum is raised to 0 before the cast, because as an unsigned size it would turn
    // into a huge limit.
    const auto limit = static_cast<std::size_t>(std::max(firstLightLimit + secondLightLimit, 0));
    std::vector<Light*> chosen;
    for (Light* light : layer->getLights()) {
        // The limit counts lights in the order of the layer's list; the priority only orders those
        // taken so far.
        if (chosen.size() >= limit)
            break;
        // A light needs at least one category that the object accepts and does not exclude; the
        // exclusion wins over the mask.
        if ((light->categories & lightMask & ~lightExclusionMask) == 0)
            continue;
        if ((lightFlags & testLightReach) != 0) {
            if (!light->reachesPoint(point, radius, cameraDistance))
                continue;
        } else {
            // Without the reach test, values left from an earlier draw would still sort the
            // lights. With zeros, each insertion lands at the end and the layer's order is kept.
            light->sortValue = 0.0f;
            light->distance = 0.0f;
        }
        insertLightByPriority(chosen, light);
    }
    // The state may carry the lights of an earlier draw, and an id of 0 marks a free slot in the
    // count below.
    state.lights.fill(0);
    state.pixelLightId = 0;
    // The deferred path lights each pixel by its drawable's category: the mask's one bit, so
    // that it takes the lights the choice above takes; a mask of several bits (or none) is lit
    // by every light there.
    const std::uint32_t categories = lightMask & ~lightExclusionMask;
    // Numbers the single bit from 1, leaving 0 for the other masks: 0b100 gives 3, while 0b110 and
    // 0 give 0.
    state.lightCategory = std::has_single_bit(categories) ? static_cast<std::uint8_t>(std::countr_zero(categories) + 1)
                                                          : std::uint8_t { 0 };
    Light* main = nullptr;
    for (Light* light : chosen) {
        const bool shadowMatch = (light->categories & shadowLightMask) != 0;
        // The first light in priority order that matches the shadow mask, or that casts shadows
        // when the caller asked for that, becomes the main one. It goes into its own field and
        // uses up no slot.
        if (main == nullptr && (shadowMatch || ((lightFlags & chooseShadowCaster) != 0 && light->castsShadows()))) {
            main = light;
            state.setPixelLight(light->getId());
            continue;
        }
        // The state holds a fixed number of slots; further lights are left out.
        if (std::count_if(state.lights.begin(), state.lights.end(), [](std::uint16_t id) { return id != 0; })
            >= RenderState::maxLights)
            break;
        state.addLight(light->getId());
    }
    // A receiver of mapped shadows lit by a shadow-casting light: the cascade it lies in.
    const IGraphics* graphics = getGraphics();
    const bool mapped = graphics != nullptr && graphics->shadowMode == RenderPassShadowMap::shadowMappingMode;
    const bool shadowLight
        = std::any_of(chosen.begin(), chosen.end(), [](const Light* l) { return l->castsShadows(); });
    if (state.feature(Feature::RECEIVES_SHADOWS) && shadowLight && mapped)
        state.setShadowCascadeField(getShadowData());
    // Only the light part of the key: a whole rebuild starts by clearing the light list.
    state.updateLights();
}

void DisplayObject::setShaderName(const std::string& name)
{
    customShaderName = name;
    for (const auto& item : renderItems())
        applyShader(*item);
}

// The one place that decides an item's shader: a named shader wins, then the flat program that
// wireframe and flat colour share, then none. As both flags are checked here, switching one off
// keeps the flat program while the other is on. The flags have to be changed before this is
// called.
void DisplayObject::applyShader(RenderItem& item)
{
    if (!customShaderName.empty())
        item.state.setNamedShader(customShaderName, 0);
    else if (wireframe || flatColor)
        item.state.setCustomShader(flatShaderProgram, flatShaderController);
    else
        item.state.clearCustomShader();
}

void DisplayObject::setFlatColor(std::int32_t rgb, bool recursive)
{
    applyFlatColor(true, rgb, recursive);
}

void DisplayObject::clearFlatColor(std::int32_t rgb, bool recursive)
{
    applyFlatColor(false, rgb, recursive);
}

// Sets the colour in both directions, so clearing flat colour also needs the colour to go back to.
// The flag is written before applyShader, which reads it, and the -1 keeps each object's alpha.
void DisplayObject::applyFlatColor(bool on, std::int32_t rgb, bool recursive)
{
    const auto apply = [on, rgb](DisplayObject* object) {
        object->flatColor = on;
        object->setColor(rgb, -1.0f);
        for (const auto& item : object->renderItems())
            object->applyShader(*item);
    };
    recursive ? forSubtree(apply) : apply(this);
}

// There is no early return for an overlay that is already on, so that a new mode reaches the
// render items.
void DisplayObject::setColorOverlay(int mode, bool recursive)
{
    const auto apply = [mode](DisplayObject* object) {
        object->colorOverlay = true;
        object->colorOverlayMode = mode;
        for (const auto& item : object->renderItems())
            item->state.setColorOverlay(true, mode);
    };
    recursive ? forSubtree(apply) : apply(this);
}

void DisplayObject::clearColorOverlay(bool recursive)
{
    const auto apply = [](DisplayObject* object) {
        object->colorOverlay = false;
        for (const auto& item : object->renderItems())
            item->state.setColorOverlay(false, object->colorOverlayMode);
    };
    recursive ? forSubtree(apply) : apply(this);
}

void DisplayObject::setRenderVariantFlag(bool recursive)
{
    applyRenderVariantFlag(true, recursive);
}

void DisplayObject::clearRenderVariantFlag(bool recursive)
{
    applyRenderVariantFlag(false, recursive);
}

// The object on which this is called becomes the owner for each object it visits, so with
// recursion they all report it from occludingObject. Nothing happens if this object is masked by
// another.
void DisplayObject::enableExtraPass(std::int32_t value, bool recursive)
{
    if (maskedBy != nullptr)
        return;
    const auto apply = [this, value](DisplayObject* object) {
        // Set ahead of the early return: an object that already has the pass with the same value
        // still changes owner.
        object->extraPassOwner = this;
        if (object->hasExtraPass() && object->extraPassValue == value)
            return;
        object->extraPassValue = value;
        object->flags |= ObjectFlag::extraPass;
        object->updateExtraPass();
    };
    recursive ? forSubtree(apply) : apply(this);
}

void DisplayObject::disableExtraPass(bool recursive)
{
    const auto apply = [](DisplayObject* object) {
        if (!object->hasExtraPass())
            return;
        object->flags &= ~ObjectFlag::extraPass;
        object->updateExtraPass();
    };
    recursive ? forSubtree(apply) : apply(this);
}

// An object that was never given an owner by enableExtraPass stands for itself.
const void* DisplayObject::occludingObject() const
{
    return extraPassOwner != nullptr ? extraPassOwner : this;
}

std::int32_t DisplayObject::occlusionColor() const
{
    return extraPassValue;
}

void DisplayObject::applyRenderVariantFlag(bool on, bool recursive)
{
    const auto apply = [on](DisplayObject* object) {
        // Compares the bit as a boolean, so an object already in the wanted state skips its render
        // items.
        if (((object->flags & ObjectFlag::renderVariant) != 0) == on)
            return;
        if (on)
            object->flags |= ObjectFlag::renderVariant;
        else
            object->flags &= ~ObjectFlag::renderVariant;
        for (const auto& item : object->renderItems())
            item->state.setVariantFlag(on);
    };
    recursive ? forSubtree(apply) : apply(this);
}

void DisplayObject::setWireframe(bool on, bool recursive, float lineWidth)
{
    const auto apply = [on, lineWidth](DisplayObject* object) {
        // A width of zero or less means that the stored one stays.
        if (lineWidth > 0.0f)
            object->wireframeLineWidth = lineWidth;
        if (object->wireframe == on)
            return;
        object->wireframe = on;
        for (const auto& item : object->renderItems()) {
            item->state.setWireframe(on);
            item->state.setLineWidth(object->wireframeLineWidth);
            object->applyShader(*item);
        }
    };
    recursive ? forSubtree(apply) : apply(this);
}

void DisplayObject::setDepthBias(bool on)
{
    if (depthBias == on)
        return;
    depthBias = on;
    for (const auto& item : renderItems()) {
        // The class flag and the pipeline flag belong together and are set and cleared as a pair.
        // Only these bits are touched, so other flags on the item survive.
        if (on) {
            item->state.addClassFlags(depthBiasClassFlag);
            item->state.pipelineFlags |= static_cast<std::uint32_t>(PipelineState::NEARLY_FAR_DEPTH);
        } else {
            item->state.removeClassFlags(depthBiasClassFlag);
            item->state.pipelineFlags &= ~static_cast<std::uint32_t>(PipelineState::NEARLY_FAR_DEPTH);
        }
    }
}

// Only stores the key; no render item is changed here.
void DisplayObject::setRenderQueue(std::int32_t key, bool recursive)
{
    const auto apply = [key](DisplayObject* object) { object->renderQueueKey = key; };
    recursive ? forSubtree(apply) : apply(this);
}

void DisplayObject::applyFaceCulling()
{
    for (const auto& item : renderItems()) {
        // A non-zero side switches culling on by itself, even with faceCulling off. Culling is
        // disabled only when both are unset.
        if (faceCulling || culledFaceSide != 0)
            item->state.setCullFace(culledFaceSide);
        else
            item->state.disableCulling();
    }
}

void DisplayObject::setIgnoreLighting(bool on)
{
    if (ignoreLighting == on)
        return;
    ignoreLighting = on;
    for (const auto& item : renderItems())
        item->state.setLightingEnabled(!on);
}

void DisplayObject::setDepthTestEnabled(bool value)
{
    if (depthTestEnabled == value)
        return;
    depthTestEnabled = value;
    for (const auto& item : renderItems())
        item->state.setDepthTestEnabled(value);
}

// Drops the registration along with the object, so the graphics cannot call back into a destroyed
// one.
DisplayObject::ShadowListener::~ShadowListener()
{
    remove();
}

// The registered flag makes repeated calls harmless. It is cleared even when the graphics no
// longer exists, as there is then nothing left to unregister from.
void DisplayObject::ShadowListener::remove()
{
    if (!registered)
        return;
    if (IGraphics* graphics = getGraphics(); graphics != nullptr)
        graphics->removeEventListener(graphicsSettingsEvent, listener);
    registered = false;
}

void DisplayObject::setIgnoreFog(bool on, bool recursive)
{
    const auto apply = [on](DisplayObject* object) {
        if (object->ignoreFog == on)
            return;
        object->ignoreFog = on;
        object->updateFog();
    };
    recursive ? forSubtree(apply) : apply(this);
}

void DisplayObject::setCastsShadows(bool on, bool recursive)
{
    const auto apply = [on](DisplayObject* object) {
        if (object->castsShadows == on)
            return;
        // The flag must change first, because updateShadowListener reads it to decide whether the
        // listener is still needed.
        object->castsShadows = on;
        object->updateShadowListener();
        object->updateShadows();
    };
    recursive ? forSubtree(apply) : apply(this);
}

void DisplayObject::setReceivesShadows(bool on, bool recursive)
{
    const auto apply = [on](DisplayObject* object) {
        if (object->receivesShadows == on)
            return;
        object->receivesShadows = on;
        object->updateShadowListener();
        object->updateShadows();
    };
    recursive ? forSubtree(apply) : apply(this);
}

// One listener serves both casting and receiving, so it is removed only when both are off. The
// registered check prevents a second registration; without graphics the flag stays false, and a
// later call can still register.
void DisplayObject::updateShadowListener()
{
    IGraphics* graphics = getGraphics();
    if (!(castsShadows || receivesShadows)) {
        shadowListener.remove();
        return;
    }
    if (shadowListener.registered || graphics == nullptr)
        return;
    shadowListener.listener = Functor(this, &DisplayObject::onShadowSettingsChanged);
    graphics->addEventListener(graphicsSettingsEvent, shadowListener.listener);
    shadowListener.registered = true;
}

void DisplayObject::onShadowSettingsChanged(Event* event)
{
    (void)event;
    updateShadows();
}

// The custom flag makes updateFogDistance leave this value alone until resetFogDistance is called.
void DisplayObject::setFogDistance(float distance)
{
    fogDistance = distance;
    customFogDistance = true;
}

void DisplayObject::resetFogDistance()
{
    // Cleared first, as updateFogDistance returns at once while the flag is set. Without a camera
    // the current distance is passed in and so stays.
    customFogDistance = false;
    updateFogDistance(layerCamera() != nullptr ? layerCamera()->getFarDistance() : fogDistance);
}

void DisplayObject::updateFog()
{
    const bool in3D = (flags & ObjectFlag::inLayer3D) != 0;
    const IGraphics* graphics = getGraphics();
    // Worked out before the distance, because updateFogDistance reads fogOn to choose between the
    // camera's fog distance and the value passed in.
    fogOn = in3D && !ignoreFog && graphics != nullptr && graphics->isFogEnabled();
    if (in3D && !ignoreFog && !customFogDistance && layerCamera() != nullptr)
        updateFogDistance(layerCamera()->getFarDistance());
    for (const auto& item : renderItems())
        item->state.setFogEnabled(fogOn);
}

void DisplayObject::onFogSettingsChanged()
{
    if ((flags & ObjectFlag::inLayer3D) != 0 && !ignoreFog)
        updateFog();
}

// With fog on, the camera's fog distance replaces the argument; otherwise the argument, which
// updateFog takes from the far distance, is used.
void DisplayObject::updateFogDistance(float value)
{
    if (layer == nullptr || customFogDistance)
        return;
    const Camera* camera = layerCamera();
    const bool fogged = (flags & ObjectFlag::inLayer3D) != 0 && !ignoreFog && fogOn;
    fogDistance = fogged && camera != nullptr ? camera->getFogOnDistance() : value;
}

void DisplayObject::refreshFogAndShadows()
{
    updateFog();
    updateShadows();
}

namespace {

// Without graphics the factor is 1, which leaves the specular amount unchanged.
float graphicsSpecularFactor()
{
    const IGraphics* graphics = getGraphics();
    return graphics != nullptr ? graphics->specularFactor : 1.0f;
}

float graphicsGlossMultiply()
{
    const IGraphics* graphics = getGraphics();
    return graphics != nullptr ? graphics->glossMultiply : 1.0f;
}

} // namespace

// Stored in whole hundredths in 16 bits: 12.5 is kept as 1250. Negative values become 0, and
// anything above 655.35 is held at that. getShininess divides by 100, so digits beyond the second
// decimal are lost.
void DisplayObject::setShininess(float value)
{
    if (!hasMaterialSupport() || mainRenderItem() == nullptr)
        return;
    mainRenderItem()->state.glossiness
        = static_cast<std::uint16_t>(std::clamp(std::trunc(value * 100.0f), 0.0f, 65535.0f));
}

float DisplayObject::getShininess() const
{
    if (!hasMaterialSupport() || mainRenderItem() == nullptr)
        return 0.0f;
    return static_cast<float>(mainRenderItem()->state.glossiness) / 100.0f;
}

void DisplayObject::setSpecularity(float amount)
{
    // Changes smaller than the minimum are ignored, and they are measured against the last
    // accepted amount.
    if (!hasMaterialSupport() || std::fabs(amount - specularAmount) < minimumSpecularity)
        return;
    specularAmount = amount;
    updateSpecular(graphicsSpecularFactor());
}

// specularAmount stays unscaled, so this can be called again with a new factor without the factors
// multiplying up: 0.5 with a factor of 2 gives 1, and later with 1 gives 0.5. A named specular map
// enables specularity even at an amount of 0.
void DisplayObject::updateSpecular(float factor)
{
    if (!hasMaterialSupport() || mainRenderItem() == nullptr)
        return;
    RenderState& state = mainRenderItem()->state;
    state.setSpecularityEnabled(specularAmount >= minimumSpecularity || !mapSlots[specularSlot].name.empty());
    state.setSpecularIntensity(specularAmount * factor);
}

// Chooses which gloss features the state enables; the two numbers themselves are not stored here.
// A multiplier at or below the minimum turns everything off, the map included.
void DisplayObject::setGlossFactors(float multiply, float add)
{
    if (!hasMaterialSupport() || mainRenderItem() == nullptr)
        return;
    RenderState& state = mainRenderItem()->state;
    if (multiply <= minimumGlossMultiply) {
        state.setGlossMapEnabled(false);
        state.setGlossAddEnabled(false);
        state.setGlossMultiplyEnabled(false);
        return;
    }
    // A multiplier close to 1 or an addend close to 0 would change nothing, so that feature stays
    // off.
    state.setGlossMapEnabled(!mapSlots[glossSlot].name.empty());
    state.setGlossMultiplyEnabled(std::fabs(multiply - 1.0f) >= minimumSpecularity);
    state.setGlossAddEnabled(std::fabs(add) >= minimumSpecularity);
}

// The main item's geometry must already have a tangent stream; without one the call is ignored and
// the slot keeps its present map.
void DisplayObject::setNormalMap(const std::string& name)
{
    const RenderItem* item = mainRenderItem();
    if (item == nullptr || item->geometry.get() == nullptr)
        return;
    const auto& streams = item->geometry.get()->streams();
    if (std::none_of(
            streams.begin(), streams.end(), [](const VertexStream* s) { return s->kind() == tangentStreamKind; }))
        return;
    setTextureSlot(name, normalSlot);
}

// Replaces the map in one slot. The texture reference taken here is held by the slot and given
// back by clearTextureSlot. Setting the name it already has does nothing, and an empty name just
// clears it.
void DisplayObject::setTextureSlot(const std::string& name, std::int32_t slot)
{
    if (!hasMaterialSupport() || slot < 0 || slot >= mapSlotCount)
        return;
    MapSlotEntry& entry = mapSlots[static_cast<std::size_t>(slot)];
    if (entry.name == name)
        return;
    clearTextureSlot(slot);
    if (name.empty())
        return;
    // The name goes in before onSlotTextureLoaded runs, since the gloss and specular cases there
    // test it.
    entry.name = name;
    TextureData* acquired = TextureData::acquire(name);
    if (acquired == nullptr) {
        logMessage("DisplayObject::setTextureSlot - the map %s cannot be loaded", name.c_str());
        return;
    }
    // onSlotTextureLoaded finds the slot by comparing texture pointers, so the entry must hold the
    // texture before that call.
    entry.texture = acquired;
    acquired->addEventListener(TextureData::EVENT_LOADED, Functor(this, &DisplayObject::onSlotTextureLoadedEvent));
    acquired->addEventListener(TextureData::EVENT_UNLOADED, Functor(this, &DisplayObject::onSlotTextureUnloadedEvent));
    onSlotTextureLoaded(acquired);
}

void DisplayObject::clearTextureSlot(std::int32_t slot)
{
    if (slot < 0 || slot >= mapSlotCount)
        return;
    MapSlotEntry& entry = mapSlots[static_cast<std::size_t>(slot)];
    TextureData* held = entry.texture;
    // The placeholder has neither a reference nor listeners from this slot, so releasing it would
    // upset its count.
    if (held != nullptr && held != emptyTextureData()) {
        held->removeEventListener(TextureData::EVENT_LOADED, Functor(this, &DisplayObject::onSlotTextureLoadedEvent));
        held->removeEventListener(
            TextureData::EVENT_UNLOADED, Functor(this, &DisplayObject::onSlotTextureUnloadedEvent));
        held->release();
        // The name is emptied before the unload step, which would otherwise see a named specular
        // map and leave specularity on. The entry keeps its texture pointer until afterwards,
        // because that step looks the slot up by it.
        entry.name.clear();
        onSlotTextureUnloaded(held);
    }
    entry.name.clear();
    entry.texture = emptyTextureData();
}

void DisplayObject::onSlotTextureLoaded(TextureData* slotTexture)
{
    RenderItem* item = mainRenderItem();
    if (item == nullptr || slotTexture == nullptr)
        return;
    RenderState& state = item->state;
    if (slotTexture == mapSlots[normalSlot].texture) {
        state.setTexture(TextureSlot::NORMAL_MAP, slotTexture->texture);
        state.setNormalMapEnabled(true);
    } else if (slotTexture == mapSlots[glossSlot].texture) {
        state.setTexture(TextureSlot::GLOSS_MAP, slotTexture->texture);
        // The same threshold as in setGlossFactors, so a map that loads late does not switch gloss
        // on while the multiplier has it off.
        state.setGlossMapEnabled(!mapSlots[glossSlot].name.empty() && graphicsGlossMultiply() > minimumGlossMultiply);
    } else if (slotTexture == mapSlots[specularSlot].texture) {
        state.setTexture(TextureSlot::SPECULAR_MAP, slotTexture->texture);
        state.setSpecularMapEnabled(true);
        state.setSpecularityEnabled(specularAmount >= minimumSpecularity || !mapSlots[specularSlot].name.empty());
    } else if (slotTexture == mapSlots[reflectionSlot].texture) {
        state.setTexture(TextureSlot::REFLECTION_MAP, slotTexture->texture);
        state.setReflectionMapEnabled(true);
    }
}

void DisplayObject::onSlotTextureUnloaded(TextureData* slotTexture)
{
    RenderItem* item = mainRenderItem();
    if (item == nullptr || slotTexture == nullptr)
        return;
    RenderState& state = item->state;
    // A slot being cleared no longer names the texture; match by what each slot held.
    const auto holds = [this, slotTexture](std::int32_t slot) {
        const MapSlotEntry& entry = mapSlots[static_cast<std::size_t>(slot)];
        return entry.texture == slotTexture;
    };
    if (holds(normalSlot)) {
        state.setTexture(TextureSlot::NORMAL_MAP, nullptr);
        state.setNormalMapEnabled(false);
    } else if (holds(glossSlot)) {
        state.setTexture(TextureSlot::GLOSS_MAP, nullptr);
        state.setGlossMapEnabled(false);
    } else if (holds(specularSlot)) {
        state.setTexture(TextureSlot::SPECULAR_MAP, nullptr);
        state.setSpecularMapEnabled(false);
        // Specularity can outlast the map: it stays on for a sufficient amount, or while the slot
        // still has a name, as when the texture is unloaded without the slot being cleared.
        state.setSpecularityEnabled(specularAmount >= minimumSpecularity || !mapSlots[specularSlot].name.empty());
    } else if (holds(reflectionSlot)) {
        state.setTexture(TextureSlot::REFLECTION_MAP, nullptr);
        state.setReflectionMapEnabled(false);
    }
}

void DisplayObject::onSlotTextureLoadedEvent(Event* event)
{
    // The untyped pointer is first cast to EventDispatcher, then checked down to TextureData,
    // which also adjusts the address if the base lies elsewhere in the object. A dispatcher of
    // another type gives null, which onSlotTextureLoaded ignores.
    if (event != nullptr && event->data != nullptr)
        onSlotTextureLoaded(dynamic_cast<TextureData*>(static_cast<EventDispatcher*>(event->data)));
}

void DisplayObject::onSlotTextureUnloadedEvent(Event* event)
{
    if (event != nullptr && event->data != nullptr)
        onSlotTextureUnloaded(dynamic_cast<TextureData*>(static_cast<EventDispatcher*>(event->data)));
}

// Gives back the textures and listeners of the slots when the guard is destroyed. The clearing
// uses the owner's slot table and its main render item, so both must still be alive at that
// moment.
DisplayObject::MapSlotsGuard::~MapSlotsGuard()
{
    for (std::int32_t slot = 0; slot < mapSlotCount; ++slot)
        owner->clearTextureSlot(slot);
}
