// The name tables of the shader interface.
#include "engine/graphics/ShaderVocabulary.h"

// The position in this table is the attribute id that vertexAttributeIdOf returns, so "position"
// is 0 and "normal" is 2. Reordering the rows changes the ids.
const std::array<VertexAttributeDescriptor, vertexAttributeCount> vertexAttributeDescriptors = { {
    { "position", 12, 0 },
    { "positionNext", 0, 0 },
    { "normal", 4, 1 },
    { "color", 4, 4 },
    { "textureCoordDiffuse", 8, 5 },
    { "textureCoordLightMap", 8, 6 },
    { "binormal", 4, 3 },
    { "tangent", 4, 2 },
    { "custom_att_1", 0, 7 },
    { "custom_att_2", 0, 8 },
    { "custom_att_3", 0, 9 },
    { "custom_att_4", 0, 10 },
    { "textureCoordMixMask", 8, 11 },
    { "textureCoordCubeMap", 12, 12 },
    { "positionWorld", 12, 13 },
    { "textureCoordMod", 4, 14 },
    { "boneWeights", 8, 15 },
    { "boneIndices", 4, 16 },
} };

// The position of a name is its semantic code: "transformMatrix" is 0 and "textureDiffuse" is 4.
// samplerSlotSemantics refers to these positions by number, so a name inserted before the last
// texture would shift those codes and point samplers at the wrong uniforms. A list shorter than
// uniformSemanticCount would still compile and leave empty names at its end.
const std::array<std::string_view, uniformSemanticCount> uniformSemanticNames = {
    "transformMatrix",
    "modelViewMatrix",
    "globalColor",
    "pointSize",
    "textureDiffuse",
    "textureLightMap",
    "fogColor",
    "fogParams",
    "lightColors",
    "vLightShadowColor",
    "lightParams",
    "animationBlend",
    "textureNormalMap",
    "textureSpecularMap",
    "textureGlossMap",
    "globalAmbient",
    "lightMapModifier",
    "cameraProjectionAndTransformMatrix",
    "cameraLocalPosition",
    "cameraWorldPosition",
    "cameraDepthProjParams",
    "cameraDirection",
    "depthNonPerspectiveClipSpaceToNormalizedLinearParams",
    "depthNormalizedLinearToActualParams",
    "diffuseModifier",
    "localToWorldNormalMatrix",
    "specularIntensity",
    "glossiness",
    "glossinessUniform",
    "glossAdd",
    "glossMultiply",
    "positionInterpolation",
    "textureShadowMap",
    "textureDepthMap",
    "textureReflectionMap",
    "textureMix2",
    "textureMix3",
    "textureMix4",
    "textureMix5",
    "textureMixMask",
    "textureNormalMapMix2",
    "textureNormalMapMix3",
    "textureNormalMapMix4",
    "textureNormalMapMix5",
    "textureDiffuseEtcAlpha",
    "textureShadow",
    "mix1Tiling",
    "mix2Tiling",
    "mix3Tiling",
    "mix4Tiling",
    "mix5Tiling",
    "localToWorldReflectionNormalMatrix",
    "localToWorldReflectionCubeNormalMatrix",
    "time",
    "ssaoMatrix",
    "ssaoRadius",
    "ssaoIntensity",
    "ssaoScale",
    "ssaoBias",
    "ssaoFadeOut",
    "shadowMapCascadedMatrices",
    "shadowMapSingleMatrix",
    "shadowMapSingleFromWorldMatrix",
    "shadowMapProjection1Vectors",
    "shadowMapProjection2Vectors",
    "shadowMapCascadeDepths",
    "pixelLightColors",
    "pixelLightParams",
    "windowToNormalized",
    "textureCubeMapOffsetY",
    "pixelDims",
    "halfPixelDims",
    "blurWeights1",
    "blurWeights2",
    "blurWeights3",
    "blurOffsets1",
    "blurOffsets2",
    "blurOffsets3",
    "bloomStrength",
    "dofFocus",
    "colorOverlay",
    "uniformLocalNormal",
    "uniformWorldNormal",
    "bones",
    "dirToLight",
    "lightColor",
    "lightStrength",
    "lightFadeParams",
    "lightSpotParams",
    "lightFalloffExponent",
    "shadowMapBias",
    "custom_uni_1_1f",
    "custom_uni_1_2f",
    "custom_uni_1_3f",
    "custom_uni_1_4f",
    "custom_uni_2_1f",
    "custom_uni_2_2f",
    "custom_uni_2_3f",
    "custom_uni_2_4f",
    "custom_uni_3_1f",
    "custom_uni_3_2f",
    "custom_uni_3_3f",
    "custom_uni_3_4f",
    "custom_uni_4_1f",
    "custom_uni_4_2f",
    "custom_uni_4_3f",
    "custom_uni_4_4f",
    "custom_uni_5_1f",
    "custom_uni_5_2f",
    "custom_uni_5_3f",
    "custom_uni_5_4f",
    "lightCategory",
    "lightCategories",
};

