// ModelRenderStates: the render states of a model mesh, set up from its material: eight
// arrays (one per drawing variant of the scene graph) of one state per texture set.
#pragma once

#include "engine/graphics/RenderState.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CorvaneModel;
class CorvaneModelMaterial;
class CvTexture;

class ModelRenderStates {
public:
    static constexpr int variants = 8;
    // Texture kinds of the mixes.
    static constexpr int firstDiffuseMix = 7;
    static constexpr int firstNormalMix = 15;
    // The no-batch bits.
    static constexpr std::uint8_t noBatchSkinned = 1 << 0;
    static constexpr std::uint8_t noBatchGpuOnly = 1 << 2;
    // The gloss field holds glossiness x 100, clamped to 16 bits.
    static constexpr float glossScale = 100.0f;
    static constexpr float materialTolerance = 0.01f;

    struct Options {
        std::int32_t textureSetCount = 1;
        bool unlit = false;
        bool cullBackFaces = false;
        bool hasBones = false;
        bool manyTextureUnits = false;
    };

    // Sets up every state of every variant from the material (null: no maps).
    void setup(const CorvaneModel& model, const CorvaneModelMaterial* material, const Options& options);
    // Sets the no-batch bit of GPU-only streams in every state.
    void markUploaded(bool gpuOnly, bool hasBones);

    const RenderState& state(int variant, std::int32_t set) const
    {
        return *states[static_cast<std::size_t>(variant)][static_cast<std::size_t>(set)];
    }
    // Calls `visit` (state, texture set) for every state of every variant.
    template <typename Visit> void forEach(Visit&& visit)
    {
        for (auto& list : states) {
            for (std::size_t s = 0; s < list.size(); ++s)
                visit(*list[s], static_cast<std::int32_t>(s));
        }
    }
    std::int32_t setCount() const { return static_cast<std::int32_t>(states[0].size()); }

    // The GPU texture of a texture name (none for an empty name or a texture not made yet).
    static CvTexture* textureOf(const std::string& name);

private:
    void setupOne(RenderState& state, const CorvaneModel& model, const CorvaneModelMaterial* material, std::int32_t set,
        const Options& options) const;

    std::array<std::vector<std::unique_ptr<RenderState>>, variants> states;
};
