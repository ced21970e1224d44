// How materials and display settings reach a model's render items: the binding steps run
// for every mesh item, and the hooks through which later setting changes arrive.
#include "engine/display/Layer.h"
#include "engine/display/Model.h"
#include "engine/graphics/CorvaneModel.h"
#include "engine/graphics/CorvaneModelCollection.h"
#include "engine/graphics/CorvaneModelMaterial.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/PipelineState.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderPassVolumetricShadows.h"

#include <cmath>

namespace {

// The item's state word: bit 0 carries the model's draw flag.
constexpr std::uint32_t drawFlagBit = 0x1;
// Gloss factors closer than this to a value count as that value.
constexpr float glossTolerance = 0.01f;
// The specular field holds tenths of the intensity.
constexpr float specularFieldStep = 0.1f;
// Class flags the object's render settings add.
constexpr std::uint32_t renderVariantClassFlag = 0x200;
// Shares its place in applyObjectFlags with the flag below: both are removed there and at most one
// is set again.
constexpr std::uint32_t renderOnTopClassFlag = 0x40;
constexpr std::uint32_t inheritedRenderClassFlag = 0x1;

} // namespace

// Gives null without an active variant, so callers have to check the result.
const CorvaneModelMaterial* Model::materialOf(const CorvaneModel& mesh) const
{
    return activeVariant != nullptr ? activeVariant->materialAt(mesh.materialIndex) : nullptr;
}

// A mesh without a material counts as having no maps. The map number indexes the material's list
// directly and must be one of the CorvaneModelMaterialMap values.
bool Model::materialHas(const CorvaneModel& mesh, int map) const
{
    const CorvaneModelMaterial* material = materialOf(mesh);
    return material != nullptr && material->maps[static_cast<std::size_t>(map)].present();
}

// Lays the settings of the model, the graphics object and the mesh over the state of an item. The
// order matters: later steps override earlier ones or read the features they left on. The state
// changes stand between beginKeyUpdate and endKeyUpdate, and the shader step follows once the
// state is complete.
void Model::applyRenderSettings(RenderItem& item, const CorvaneModel& mesh)
{
    RenderState& state = item.state;
    const IGraphics* graphics = getGraphics();
    state.beginKeyUpdate();
    state.setShaderType(layer != nullptr ? layer->layerIndex() : 0);
    applyEnvironmentMap(state, graphics);
    applyShadowTextures(item, mesh, graphics);
    applyMaterialSwitches(state, graphics);
    if ((flags & ObjectFlag::inLayer3D) != 0 && !ignoreFog)
        state.setFogEnabled(graphics != nullptr && graphics->isFogEnabled());
    // Without a graphics object the neutral pair of factor 1 and add 0 applies, which leaves the
    // gloss map to the material.
    applyGloss(state, mesh, graphics != nullptr ? graphics->glossMultiply : 1.0f,
        graphics != nullptr ? graphics->glossAdd : 0.0f);
    // After the gloss, which would otherwise give a reduced level its gloss map back.
    applyLightingLevel(state, graphics);
    if (wireframe) {
        state.setWireframe(true);
        state.setLineWidth(wireframeLineWidth);
    }
    if (colorOverlay)
        state.setColorOverlay(true, colorOverlayMode);
    // A mesh with settings of its own gets its colour here, or the object's colour if it has none.
    // The pointer is null for a mesh without settings, whose state colour then stays as it was.
    if (const MeshSettings* settings = getMeshSettings(mesh.name)) {
        const std::uint32_t rgb = settings->hasColour
            ? settings->colour
            : ((static_cast<std::uint32_t>(color[0]) << 16) | (static_cast<std::uint32_t>(color[1]) << 8) | color[2]);
        // The colour moves up a byte to make room for the alpha in the lowest one: rgb 0xFF8000
        // with alpha 0x80 gives 0xFF800080.
        state.setColor(static_cast<std::int32_t>((rgb << 8) | combinedAlphaByte));
    }
    // Asked after the material switches, so a state whose reflections were just turned off does
    // not subscribe. The remembered pointer keeps the model to one subscription however many
    // meshes it has, and tells stopEnvironmentListening where to unsubscribe.
    if (state.feature(Feature::REFLECTION_MAP) && environmentListened == nullptr && graphics != nullptr) {
        IGraphics* front = getGraphics();
        front->addEventListener(GRAPHICS_EVENT_ENVIRONMENT_CHANGED, Functor(this, &Model::onEnvironmentMapChanged));
        environmentListened = front;
    }
    applyObjectFlags(item);
    // The mesh can only switch automatic culling on here; a zero leaves the state's choice alone.
    if (mesh.geometry.automaticCulling != 0)
        state.setAutoCulling(true);
    applyMeshScissor(state);
    state.endKeyUpdate();
    applyShader(item);
}

