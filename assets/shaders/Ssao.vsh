// Ssao: built-in shader 4, screen-space ambient occlusion over a fullscreen quad.
//   main pass               the occlusion of each pixel (1.0 unoccluded) from how far its four
//                           neighbours in textureDepthMap lie in front of it.
//   CUSTOM_STATE_1_ENABLED  the composition: the lit image in textureDiffuse darkened by the
//                           blurred occlusion in textureLightMap.
// pixelDims is the size of one texel of the depth texture in texture coordinates. The pass's
// values: ssaoRadius the neighbours' distance in texels, ssaoIntensity the strength,
// ssaoScale the depth range over which a nearer neighbour counts fully, ssaoBias the share of
// that range ignored (flat surfaces), ssaoFadeOut the clip-space depths between which the
// occlusion fades out.

#define SSAO_RANGE 0.002
#define SSAO_STRENGTH 0.6
#define SSAO_NEARER(centre, uv) clamp(((centre) - TEXTURE2DGET(textureDepthMap, uv).r) / range - ssaoBias, 0.0, 1.0)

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
    , texture2d textureDepthMap, float2 pixelDims, float ssaoRadius, float ssaoIntensity, float ssaoScale
    , float ssaoBias, float2 ssaoFadeOut
#endif
    )
{
#ifdef CUSTOM_STATE_1_ENABLED
    float4 lit = TEXTURE2DGET(textureDiffuse, interpolated.vTexCoord);
    float occlusion = TEXTURE2DGET(textureLightMap, interpolated.vTexCoord).r;
    fout.colorData = float4(lit.rgb * occlusion, lit.a);
#else
    float centre = TEXTURE2DGET(textureDepthMap, interpolated.vTexCoord).r;
    float range = SSAO_RANGE * max(ssaoScale, 0.001);
    float2 reach = pixelDims * max(ssaoRadius, 1.0);
    float nearer = 0.0;
    nearer += SSAO_NEARER(centre, interpolated.vTexCoord + float2(reach.x, 0.0));
    nearer += SSAO_NEARER(centre, interpolated.vTexCoord - float2(reach.x, 0.0));
    nearer += SSAO_NEARER(centre, interpolated.vTexCoord + float2(0.0, reach.y));
    nearer += SSAO_NEARER(centre, interpolated.vTexCoord - float2(0.0, reach.y));
    float2 fadeWindow = ssaoFadeOut * 0.5 + float2(0.5, 0.5);
    float fade = 1.0 - clamp((centre - fadeWindow.x) / max(fadeWindow.y - fadeWindow.x, 0.000001), 0.0, 1.0);
    float occlusion = 1.0 - SSAO_STRENGTH * ssaoIntensity * nearer * 0.25 * fade;
    fout.colorData = float4(occlusion, occlusion, occlusion, 1.0);
#endif
}
