// FL_PBR: the basic material program, built-in shader 0 and the fallback of every program
// that fails to build. It covers the forward material features that every back-end must
// draw: skipped transform, local-to-world transform, global colour, diffuse texture,
// per-vertex colour and simple per-vertex lighting with up to 15 lights.
//
// Light records (fed by the graphics object for lightColors and lightParams):
//   lightColors[i]  float3x3: column 0 the light's colour, column 1 its ambient share, its
//                   diffuse share and its specular strength (unused here), column 2 an
//                   ambient colour added as it is.
//   lightParams[i]  float4x4: column 0 xyz = the direction the light shines along when w
//                   is 0, or the light's world position when w is 1. Positional lights: column 1 x, y
//                   the fade (reach = distance * x + y, 1 at the fade start, 0 at its end),
//                   column 2 the spot cone (reach times dot(to light, xyz) - w; w is -100
//                   without a cone). Directional lights bounded to an area: column 2 xyz the
//                   area's origin, column 3 xyz the fade along the area's axis with column 1 z
//                   added (a plain directional light has column 1 z at 0 and reaches
//                   everywhere).
// Skinning:
//   BONES_ENABLED   positions and normals are first moved by the weighted sum of up to four
//                   bone matrices of the "Bones" block (boneIndices picks them, boneWeights
//                   weighs them), in the model's own space, before the world transform.
// Shadows:
//   RENDERING_TO_CASCADED_SHADOW_MAP  the caster program of the shadow-map queues: depth only
//                   (the cascade's record is bound as the camera); alpha-tested casters
//                   (TEXTURE_ENABLED with DISCRETE_ALPHA_ENABLED) drop their clear texels.
//   SHADOW_MAP_ENABLED  lit where the depth is not behind the map's (SHADOW_MAP_SAMPLER_ENABLED:
//                   the same test done by a comparison sampler, for maps that compare; else on
//                   the fetched depth; SHADOW_MAP_BLUR_ENABLED: four taps averaged). ONE_SHADOW_CASCADE_ENABLED: one map over the whole texture; the
//                   world position goes through shadowMapSingleFromWorldMatrix (the cascade's
//                   clip space) and x, y, z * 0.5 + 0.5 into the texture. Otherwise four cascades
//                   in the texture's quadrants: each cascade's own matrix of
//                   shadowMapCascadedMatrices takes the world position into its own quadrant
//                   (each cascade has its own fit, which no per-axis scale and offset of
//                   cascade 0's tile can give), and the first cascade whose far depth
//                   (shadowMapCascadeDepths) lies beyond
//                   the pixel's window depth is the one sampled.
//   SHADOW_VOLUMETRIC_ENABLED  the colour times the volumetric shadow texture ("textureShadow")
//                   at the pixel's place on the screen.
//
// Helpers are function-like macros: only structs, the two stage functions and macros reach
// the translated program. The translations declare and return `interpolated` and `fout`
// around each stage body, so the bodies only write their members.

// A directional light's record holds the direction it shines along: the surface looks back
// against it.
#define FL_LIGHT_DIRECTION(params, world) normalize((params)[0].w > 0.5 ? (params)[0].xyz - (world) : -(params)[0].xyz)
// The depth bias of the map test is the 0.002 inside FL_SHADOW_LIT (macros are not nested).
#define FL_SHADOW_DARKNESS 0.5
#define FL_SHADOW_TAP 0.0009765625
// A cascade's clip coordinates moved into its quadrant q (x, y; cascade 0 at the origin, 1
// above it, 2 diagonally, 3 to its right) and 0..1 (z), before the division by w.
#define FL_CASCADE_COORD(c, q) float4((c).xy * 0.25 + (c).w * (float2(0.25, 0.25) + (q)), (c).z * 0.5 + (c).w * 0.5, (c).w)
#ifdef SHADOW_MAP_SAMPLER_ENABLED
#define FL_SHADOW_LIT(coord, offset) TEXTURE2DSHADOWGET(textureShadowMap, float3((coord).xy + (offset), (coord).z - 0.002))
#else
#define FL_SHADOW_LIT(coord, offset) step((coord).z - 0.002, TEXTURE2DGET(textureShadowMap, (coord).xy + (offset)).r)
#endif

