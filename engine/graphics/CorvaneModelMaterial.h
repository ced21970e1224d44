// CorvaneModelMaterial: a material of a model collection with its six texture maps, read
// from the model's companion document (or a JSON model), and the document's texture sets,
// render objects and clips.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Data;

// One texture map of a material: the texture names of its slots, its texture-coordinate
// channels and mixes. While the map is real and enabled it holds one use of the texture
// resource of every named slot (retained through the texture registry, released by name so
// that a registry emptied meanwhile is never touched through a stale pointer).
struct CorvaneModelMaterialMap {
    // Map indices.
    static constexpr int diffuse = 0;
    static constexpr int bump = 1;
    static constexpr int normal = 2;
    static constexpr int specular = 3;
    static constexpr int reflection = 4;
    static constexpr int gloss = 5;
    static constexpr int mapCount = 6;
    // A render state holds this many mixes: its four tiling pairs cover the main texture
    // and three mixes.
    static constexpr std::size_t maxMixes = 3;
    // The tag bit of a texture variant whose alpha is discrete.
    static constexpr std::int32_t discreteAlphaTag = 1 << 5;

    CorvaneModelMaterialMap() = default;
    ~CorvaneModelMaterialMap();
    CorvaneModelMaterialMap(const CorvaneModelMaterialMap&) = delete;
    CorvaneModelMaterialMap& operator=(const CorvaneModelMaterialMap&) = delete;
    CorvaneModelMaterialMap(CorvaneModelMaterialMap&& other) noexcept;
    CorvaneModelMaterialMap& operator=(CorvaneModelMaterialMap&& other) noexcept;

    std::int32_t channel = 0;
    bool enabled = false;
    // False only for the placeholder of a map the material does not have.
    bool real = false;
    std::uint8_t method = 255;
    bool hasTiling = false;
    std::int32_t mixMaskChannel = 0;
    std::string mainTexture;
    std::vector<std::string> mainSetTextures;
    std::string mixMask;
    std::vector<std::string> mixMaskSetTextures;
    std::vector<std::string> mixes;
    // Alternatives of mix k for texture sets 1, 2, ... in list k.
    std::vector<std::vector<std::string>> mixSetTextures;
    std::vector<std::pair<float, float>> mixTilings;

    // Slot fillers: each keeps the map's texture uses in step with its names.
    void setTexture(const std::string& name);
    void addMainSetTexture(const std::string& name);
    void setMixMask(const std::string& name);
    void addMixMaskSetTexture(const std::string& name);
    void setMix(std::size_t index, const std::string& name, float tilingX, float tilingY);
    // Index 0: the main texture's set slot `set` (1 and up); index k: list k of the mixes'
    // alternatives.
    void setMixSetTexture(std::int32_t set, std::size_t index, const std::string& name);
    // Only for a real map and a change: retains (on) or releases (off) every named texture.
    void setEnabled(bool on);
    // Whether the bundle holds an "@da" variant of a slot's texture name.
    bool hasDiscreteAlphaVariant(const std::string& name) const;
    // The texture names the map holds a use of (one entry per use).
    const std::vector<std::string>& retainedTextures() const { return retained; }
    // The main texture for a texture set (0 the slot itself; a missing alternative the slot).
    const std::string& mainTextureFor(std::int32_t set) const;
    bool present() const { return real && enabled; }

private:
    std::vector<std::string> slotNames() const;
    // Takes a use of every named slot when present, then lets go of the uses held before.
    void syncTextures();
    void releaseAll();

    std::vector<std::string> retained;
    std::vector<std::string> discreteAlphaNames;
};

class CorvaneModelMaterial {
public:
    std::string name;
    std::string shader;
    std::array<float, 3> ambient {};
    std::array<float, 3> diffuse {};
    std::array<float, 3> specular {};
    float glossiness = 0.0f;
    float specularIntensity = 1.0f;
    float emission = 0.0f;
    std::int32_t index = 0;
    bool alphaOverride = false;
    bool hasAlpha = false;
    std::array<CorvaneModelMaterialMap, CorvaneModelMaterialMap::mapCount> maps;

    // Creates a map (real, enabled as given) unless the material already has it; null then.
    CorvaneModelMaterialMap* createMap(int which, bool enabled);
    bool usesAlpha() const { return alphaOverride && hasAlpha; }
};

// A render object of the companion document: the model it names gets a shader and a
// lightmap.
struct ModelRenderObject {
    std::int32_t model = 0;
    std::string shader;
    std::int32_t lightmapChannel = -1;
    std::string lightmapTexture;
};

// What the companion document gives a collection.
struct ModelCompanionDocument {
    std::vector<std::unique_ptr<CorvaneModelMaterial>> materials;
    std::vector<ModelRenderObject> renderObjects;
    std::vector<std::pair<std::string, std::pair<std::int32_t, std::int32_t>>> clips;
    std::int32_t textureSetCount = 1;
    bool cullBackFaces = false;

    // Reads the materials, texture sets, render objects and clips of a parsed document.
    // `tangentSpace` enables the maps beyond the diffuse one; `unlit` drops normal maps.
    void read(const Data& document, bool tangentSpace, bool unlit);
    // The stream slot of a channel code for a mesh of a material and lightmap channel
    // (-1: not loaded): codes 4-8 to slots 0-4, else the material's texture channels.
    std::int32_t slotOfCode(std::int32_t materialIndex, std::int32_t lightmapChannel, std::int32_t code) const;
    // The lightmap channel of a model (-1 without a render object).
    std::int32_t lightmapChannelOf(std::int32_t model) const;
};
