#include <metal_stdlib>
using namespace metal;

#define METAL 1
#define CAT(x, y) CAT_I(x, y)
#define CAT_I(x, y) x ## y
#define lowfloat4 half4
#define TEXTURE2DGET(tex, uv) tex.sample(CAT(tex, Sampler), uv)
#define TEXTURE2DMIPBIASGET(tex, uv, bias) tex.sample(CAT(tex, Sampler), uv, bias(bias))
#define TEXTURE2DSHADOWGET(tex, uv) tex.sample_compare(CAT(tex, Sampler), uv.xy, uv.z)
#define TEXTURE2DGETLOD(tex, uv, lev) tex.sample(CAT(tex, Sampler), uv, level(lev))
#define TEXTURECUBEGET(tex, uvw) tex.sample(CAT(tex, Sampler), uvw)
#define TEXTURECUBEGETLOD(tex, uvw, lev) tex.sample(CAT(tex, Sampler), uvw, level(lev))
#define TEXTUREDEPTHGET(tex, uv) tex.sample(CAT(tex, Sampler), uv)
#define discard discard_fragment()
#define atan(y, x) atan2(y, x)

#define FL_LIGHT_DIRECTION(params, world) normalize((params)[0].w > 0.5 ? (params)[0].xyz - (world) : -(params)[0].xyz)
#define FL_CASCADE_COORD(c, q) float4((c).xy * 0.25 + (c).w * (float2(0.25, 0.25) + (q)), (c).z * 0.5 + (c).w * 0.5, (c).w)
#define FL_SHADOW_LIT(coord, offset) step((coord).z - 0.002, TEXTURE2DGET(textureShadowMap, (coord).xy + (offset)).r)

struct FragmentOut { 
	lowfloat4 colorData [[color(0)]];
};

struct Global { 
	float4x4 cameraProjectionAndTransformMatrix;
	float4 cameraWorldPosition;
	float4 depthNonPerspectiveClipSpaceToNormalizedLinearParams;
	float time;
	float glossAdd;
	float glossMultiply;
};

struct Interpolated { 
	float4 fragPosition [[position]];
};

struct Transform { 
	float4x4 transformMatrix;
	float3x3 localToWorldNormalMatrix;
};

struct VertexIn { 
	float3 position [[attribute(0)]];
};

fragment FragmentOut fragmentFunction(
	Interpolated interpolated [[ stage_in ]]) {

	FragmentOut fout;


    float4 color = float4(1.0, 1.0, 1.0, 1.0);
    fout.colorData = color;

	return fout;
}

vertex Interpolated vertexFunction(
	VertexIn vin [[ stage_in ]],
	const device Global &uniGlobal,
	const device Transform &uniTransform) {

	Interpolated interpolated;


    float3 localPosition = vin.position;
    float4 worldPosition = float4(localPosition, 1.0);
    interpolated.fragPosition = uniGlobal.cameraProjectionAndTransformMatrix * worldPosition;

	return interpolated;
}

