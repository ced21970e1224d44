// Ssao: built-in shader 4, screen-space ambient occlusion over a fullscreen quad.
//   main pass               the occlusion of each pixel (1.0 unoccluded) from how far its four
//                           neighbours in textureDepthMap lie in front of it.
//   CUSTOM_STATE_1_ENABLED  the composition: the lit image in textureDiffuse darkened by the
//                           blurred occlusion in textureLightMap.
// pixelDims is the size of one texel of the depth texture in texture coordinates.

#define SSAO_RANGE 0.002
#define SSAO_STRENGTH 0.6

struct VertexIn {
    float3 position;
    float2 textureCoordDiffuse;
};

struct Interpolated {
    float4 fragPosition;
    float2 vTexCoord;
};

struct FragmentOut {
    lowfloat4 colorData [[color0]];
};

Interpolated vertexFunction(VertexIn vin)
{
    interpolated.fragPosition = float4(vin.position, 1.0);
    interpolated.vTexCoord = vin.textureCoordDiffuse;
}

FragmentOut fragmentFunction(Interpolated interpolated
#ifdef CUSTOM_STATE_1_ENABLED
    , texture2d textureDiffuse, texture2d textureLightMap
#else
    , texture2d textureDepthMap, float2 pixelDims
#endif
    )
{
#ifdef CUSTOM_STATE_1_ENABLED
    float4 lit = TEXTURE2DGET(textureDiffuse, interpolated.vTexCoord);
    float occlusion = TEXTURE2DGET(textureLightMap, interpolated.vTexCoord).r;
    fout.colorData = float4(lit.rgb * occlusion, lit.a);
#else
    float centre = TEXTURE2DGET(textureDepthMap, interpolated.vTexCoord).r;
    float nearer = 0.0;
    nearer += clamp((centre - TEXTURE2DGET(textureDepthMap, interpolated.vTexCoord + float2(pixelDims.x, 0.0)).r) / SSAO_RANGE, 0.0, 1.0);
    nearer += clamp((centre - TEXTURE2DGET(textureDepthMap, interpolated.vTexCoord - float2(pixelDims.x, 0.0)).r) / SSAO_RANGE, 0.0, 1.0);
    nearer += clamp((centre - TEXTURE2DGET(textureDepthMap, interpolated.vTexCoord + float2(0.0, pixelDims.y)).r) / SSAO_RANGE, 0.0, 1.0);
    nearer += clamp((centre - TEXTURE2DGET(textureDepthMap, interpolated.vTexCoord - float2(0.0, pixelDims.y)).r) / SSAO_RANGE, 0.0, 1.0);
    float occlusion = 1.0 - SSAO_STRENGTH * nearer * 0.25;
    fout.colorData = float4(occlusion, occlusion, occlusion, 1.0);
#endif
}
