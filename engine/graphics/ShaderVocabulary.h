// The shared names of the shader interface: vertex attributes, uniform semantics, uniform
// blocks and texture sampler slots, with their look-ups.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// Vertex attribute ids 0-17; 18 = a name the engine does not feed.
inline constexpr int vertexAttributeCount = 18;
inline constexpr int unknownVertexAttribute = 18;

// What the engine knows of one vertex attribute.
struct VertexAttributeDescriptor {
    std::string_view name;
    // Bytes the attribute adds to a shader's vertex stride.
    std::uint8_t strideBytes;
    // The vertex stream channel the attribute reads.
    std::int32_t streamChannel;
};

extern const std::array<VertexAttributeDescriptor, vertexAttributeCount> vertexAttributeDescriptors;

// Uniform semantic codes 0-112; 113 = a name the engine does not feed.
inline constexpr int uniformSemanticCount = 113;
inline constexpr int unknownUniformSemantic = 113;
extern const std::array<std::string_view, uniformSemanticCount> uniformSemanticNames;

// Uniform-block kinds 0-5 ("Generic", "Global", "Transform", "Material", "Bones", "Light");
// 6 = not a block.
inline constexpr int uniformBlockKinds = 6;
inline constexpr int notAUniformBlock = 6;
extern const std::array<std::string_view, uniformBlockKinds> uniformBlockKindNames;

// Texture sampler slots (the texture kinds of a render state): the semantic code of each.
inline constexpr int samplerSlotCount = 19;
extern const std::array<std::uint8_t, samplerSlotCount> samplerSlotSemantics;

// Names compare up to a "[" in the looked-up name ("bones[0]" is "bones").
int vertexAttributeIdOf(std::string_view name);
int uniformSemanticOf(std::string_view name);
// Compared with the whole type name of a block.
int uniformBlockKindOf(std::string_view name);
// The sampler slot that a texture of this semantic code occupies, or -1.
int samplerSlotOfSemantic(int semanticCode);