struct VertexIn {
    float3 position;
#ifdef LIGHTING_ENABLED
    float3 normal;
#endif
#ifdef VARYING_COLOR_ENABLED
    lowfloat4 color;
#endif
#ifdef TEXTURE_ENABLED
    float2 textureCoordDiffuse;
#endif
#ifdef BONES_ENABLED
    float4 boneWeights;
    float4 boneIndices;
#endif
};

struct Interpolated {
    float4 fragPosition;
#ifdef VARYING_COLOR_ENABLED
    lowfloat4 vColor;
#endif
#ifdef TEXTURE_ENABLED
    float2 vTexCoord;
#endif
#ifdef LIGHTING_ENABLED
    float3 vLight;
#endif
#ifdef SHADOW_MAP_ENABLED
    float4 vShadowCoord;
#ifndef ONE_SHADOW_CASCADE_ENABLED
    float4 vShadowCoord1;
    float4 vShadowCoord2;
    float4 vShadowCoord3;
    float2 vCameraDepth;
#endif
#endif
#ifdef SHADOW_VOLUMETRIC_ENABLED
    float4 vScreen;
#endif
};

// On the single-pass deferred path (GBUFFER_DL_FBO_FETCH) the forward-drawn buckets and the fog
// background draw into the G-buffer's framebuffer after the lights: their colour belongs in the
// lit image (colour 3), which the pass shows; colour 0 is the G-buffer's colour (integers when
// GBUFFER_DL_FBO_FETCH_PACKED), which the pass discards.
#if defined(GBUFFER_DL_FBO_FETCH) && !defined(RENDERING_TO_CASCADED_SHADOW_MAP)
#define FL_LIT_IMAGE_OUTPUT 1
#endif

struct FragmentOut {
#if defined(FL_LIT_IMAGE_OUTPUT) && defined(GBUFFER_DL_FBO_FETCH_PACKED)
    uint4 colorData [[color0]];
#else
    lowfloat4 colorData [[color0]];
#endif
#ifdef FL_LIT_IMAGE_OUTPUT
    lowfloat4 litImage [[color3]];
#endif
};

#ifndef SKIP_TRANSFORM_ENABLED
struct Global {
    float4x4 cameraProjectionAndTransformMatrix;
    float4 cameraWorldPosition;
    float4 depthNonPerspectiveClipSpaceToNormalizedLinearParams;
    float time;
    float glossAdd;
    float glossMultiply;
};

struct Transform {
    float4x4 transformMatrix;
    float3x3 localToWorldNormalMatrix;
};
#endif

#ifdef BONES_ENABLED
// The block's 68 matrices, the size of every model's palette (the preamble's
// MAX_NUMBER_OF_BONES does not reach the parsed struct declarations).
struct Bones {
    float4x4 bones[68];
};
#endif

