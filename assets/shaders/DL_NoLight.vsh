// DL_NoLight: built-in shader 2, a deferred light that adds nothing: it draws black over a fullscreen quad.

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
    fout.colorData = float4(0.0, 0.0, 0.0, 0.0);
}
