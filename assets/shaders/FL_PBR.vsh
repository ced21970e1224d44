// FL_PBR: the basic material program, built-in shader 0 and the fallback of every program
// that fails to build. It covers the forward material features that every back-end must
// draw: skipped transform, local-to-world transform, global colour, diffuse texture,
// per-vertex colour and simple per-vertex lighting with up to 15 lights.
//
// Light records (fed by the graphics object for lightColors and lightParams):
//   lightColors[i]  float3x3: column 0 diffuse colour, column 1 specular colour (unused
//                   here), column 2 ambient colour added by the light.
//   lightParams[i]  float4x4: column 0 xyz = direction towards the light when w is 0, or
//                   the light's world position when w is 1; the other columns are unused.
// Helpers are function-like macros: only structs, the two stage functions and macros reach
// the translated program. The translations declare and return `interpolated` and `fout`
// around each stage body, so the bodies only write their members.

#define FL_LIGHT_DIRECTION(params, world) normalize((params)[0].xyz - (world) * (params)[0].w)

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
};

struct FragmentOut {
    lowfloat4 colorData [[color0]];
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

Interpolated vertexFunction(VertexIn vin
#ifndef SKIP_TRANSFORM_ENABLED
    , Global uniGlobal, Transform uniTransform
#endif
#ifdef LIGHTING_ENABLED
    , float3 globalAmbient
#if NUM_LIGHTS > 0
    , float3x3 lightColors[NUM_LIGHTS], float4x4 lightParams[NUM_LIGHTS]
#endif
#endif
    )
{
#ifdef SKIP_TRANSFORM_ENABLED
    float4 worldPosition = float4(vin.position, 1.0);
    interpolated.fragPosition = worldPosition;
#else
#ifdef LOCAL_TO_WORLD_TRANSFORM_ENABLED
    float4 worldPosition = uniTransform.transformMatrix * float4(vin.position, 1.0);
#else
    float4 worldPosition = float4(vin.position, 1.0);
#endif
    interpolated.fragPosition = uniGlobal.cameraProjectionAndTransformMatrix * worldPosition;
#endif

#ifdef VARYING_COLOR_ENABLED
    interpolated.vColor = vin.color;
#endif
#ifdef TEXTURE_ENABLED
    interpolated.vTexCoord = vin.textureCoordDiffuse;
#endif

#ifdef LIGHTING_ENABLED
#if defined(LOCAL_TO_WORLD_TRANSFORM_ENABLED) && !defined(SKIP_TRANSFORM_ENABLED)
    float3 worldNormal = normalize(uniTransform.localToWorldNormalMatrix * vin.normal);
#else
    float3 worldNormal = normalize(vin.normal);
#endif
    float3 light = globalAmbient;
#if NUM_LIGHTS > 0
    for (int i = 0; i < NUM_LIGHTS; i++) {
        float3 toLight = FL_LIGHT_DIRECTION(lightParams[i], worldPosition.xyz);
        float diffuse = max(dot(worldNormal, toLight), 0.0);
        light += lightColors[i][0] * diffuse + lightColors[i][2];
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
    )
{
    float4 color = float4(1.0, 1.0, 1.0, 1.0);
#ifdef VARYING_COLOR_ENABLED
    color *= interpolated.vColor;
#endif
#ifdef TEXTURE_ENABLED
    color *= TEXTURE2DGET(textureDiffuse, interpolated.vTexCoord);
#endif
#ifdef GLOBAL_COLOR
    color *= globalColor;
#endif
#ifdef LIGHTING_ENABLED
    color.rgb *= interpolated.vLight;
#endif
    fout.colorData = color;
}
