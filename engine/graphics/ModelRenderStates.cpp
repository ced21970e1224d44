#include "engine/graphics/ModelRenderStates.h"

#include "engine/graphics/CorvaneModel.h"
#include "engine/graphics/CorvaneModelMaterial.h"
#include "engine/graphics/TextureData.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr std::size_t slotColour = 4;
constexpr float fullEmission = 1.0f;

const std::string& setTexture(const std::string& main, const std::vector<std::string>& alternatives, std::int32_t set)
{
    if (set <= 0 || static_cast<std::size_t>(set) > alternatives.size())
        return main;
    return alternatives[static_cast<std::size_t>(set - 1)];
}

std::uint16_t glossField(float glossiness)
{
    const float value = std::trunc(glossiness * ModelRenderStates::glossScale);
    if (!(value >= 0.0f))
        return 0;
    return static_cast<std::uint16_t>(std::min(value, float(std::numeric_limits<std::uint16_t>::max())));
}

const CorvaneModelMaterialMap& mapOf(const CorvaneModelMaterial* material, int which)
{
    static const CorvaneModelMaterialMap placeholder;
    return material != nullptr ? material->maps[static_cast<std::size_t>(which)] : placeholder;
}

} // namespace

CvTexture* ModelRenderStates::textureOf(const std::string& name)
{
    if (name.empty())
        return nullptr;
    TextureData* data = TextureData::getOrCreate(name);
    return data != nullptr ? data->texture : nullptr;
}

void ModelRenderStates::setup(const CorvaneModel& model, const CorvaneModelMaterial* material, const Options& options)
{
    const auto sets = static_cast<std::size_t>(std::max(options.textureSetCount, 1));
    for (auto& list : states) {
        while (list.size() < sets) {
            list.push_back(std::make_unique<RenderState>());
            list.back()->init();
        }
        for (std::size_t s = 0; s < sets; ++s)
            setupOne(*list[s], model, material, static_cast<std::int32_t>(s), options);
    }
}

void ModelRenderStates::setupOne(RenderState& state, const CorvaneModel& model, const CorvaneModelMaterial* material,
    std::int32_t set, const Options& options) const
{
    using M = CorvaneModelMaterialMap;
    const M& m0 = mapOf(material, M::diffuse);
    const M& m2 = mapOf(material, M::normal);
    const M& m3 = mapOf(material, M::specular);
    const M& m4 = mapOf(material, M::reflection);
    const M& m5 = mapOf(material, M::gloss);
    state.setDefaults();
    state.setLightingEnabled(material == nullptr || material->emission < fullEmission);
    state.setVertexColorEnabled(model.streams[slotColour].kind() != 255 && model.streams[slotColour].components() > 0);
    if (m0.present()) {
        state.setTexture(TextureSlot::DIFFUSE, textureOf(m0.mainTextureFor(set)));
        state.setTextureEnabled(true);
        if (material->usesAlpha())
            state.setTextureKeyFlag(true);
        const auto mixes = static_cast<int>(std::min(m0.mixes.size(), M::maxMixes));
        if (mixes > 0) {
            state.setTexture(TextureSlot::MIX_MASK, textureOf(setTexture(m0.mixMask, m0.mixMaskSetTextures, set)));
            state.setDiffuseMix(mixes, m0.hasTiling);
            for (std::size_t p = 0; p < m0.mixTilings.size() && p <= static_cast<std::size_t>(mixes)
                 && 2 * p + 1 < RenderState::tilingFloats;
                 ++p) {
                state.material[2 * p] = m0.mixTilings[p].first;
                state.material[2 * p + 1] = m0.mixTilings[p].second;
            }
            for (int k = 0; k < mixes; ++k) {
                const auto& alternatives = static_cast<std::size_t>(k) < m0.mixSetTextures.size()
                    ? m0.mixSetTextures[static_cast<std::size_t>(k)]
                    : std::vector<std::string> {};
                state.setTexture(firstDiffuseMix + k,
                    textureOf(setTexture(m0.mixes[static_cast<std::size_t>(k)], alternatives, set)));
            }
        }
    }
    state.setTexture(TextureSlot::NORMAL_MAP, textureOf(m2.mainTextureFor(set)));
    state.setNormalMapEnabled(m2.present());
    if (options.manyTextureUnits && m2.present() && !m2.mixes.empty()) {
        const auto mixes = static_cast<int>(std::min(m2.mixes.size(), M::maxMixes));
        state.setTexture(TextureSlot::MIX_MASK, textureOf(setTexture(m2.mixMask, m2.mixMaskSetTextures, set)));
        state.setNormalMapMix(mixes);
        for (int k = 0; k < mixes; ++k)
            state.setTexture(firstNormalMix + k, textureOf(m2.mixes[static_cast<std::size_t>(k)]));
    }
    state.setTexture(TextureSlot::SPECULAR_MAP, textureOf(m3.mainTextureFor(set)));
    const float glossiness = material != nullptr ? material->glossiness : 1.0f;
    const bool glossDiffers = std::fabs(glossiness - 1.0f) >= materialTolerance;
    if (m3.present()) {
        state.setSpecularityEnabled(true);
        state.setSpecularMapEnabled(true);
        if (glossDiffers)
            state.glossiness = glossField(glossiness);
    } else if (material != nullptr && material->specularIntensity > materialTolerance
        && (m4.present() || m2.present())) {
        state.setSpecularityEnabled(true);
        if (std::fabs(material->specularIntensity - 1.0f) >= materialTolerance)
            state.setSpecularIntensity(material->specularIntensity);
        if (glossDiffers)
            state.glossiness = glossField(glossiness);
    }
    if (!model.lightmapTexture.empty()) {
        state.setTexture(TextureSlot::LIGHT_MAP, textureOf(model.lightmapTexture));
        state.setLightMapEnabled(model.lightmapChannel >= 0);
    }
    state.setTexture(TextureSlot::REFLECTION_MAP, textureOf(m4.mainTextureFor(set)));
    state.setReflectionMapEnabled(m4.present());
    if (m4.present() && glossDiffers)
        state.glossiness = glossField(glossiness);
    if (m5.present()) {
        state.setTexture(TextureSlot::GLOSS_MAP, textureOf(m2.mainTextureFor(set)));
        state.setGlossMapEnabled(true);
    }
    if (options.unlit)
        state.setUniformNormal(true);
    if (model.geometry.automaticCulling != 0)
        state.setAutoCulling(true);
    if (options.cullBackFaces)
        state.setCullFace(0); // the back faces
    const bool gpuOnly = model.uploaded && !model.keepCpuData;
    state.noBatch = static_cast<std::uint8_t>(
        (state.noBatch & ~noBatchGpuOnly) | (gpuOnly || options.hasBones ? noBatchGpuOnly : 0));
    if (options.hasBones) {
        state.setBonesEnabled(true);
        state.noBatch |= noBatchSkinned;
    }
}

void ModelRenderStates::markUploaded(bool gpuOnly, bool hasBones)
{
    for (auto& list : states) {
        for (auto& state : list)
            state->noBatch = static_cast<std::uint8_t>(
                (state->noBatch & ~noBatchGpuOnly) | (gpuOnly || hasBones ? noBatchGpuOnly : 0));
    }
}
