// ShadowMap: built-in shader 3, depth only: the caster's position through the camera, no colour.

struct VertexIn {
    float3 position;
};

struct Interpolated {
    float4 fragPosition;
};

struct FragmentOut {
    lowfloat4 colorData [[color0]];
};

struct Global {
    float4x4 cameraProjectionAndTransformMatrix;
    float4 cameraWorldPosition;
    float4 depthNonPerspectiveClipSpaceToNormalizedLinearParams;
    float time;
    float glossAdd;
    float glossMultiply;
};

Interpolated vertexFunction(VertexIn vin, Global uniGlobal)
{
    interpolated.fragPosition = uniGlobal.cameraProjectionAndTransformMatrix * float4(vin.position, 1.0);
}

FragmentOut fragmentFunction(Interpolated interpolated)
{
    fout.colorData = float4(0.0, 0.0, 0.0, 0.0);
}