// A reflecting state shows the graphics front's environment map, when there is one.
void Model::applyEnvironmentMap(RenderState& state, const IGraphics* graphics)
{
    // Tests the feature as it stands before applyMaterialSwitches, which may still turn the
    // reflection off afterwards.
    if (graphics != nullptr && state.feature(Feature::REFLECTION_MAP) && graphics->hasEnvironmentMap())
        state.setTexture(TextureSlot::REFLECTION_MAP, graphics->getEnvironmentMap());
}

// Below the full lighting level lit surfaces lose their normal and gloss maps and their
// specular intensity follows the game's specular factor.
void Model::applyLightingLevel(RenderState& state, const IGraphics* graphics)
{
    if (graphics == nullptr || graphics->lightingLevel == IGraphics::fullLightingLevel)
        return;
    // Unlit states keep their maps, but the specular factor below applies to them too.
    if (state.feature(Feature::LIGHTING)) {
        state.setNormalMapEnabled(false);
        state.setGlossMapEnabled(false);
    }
    // A field of 8 stands for an intensity of 0.8, so a specular factor of 0.5 brings it down to
    // 0.4.
    state.setSpecularIntensity(static_cast<float>(state.specular) * specularFieldStep * graphics->specularFactor);
}

// A zero width means no scissor. The rectangle and the pipeline flag are set together in both
// cases, so a scissor that was taken away leaves neither behind.
void Model::applyMeshScissor(RenderState& state) const
{
    const PixelRect& rect = effectiveScissor();
    const bool on = rect.width != 0;
    state.scissor = on ? std::array<std::int16_t, 4> { rect.x, rect.y, static_cast<std::int16_t>(rect.width),
        static_cast<std::int16_t>(rect.height) }
                       : std::array<std::int16_t, 4> {};
    if (on)
        state.pipelineFlags |= static_cast<std::uint32_t>(PipelineState::SCISSOR_TEST);
    else
        state.pipelineFlags &= ~static_cast<std::uint32_t>(PipelineState::SCISSOR_TEST);
}

void Model::applyScissor()
{
    // The base class goes first, and its items are its own concern; the loop then brings the mesh
    // items in line with the effective rectangle.
    DisplayObject::applyScissor();
    for (const std::unique_ptr<RenderItem>& item : meshItems)
        applyMeshScissor(item->state);
}

// Rebinds the texture on every mesh item whether it reflects or not, and binds null when the map
// or the graphics object is gone.
void Model::onEnvironmentMapChanged(Event* /*event*/)
{
    const IGraphics* graphics = getGraphics();
    CvTexture* map = graphics != nullptr ? graphics->getEnvironmentMap() : nullptr;
    for (const std::unique_ptr<RenderItem>& item : meshItems)
        item->state.setTexture(TextureSlot::REFLECTION_MAP, map);
}

void Model::stopEnvironmentListening()
{
    // Unsubscribes only while the remembered graphics object is still the current one. Otherwise
    // the pointer is dropped without being followed, as the object behind it may no longer exist.
    if (environmentListened != nullptr && environmentListened == getGraphics())
        environmentListened->removeEventListener(
            GRAPHICS_EVENT_ENVIRONMENT_CHANGED, Functor(this, &Model::onEnvironmentMapChanged));
    environmentListened = nullptr;
}

