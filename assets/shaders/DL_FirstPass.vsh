// DL_FirstPass: built-in shader 1, the material program of the deferred renderer's G-buffer.
// Every drawable of the opaque bucket writes what the light passes read back:
//   colour 0  the surface colour (rgb) and its specular strength (a); an unsigned integer
//             target of the same bytes when GBUFFER_DL_FBO_FETCH_PACKED is set.
//   colour 1  the world normal mapped from -1..1 to 0..1 (rgb) and the gloss (a).
//   colour 2  the window depth in 24 bits (r the high byte, g, b the low one), so that a pass
//             reading the G-buffer through framebuffer fetch has the depth as well, and (a)
//             the drawable's light category over 255 (0 lit by every light, n only by the
//             lights of category n - 1), which the lights test.
//   colour 3  (GBUFFER_DL_FBO_FETCH only) the lit image, cleared here to black; the lights
//             add to it.
// Features: skipped and local-to-world transform, global colour, diffuse texture, per-vertex
// colour and normals (LIGHTING_ENABLED; without them the normal faces the viewer's +z), and
// skinning (BONES_ENABLED: positions and normals moved by the weighted bone matrices of the
// "Bones" block before the world transform).

// Splits a 0..1 depth into three bytes, each in 0..1.
#define DL_PACK_DEPTH(d) (floor(fract((d) * float3(1.0, 255.0, 65025.0)) * 255.0) / 255.0)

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
    float4 vClip;
    float3 vNormal;
#ifdef VARYING_COLOR_ENABLED
    lowfloat4 vColor;
#endif
#ifdef TEXTURE_ENABLED
    float2 vTexCoord;
#endif
};

struct FragmentOut {
#ifdef GBUFFER_DL_FBO_FETCH_PACKED
    uint4 gbufferColor [[color0]];
#else
    lowfloat4 gbufferColor [[color0]];
#endif
    lowfloat4 gbufferNormal [[color1]];
    lowfloat4 gbufferDepth [[color2]];
#ifdef GBUFFER_DL_FBO_FETCH
    lowfloat4 litImage [[color3]];
#endif
};

#ifndef SKIP_TRANSFORM_ENABLED
struct Global {
    float4x4 cameraProjectionAndTransformMatrix;
    float4 cameraWorldPosition;
};

struct Transform {
    float4x4 transformMatrix;
    float3x3 localToWorldNormalMatrix;
};
#endif

#ifdef BONES_ENABLED
// The block's 68 matrices, the size of every model's palette.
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
    interpolated.fragPosition = float4(localPosition, 1.0);
#else
#ifdef LOCAL_TO_WORLD_TRANSFORM_ENABLED
    float4 worldPosition = uniTransform.transformMatrix * float4(localPosition, 1.0);
#else
    float4 worldPosition = float4(localPosition, 1.0);
#endif
    interpolated.fragPosition = uniGlobal.cameraProjectionAndTransformMatrix * worldPosition;
#endif
    interpolated.vClip = interpolated.fragPosition;
#ifdef LIGHTING_ENABLED
#if defined(LOCAL_TO_WORLD_TRANSFORM_ENABLED) && !defined(SKIP_TRANSFORM_ENABLED)
    interpolated.vNormal = uniTransform.localToWorldNormalMatrix * localNormal;
#else
    interpolated.vNormal = localNormal;
#endif
#else
    interpolated.vNormal = float3(0.0, 0.0, 1.0);
#endif
#ifdef VARYING_COLOR_ENABLED
    interpolated.vColor = vin.color;
#endif
#ifdef TEXTURE_ENABLED
    interpolated.vTexCoord = vin.textureCoordDiffuse;
#endif
}

FragmentOut fragmentFunction(Interpolated interpolated
#ifdef GLOBAL_COLOR
    , float4 globalColor
#endif
#ifdef TEXTURE_ENABLED
    , texture2d textureDiffuse
#endif
    , float specularIntensity, float glossiness, float lightCategory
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
#ifdef DISCRETE_ALPHA_ENABLED
    if (color.a < 0.5) {
        discard;
    }
#endif
    float4 surface = float4(color.rgb, clamp(specularIntensity, 0.0, 1.0));
#ifdef GBUFFER_DL_FBO_FETCH_PACKED
    fout.gbufferColor = uint4(floor(surface * 255.0 + 0.5));
#else
    fout.gbufferColor = surface;
#endif
    float3 n = normalize(interpolated.vNormal);
    fout.gbufferNormal = float4(n * 0.5 + 0.5, clamp(glossiness, 0.0, 1.0));
    float depth = clamp(interpolated.vClip.z / interpolated.vClip.w * 0.5 + 0.5, 0.0, 0.9999999);
    fout.gbufferDepth = float4(DL_PACK_DEPTH(depth), lightCategory / 255.0);
#ifdef GBUFFER_DL_FBO_FETCH
    fout.litImage = float4(0.0, 0.0, 0.0, 0.0);
#endif
}