Interpolated vertexFunction(VertexIn vin
#ifndef SKIP_TRANSFORM_ENABLED
    , Global uniGlobal, Transform uniTransform
#endif
#ifdef BONES_ENABLED
    , Bones uniBones
#endif
#ifdef LIGHTING_ENABLED
    , float3 globalAmbient
#if NUM_LIGHTS > 0
    , float3x3 lightColors[NUM_LIGHTS], float4x4 lightParams[NUM_LIGHTS]
#endif
#endif
#ifdef SHADOW_MAP_ENABLED
#ifdef ONE_SHADOW_CASCADE_ENABLED
    , float4x4 shadowMapSingleFromWorldMatrix
#else
    , float4x4 shadowMapCascadedMatrices[4]
#endif
#endif
    )
{
#ifdef BONES_ENABLED
    float4x4 skin = uniBones.bones[int(vin.boneIndices.x)] * vin.boneWeights.x
        + uniBones.bones[int(vin.boneIndices.y)] * vin.boneWeights.y
        + uniBones.bones[int(vin.boneIndices.z)] * vin.boneWeights.z
        + uniBones.bones[int(vin.boneIndices.w)] * vin.boneWeights.w;
    float3 localPosition = (skin * float4(vin.position, 1.0)).xyz;
#ifdef LIGHTING_ENABLED
    float3 localNormal = (skin * float4(vin.normal, 0.0)).xyz;
#endif
#else
    float3 localPosition = vin.position;
#ifdef LIGHTING_ENABLED
    float3 localNormal = vin.normal;
#endif
#endif
#ifdef SKIP_TRANSFORM_ENABLED
    float4 worldPosition = float4(localPosition, 1.0);
    interpolated.fragPosition = worldPosition;
#else
#ifdef LOCAL_TO_WORLD_TRANSFORM_ENABLED
    float4 worldPosition = uniTransform.transformMatrix * float4(localPosition, 1.0);
#else
    float4 worldPosition = float4(localPosition, 1.0);
#endif
    interpolated.fragPosition = uniGlobal.cameraProjectionAndTransformMatrix * worldPosition;
#endif
#ifdef SHADOW_MAP_ENABLED
#ifdef ONE_SHADOW_CASCADE_ENABLED
    interpolated.vShadowCoord = shadowMapSingleFromWorldMatrix * worldPosition;
#else
    // Moved into the quadrants before the division by w, so that the division stays per pixel.
    float4 cascadeClip0 = shadowMapCascadedMatrices[0] * worldPosition;
    float4 cascadeClip1 = shadowMapCascadedMatrices[1] * worldPosition;
    float4 cascadeClip2 = shadowMapCascadedMatrices[2] * worldPosition;
    float4 cascadeClip3 = shadowMapCascadedMatrices[3] * worldPosition;
    interpolated.vShadowCoord = FL_CASCADE_COORD(cascadeClip0, float2(0.0, 0.0));
    interpolated.vShadowCoord1 = FL_CASCADE_COORD(cascadeClip1, float2(0.0, 0.5));
    interpolated.vShadowCoord2 = FL_CASCADE_COORD(cascadeClip2, float2(0.5, 0.5));
    interpolated.vShadowCoord3 = FL_CASCADE_COORD(cascadeClip3, float2(0.5, 0.0));
    interpolated.vCameraDepth = interpolated.fragPosition.zw;
#endif
#endif
#ifdef SHADOW_VOLUMETRIC_ENABLED
    interpolated.vScreen = interpolated.fragPosition;
#endif

#ifdef VARYING_COLOR_ENABLED
    interpolated.vColor = vin.color;
#endif
#ifdef TEXTURE_ENABLED
    interpolated.vTexCoord = vin.textureCoordDiffuse;
#endif

#ifdef LIGHTING_ENABLED
#if defined(LOCAL_TO_WORLD_TRANSFORM_ENABLED) && !defined(SKIP_TRANSFORM_ENABLED)
    float3 worldNormal = normalize(uniTransform.localToWorldNormalMatrix * localNormal);
#else
    float3 worldNormal = normalize(localNormal);
#endif
    float3 light = globalAmbient;
#if NUM_LIGHTS > 0
    for (int i = 0; i < NUM_LIGHTS; i++) {
        float3 toLight = FL_LIGHT_DIRECTION(lightParams[i], worldPosition.xyz);
        float diffuse = max(dot(worldNormal, toLight), 0.0);
        float4x4 p = lightParams[i];
        float reach = 1.0;
        if (p[0].w > 0.5) {
            reach = clamp(length(p[0].xyz - worldPosition.xyz) * p[1].x + p[1].y, 0.0, 1.0)
                * clamp(dot(toLight, p[2].xyz) - p[2].w, 0.0, 1.0);
        } else if (p[1].z > 0.0) {
            reach = clamp(dot(worldPosition.xyz - p[2].xyz, p[3].xyz) + p[1].z, 0.0, 1.0);
        }
        light += lightColors[i][0] * ((lightColors[i][1].x + lightColors[i][1].y * diffuse) * reach)
            + lightColors[i][2];
    }
#endif
    interpolated.vLight = min(light, float3(1.0, 1.0, 1.0));
#endif

}

