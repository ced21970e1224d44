// ShadowVolumeFade: the shadow value written over a fullscreen quad where the stencil says a
// pixel lies inside a shadow volume; lit pixels keep the shadow texture's clear value 1.0.

#define SHADOW_VALUE 0.4

struct VertexIn {
    float3 position;
};

struct Interpolated {
    float4 fragPosition;
};

struct FragmentOut {
    lowfloat4 colorData [[color0]];
};

Interpolated vertexFunction(VertexIn vin)
{
    interpolated.fragPosition = float4(vin.position, 1.0);
}

FragmentOut fragmentFunction(Interpolated interpolated)
{
    fout.colorData = float4(SHADOW_VALUE, SHADOW_VALUE, SHADOW_VALUE, 1.0);
}