// The position is the block kind, from 0 for "Generic" to 5 for "Light".
const std::array<std::string_view, uniformBlockKinds> uniformBlockKindNames
    = { "Generic", "Global", "Transform", "Material", "Bones", "Light" };

// Maps a sampler slot to the semantic code of its texture. Slot 2 holds 12, "textureNormalMap",
// and slot 6 holds 34, "textureReflectionMap". Slots do not follow the order of the codes:
// "textureGlossMap", code 14, comes after code 45.
const std::array<std::uint8_t, samplerSlotCount> samplerSlotSemantics
    = { 4, 5, 12, 13, 32, 33, 34, 35, 36, 37, 38, 39, 44, 45, 14, 40, 41, 42, 43 };

namespace {

// Drops an array suffix, so "bones[0]" becomes "bones"; a name without a bracket comes back whole.
// The result is a view into the caller's characters and must not outlive them.
std::string_view beforeBracket(std::string_view name)
{
    const std::size_t bracket = name.find('[');
    return bracket == std::string_view::npos ? name : name.substr(0, bracket);
}

} // namespace

// Searches from id 0 and compares the whole base name, with case. Elements of an array all give
// the id of the array.
int vertexAttributeIdOf(std::string_view name)
{
    const std::string_view base = beforeBracket(name);
    for (int id = 0; id < vertexAttributeCount; ++id) {
        if (vertexAttributeDescriptors[id].name == base) {
            return id;
        }
    }
    return unknownVertexAttribute;
}

// Works like the attribute lookup, so "lightColors[3]" gives 8, the code of "lightColors". The
// index is lost, and a caller that needs it must read it from the name.
int uniformSemanticOf(std::string_view name)
{
    const std::string_view base = beforeBracket(name);
    for (int code = 0; code < uniformSemanticCount; ++code) {
        if (uniformSemanticNames[code] == base) {
            return code;
        }
    }
    return unknownUniformSemantic;
}

// Compares the full name without dropping a bracket, so "Bones" gives 4 but "Bones[0]" is not a
// known block.
int uniformBlockKindOf(std::string_view name)
{
    for (int kind = 0; kind < uniformBlockKinds; ++kind) {
        if (uniformBlockKindNames[kind] == name) {
            return kind;
        }
    }
    return notAUniformBlock;
}

// The reverse of samplerSlotSemantics: code 34 gives slot 6. A code that belongs to no sampler,
// such as 0, gives -1, and so does a negative code, since the table holds unsigned values. Check
// for -1 before using the result as an index.
int samplerSlotOfSemantic(int semanticCode)
{
    for (int slot = 0; slot < samplerSlotCount; ++slot) {
        if (samplerSlotSemantics[slot] == semanticCode) {
            return slot;
        }
    }
    return -1;
}