// Shadow textures by shadow mode for a receiving mesh (none otherwise).
void Model::applyShadowTextures(RenderItem& item, const CorvaneModel& mesh, const IGraphics* graphics)
{
    RenderState& state = item.state;
    const MeshSettings* settings = getMeshSettings(mesh.name);
    // Receiving takes a shadow mode other than 0, an object in a 3D layer, the model's own consent
    // and no refusal by the mesh. A mesh without settings does not refuse.
    const bool receiving = graphics != nullptr && graphics->shadowMode != 0 && (flags & ObjectFlag::inLayer3D) != 0
        && receivesShadows && (settings == nullptr || !settings->noShadowReceive);
    CvTexture* shadowMap = nullptr;
    CvTexture* volumetric = nullptr;
    // The mapped mode binds the shadow map, and any other mode except 0 the volumetric pass's
    // texture, so at most one of the two is set.
    if (receiving && graphics->shadowMode == mappedShadowMode) {
        shadowMap = graphics->getShadowMapTexture();
    } else if (receiving) {
        const RenderPassVolumetricShadows* pass = graphics->volumetricShadowsPass();
        volumetric = pass != nullptr ? pass->shadowTexture() : nullptr;
    }
    state.setReceivesShadows(receiving);
    // Both slots are written even when null, so that a texture from an earlier mode does not stay
    // bound.
    state.setTexture(TextureSlot::SHADOW_MAP, shadowMap);
    state.setTexture(TextureSlot::SHADOW, volumetric);
}

// The model's own switches and the graphics object's global ones.
void Model::applyMaterialSwitches(RenderState& state, const IGraphics* graphics)
{
    const bool noReflections = graphics != nullptr && graphics->noReflectionMaps;
    const bool noSpecular = graphics != nullptr && graphics->noSpecular;
    const bool noNormalMaps = graphics != nullptr && graphics->noNormalMaps;
    // Each switch can only take a feature away. A cleared switch does not bring the feature back
    // here; that is left to binding the material again, which the setters at the end of the file
    // ask for.
    if (ignoreLighting)
        state.setLightingEnabled(false);
    if (texturesDisabled)
        state.setTextureEnabled(false);
    if (reflectionsDisabled || noReflections)
        state.setReflectionMapEnabled(false);
    if (specularDisabled || noSpecular)
        state.setSpecularityEnabled(false);
    if (normalMapsDisabled || noNormalMaps)
        state.setNormalMapEnabled(false);
    if (specularMapDisabled)
        state.setSpecularMapEnabled(false);
}

// A factor near 0 turns off all three gloss features. Otherwise the map follows the material, and
// multiply and add are enabled only where they would change something: factor 1 with add 0 enables
// neither, factor 1.5 with add 0.2 both.
void Model::applyGloss(RenderState& state, const CorvaneModel& mesh, float factor, float add)
{
    if (std::fabs(factor) < glossTolerance) {
        state.setGlossMapEnabled(false);
        state.setGlossAddEnabled(false);
        state.setGlossMultiplyEnabled(false);
        return;
    }
    state.setGlossMapEnabled(materialHas(mesh, CorvaneModelMaterialMap::gloss));
    state.setGlossMultiplyEnabled(std::fabs(factor - 1.0f) >= glossTolerance);
    state.setGlossAddEnabled(std::fabs(add) >= glossTolerance);
}

// Class flags, mask, culling, scale byte, draw flag and depth test from the object.
void Model::applyObjectFlags(RenderItem& item)
{
    RenderState& state = item.state;
    state.addClassFlags(ClassFlag::MODEL_MESH);
    if ((flags & ObjectFlag::renderVariant) != 0)
        state.addClassFlags(renderVariantClassFlag);
    else
        state.removeClassFlags(renderVariantClassFlag);
    if (const DisplayObject* mask = getMaskedBy())
        state.setStencilMask(mask->getMaskId(), false, false);
    item.nonUniformScale = nonUniformScale ? 1 : 0;
    if (drawFlag)
        item.queueWord |= drawFlagBit;
    else
        item.queueWord &= ~drawFlagBit;
    state.setDepthTestEnabled(depthTestEnabled);
    // Both flags are cleared first, so a changed setting leaves no old one behind; on top wins
    // when both settings are on.
    state.removeClassFlags(renderOnTopClassFlag | inheritedRenderClassFlag);
    if (effectiveRenderOnTop)
        state.addClassFlags(renderOnTopClassFlag);
    else if (effectiveRenderAtBottom)
        state.addClassFlags(inheritedRenderClassFlag);
    if (depthBias)
        state.addClassFlags(depthBiasClassFlag);
    else
        state.removeClassFlags(depthBiasClassFlag);
}

