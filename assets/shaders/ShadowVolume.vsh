// ShadowVolume: the extruded shadow volumes, drawn into the stencil only (depth fail).
// Positions are float4: w = 1 for a point of the caster, w = 0 for a point at infinity.
//   custom_uni_1_4f         the light's shadow vector: (direction, 0) or (position, 1).
//   CUSTOM_STATE_1_ENABLED  a light of kind 0 or 3: every point at infinity lies along the
//                           light's direction; otherwise it lies away from the light position.
//   CUSTOM_STATE_2_ENABLED  the static volumes (drawn with the camera's view record bound).
// Points at infinity are held just inside the far plane so that the far caps are kept.

#define VOLUME_FAR_DEPTH 0.999999

struct VertexIn {
    float4 position;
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

Interpolated vertexFunction(VertexIn vin, Global uniGlobal, float4 custom_uni_1_4f)
{
    float atInfinity = 1.0 - vin.position.w;
#ifdef CUSTOM_STATE_1_ENABLED
    float3 away = custom_uni_1_4f.xyz;
#else
    float3 away = vin.position.xyz - custom_uni_1_4f.xyz;
#endif
    float4 point = float4(mix(vin.position.xyz, away, atInfinity), vin.position.w);
    float4 clip = uniGlobal.cameraProjectionAndTransformMatrix * point;
    clip.z = mix(clip.z, clip.w * VOLUME_FAR_DEPTH, atInfinity);
    interpolated.fragPosition = clip;
}

FragmentOut fragmentFunction(Interpolated interpolated)
{
    fout.colorData = float4(0.0, 0.0, 0.0, 0.0);
}