FragmentOut fragmentFunction(Interpolated interpolated
#ifdef GLOBAL_COLOR
    , float4 globalColor
#endif
#ifdef TEXTURE_ENABLED
    , texture2d textureDiffuse
#endif
#if defined(SHADOW_MAP_ENABLED) && !defined(RENDERING_TO_CASCADED_SHADOW_MAP)
#ifdef SHADOW_MAP_SAMPLER_ENABLED
    , textureShadow textureShadowMap
#else
    , texture2d textureShadowMap
#endif
#ifndef ONE_SHADOW_CASCADE_ENABLED
    , float4 shadowMapCascadeDepths
#endif
#endif
#ifdef SHADOW_VOLUMETRIC_ENABLED
    , texture2d textureShadow
#endif
    )
{
    float4 color = float4(1.0, 1.0, 1.0, 1.0);
#ifdef RENDERING_TO_CASCADED_SHADOW_MAP
#if defined(TEXTURE_ENABLED) && defined(DISCRETE_ALPHA_ENABLED)
    if (TEXTURE2DGET(textureDiffuse, interpolated.vTexCoord).a < 0.5) {
        discard;
    }
#endif
    fout.colorData = color;
#else
#ifdef VARYING_COLOR_ENABLED
    color *= interpolated.vColor;
#endif
#ifdef TEXTURE_ENABLED
#ifdef DIFFUSE_TEXTURE_IS_ALPHA_ONLY
    // A one-channel texture (a glyph atlas) only covers: its channel is the alpha.
    color.a *= TEXTURE2DGET(textureDiffuse, interpolated.vTexCoord).ALPHA_TEXTURE_COMPONENT;
#else
    color *= TEXTURE2DGET(textureDiffuse, interpolated.vTexCoord);
#endif
#endif
#ifdef GLOBAL_COLOR
    color *= globalColor;
#endif
#ifdef LIGHTING_ENABLED
    color.rgb *= interpolated.vLight;
#endif
#ifdef SHADOW_MAP_ENABLED
#ifdef ONE_SHADOW_CASCADE_ENABLED
    float4 shadowCoord = interpolated.vShadowCoord / interpolated.vShadowCoord.w;
    shadowCoord.xyz = shadowCoord.xyz * 0.5 + float3(0.5, 0.5, 0.5);
#else
    float depth = interpolated.vCameraDepth.x / interpolated.vCameraDepth.y * 0.5 + 0.5;
    float4 cascadeCoord = interpolated.vShadowCoord3;
    if (depth < shadowMapCascadeDepths.x) {
        cascadeCoord = interpolated.vShadowCoord;
    } else if (depth < shadowMapCascadeDepths.y) {
        cascadeCoord = interpolated.vShadowCoord1;
    } else if (depth < shadowMapCascadeDepths.z) {
        cascadeCoord = interpolated.vShadowCoord2;
    }
    float4 shadowCoord = cascadeCoord / cascadeCoord.w;
#endif
#ifdef SHADOW_MAP_BLUR_ENABLED
    float lit = 0.25 * (FL_SHADOW_LIT(shadowCoord, float2(FL_SHADOW_TAP, FL_SHADOW_TAP))
        + FL_SHADOW_LIT(shadowCoord, float2(-FL_SHADOW_TAP, FL_SHADOW_TAP))
        + FL_SHADOW_LIT(shadowCoord, float2(FL_SHADOW_TAP, -FL_SHADOW_TAP))
        + FL_SHADOW_LIT(shadowCoord, float2(-FL_SHADOW_TAP, -FL_SHADOW_TAP)));
#else
    float lit = FL_SHADOW_LIT(shadowCoord, float2(0.0, 0.0));
#endif
    color.rgb *= mix(FL_SHADOW_DARKNESS, 1.0, lit);
#endif
#ifdef SHADOW_VOLUMETRIC_ENABLED
    float2 screen = interpolated.vScreen.xy / interpolated.vScreen.w * 0.5 + float2(0.5, 0.5);
    color.rgb *= TEXTURE2DGET(textureShadow, screen).r;
#endif
#ifdef FL_LIT_IMAGE_OUTPUT
    fout.litImage = color;
#ifdef GBUFFER_DL_FBO_FETCH_PACKED
    fout.colorData = uint4(floor(clamp(color, 0.0, 1.0) * 255.0 + 0.5));
#else
    fout.colorData = color;
#endif
#else
    fout.colorData = color;
#endif
#endif
}