// ---- Hooks of later changes --------------------------------------------------------------------

void Model::rebindMaterials()
{
    if (activeVariant == nullptr)
        return;
    // Items and meshes are paired by index, and the shorter list ends the loop, as the two can
    // differ in length.
    for (std::size_t i = 0; i < meshItems.size() && i < activeVariant->modelCount(); ++i)
        bindMaterial(*meshItems[i], *activeVariant->model(i));
}

void Model::applyLayerShaderType()
{
    DisplayObject::applyLayerShaderType();
    const int shaderType = layer != nullptr ? layer->layerIndex() : 0;
    for (const std::unique_ptr<RenderItem>& item : meshItems)
        item->state.setShaderType(shaderType);
    // The shadow casters carry render states of their own, so they need the new type as well.
    for (const auto& list : shadowMapCasters) {
        for (const std::unique_ptr<RenderItem>& item : list)
            item->state.setShaderType(shaderType);
    }
}

void Model::refreshFogAndShadows()
{
    DisplayObject::refreshFogAndShadows();
    // Reads fogOn after the base call, so the items follow whatever value it leaves there.
    for (const std::unique_ptr<RenderItem>& item : meshItems)
        item->state.setFogEnabled(fogOn);
}

// Starts from the material's intensity and not from the state's, so repeated calls do not build
// up: a material at 0.8 with intensity 0.5 gives 0.4 every time.
void Model::updateSpecular(float intensity)
{
    for (const ModelDrawEntry& entry : drawEntries) {
        if (entry.item != nullptr && entry.material != nullptr)
            entry.item->state.setSpecularIntensity(entry.material->specularIntensity * intensity);
    }
}

// The factors go straight into the states and are not kept; the next applyRenderSettings takes
// those of the graphics object again.
void Model::setGlossFactors(float factor, float add)
{
    for (const ModelDrawEntry& entry : drawEntries) {
        if (entry.item != nullptr && entry.mesh != nullptr)
            applyGloss(entry.item->state, *entry.mesh, factor, add);
    }
}

void Model::applyMaterialQuality()
{
    if (activeVariant == nullptr)
        return;
    const IGraphics* graphics = getGraphics();
    const bool noReflections = graphics != nullptr && graphics->noReflectionMaps;
    const bool noSpecular = graphics != nullptr && graphics->noSpecular;
    const bool noNormalMaps = graphics != nullptr && graphics->noNormalMaps;
    for (std::size_t i = 0; i < meshItems.size() && i < activeVariant->modelCount(); ++i) {
        const CorvaneModel& mesh = *activeVariant->model(i);
        RenderState& state = meshItems[i]->state;
        // Each feature is set to its full answer, on or off, from the material's map, the global
        // switch and the model's own. That lets a raised quality bring maps back without binding
        // the materials again.
        state.setNormalMapEnabled(
            materialHas(mesh, CorvaneModelMaterialMap::normal) && !noNormalMaps && !normalMapsDisabled);
        state.setReflectionMapEnabled(
            materialHas(mesh, CorvaneModelMaterialMap::reflection) && !noReflections && !reflectionsDisabled);
        state.setSpecularityEnabled(
            materialHas(mesh, CorvaneModelMaterialMap::specular) && !noSpecular && !specularDisabled);
    }
}

void Model::setSpecularDisabled(bool disabled)
{
    // The flag has to be stored before rebinding, because the binding steps read it.
    specularDisabled = disabled;
    rebindMaterials();
}

void Model::setSpecularMapDisabled(bool disabled)
{
    specularMapDisabled = disabled;
    rebindMaterials();
}

void Model::setNormalMapsDisabled(bool disabled)
{
    normalMapsDisabled = disabled;
    rebindMaterials();
}
