// Blur: built-in shader 6, the post-processing stages drawn over a fullscreen quad.
//   STAGE_GENERATE_BLOOM  the bright part of the scene in textureDiffuse; with BLOOM_USE_ALPHA
//                         the part the lights marked in its alpha.
//   STAGE_BLUR_X / _Y     one direction of a separable Gaussian blur of textureDiffuse: the
//                         centre weight and, for each further entry, one bilinear read on
//                         each side (blurWeights / blurOffsets, 12 entries in three float4);
//                         BLUR_KERNEL_RADIUS decides how many entries the kernel has.
//   STAGE_FINAL_BLEND     the scene in textureMix2 plus the bloom in textureDiffuse weighted
//                         by bloomStrength, opaque (the scene's alpha may hold the bloom share
//                         the lights marked, which is no coverage).
// pixelDims is the size of one source texel in texture coordinates.

#define BLOOM_THRESHOLD 0.8
#define BLOOM_RANGE 0.2
#define BLUR_TAP(weight, offset) \
    color += (weight) * (TEXTURE2DGET(textureDiffuse, interpolated.vTexCoord + blurStep * (offset)) \
        + TEXTURE2DGET(textureDiffuse, interpolated.vTexCoord - blurStep * (offset)));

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
#ifdef METAL
    Interpolated interpolated;
#endif
    interpolated.fragPosition = float4(vin.position, 1.0);
    interpolated.vTexCoord = vin.textureCoordDiffuse;
#ifdef METAL
    return interpolated;
#endif
}

FragmentOut fragmentFunction(Interpolated interpolated
    , texture2d textureDiffuse
#if defined(STAGE_BLUR_X) || defined(STAGE_BLUR_Y)
    , float2 pixelDims, float4 blurWeights1, float4 blurWeights2, float4 blurWeights3
    , float4 blurOffsets1, float4 blurOffsets2, float4 blurOffsets3
#endif
#ifdef STAGE_FINAL_BLEND
    , texture2d textureMix2, float bloomStrength
#endif
    )
{
#ifdef METAL
    FragmentOut fout;
#endif
    float4 color = float4(0.0, 0.0, 0.0, 1.0);
#ifdef STAGE_GENERATE_BLOOM
    float4 scene = TEXTURE2DGET(textureDiffuse, interpolated.vTexCoord);
#ifdef BLOOM_USE_ALPHA
    color.rgb = scene.rgb * scene.a;
#else
    color.rgb = clamp((scene.rgb - float3(BLOOM_THRESHOLD, BLOOM_THRESHOLD, BLOOM_THRESHOLD)) / BLOOM_RANGE,
        float3(0.0, 0.0, 0.0), float3(1.0, 1.0, 1.0));
#endif
#endif
#if defined(STAGE_BLUR_X) || defined(STAGE_BLUR_Y)
#ifdef STAGE_BLUR_X
    float2 blurStep = float2(pixelDims.x, 0.0);
#else
    float2 blurStep = float2(0.0, pixelDims.y);
#endif
    color = blurWeights1.x * TEXTURE2DGET(textureDiffuse, interpolated.vTexCoord);
#if BLUR_KERNEL_RADIUS >= 1
    BLUR_TAP(blurWeights1.y, blurOffsets1.y)
#endif
#if BLUR_KERNEL_RADIUS >= 3
    BLUR_TAP(blurWeights1.z, blurOffsets1.z)
#endif
#if BLUR_KERNEL_RADIUS >= 5
    BLUR_TAP(blurWeights1.w, blurOffsets1.w)
#endif
#if BLUR_KERNEL_RADIUS >= 7
    BLUR_TAP(blurWeights2.x, blurOffsets2.x)
#endif
#if BLUR_KERNEL_RADIUS >= 9
    BLUR_TAP(blurWeights2.y, blurOffsets2.y)
#endif
#if BLUR_KERNEL_RADIUS >= 11
    BLUR_TAP(blurWeights2.z, blurOffsets2.z)
#endif
#if BLUR_KERNEL_RADIUS >= 13
    BLUR_TAP(blurWeights2.w, blurOffsets2.w)
#endif
#if BLUR_KERNEL_RADIUS >= 15
    BLUR_TAP(blurWeights3.x, blurOffsets3.x)
#endif
#if BLUR_KERNEL_RADIUS >= 17
    BLUR_TAP(blurWeights3.y, blurOffsets3.y)
#endif
#if BLUR_KERNEL_RADIUS >= 19
    BLUR_TAP(blurWeights3.z, blurOffsets3.z)
#endif
#if BLUR_KERNEL_RADIUS >= 21
    BLUR_TAP(blurWeights3.w, blurOffsets3.w)
#endif
    color.a = 1.0;
#endif
#ifdef STAGE_FINAL_BLEND
    float4 bloom = TEXTURE2DGET(textureDiffuse, interpolated.vTexCoord);
    float4 sceneColor = TEXTURE2DGET(textureMix2, interpolated.vTexCoord);
    color = float4(min(sceneColor.rgb + bloom.rgb * bloomStrength, float3(1.0, 1.0, 1.0)), 1.0);
#endif
    fout.colorData = color;
#ifdef METAL
    return fout;
#endif
}
