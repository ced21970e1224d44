// DL_Lighting: the default deferred light program. It draws one light over the full-screen
// grid (z at the far plane; the draw state keeps it to covered pixels and to the light's
// stencil mask) from what DL_FirstPass left in the G-buffer:
//   DL_USE_FBO_FETCH   colours 0-2 are read through framebuffer fetch and the light is added
//                      to the lit image in colour 3; colour 0 holds unsigned bytes when the
//                      packed layout is in use (DL_24_BIT_DEPTH or DL_AMBIENT_OCCLUSION_ENABLED
//                      with fetch). Otherwise the three colours and the depth are sampled
//                      (textureDiffuse, textureNormalMap, textureSpecularMap, textureDepthMap)
//                      and the light's share is written with alpha 1 for additive blending.
// The light record: dirToLight xyz the direction the light shines along (w 0) or its world
// position (w 1); lightColor rgb; lightStrength x the ambient share, y the diffuse share, z the
// specular strength; lightFadeParams the reach at a distance (distance * x + y, clamped);
// lightSpotParams (DL_SPOT_LIGHT) the cone (reach times dot(to light, xyz) - w).
//   DL_POSITIONAL_LIGHT        the record holds a position and the reach applies.
//   DL_INCLUDE_GLOBAL_AMBIENT  the first directional light also adds globalAmbient.
//   DL_SPECULARITY_ENABLED     a Blinn-Phong highlight from the surface's specular strength and
//                              gloss.
//   DL_BLOOM_TO_ALPHA          the lit image's alpha collects the brightness above 1.

#define DL_UNPACK_DEPTH(v) dot((v).rgb, float3(1.0, 1.0 / 255.0, 1.0 / 65025.0))
#define DL_MAX_SHININESS 128.0

#if defined(DL_USE_FBO_FETCH) && (defined(DL_24_BIT_DEPTH) || defined(DL_AMBIENT_OCCLUSION_ENABLED))
#define DL_PACKED_GBUFFER 1
#endif

struct VertexIn {
    float3 position;
    float2 textureCoordDiffuse;
};

struct Interpolated {
    float4 fragPosition;
    float2 vTexCoord;
    float4 vNear;
    float4 vFar;
};

struct FragmentOut {
#ifdef DL_USE_FBO_FETCH
    lowfloat4 litImage [[color3]];
#else
    lowfloat4 colorData [[color0]];
#endif
};

struct Global {
    float4x4 cameraProjectionAndTransformMatrix;
    float4 cameraWorldPosition;
};

Interpolated vertexFunction(VertexIn vin, Global uniGlobal)
{
    interpolated.fragPosition = float4(vin.position.xy, 1.0, 1.0);
    interpolated.vTexCoord = vin.textureCoordDiffuse;
    // The world points of this screen position at the near and the far plane, before the
    // division: both are linear in the window position and the depth.
    float4x4 toWorld = inverse(uniGlobal.cameraProjectionAndTransformMatrix);
    interpolated.vNear = toWorld * float4(vin.position.xy, -1.0, 1.0);
    interpolated.vFar = toWorld * float4(vin.position.xy, 1.0, 1.0);
}

FragmentOut fragmentFunction(Interpolated interpolated, Global uniGlobal
#ifdef DL_USE_FBO_FETCH
#ifdef DL_PACKED_GBUFFER
    , uint4 gbufferColor [[color0]]
#else
    , lowfloat4 gbufferColor [[color0]]
#endif
    , lowfloat4 gbufferNormal [[color1]], lowfloat4 gbufferDepth [[color2]], lowfloat4 litImage [[color3]]
#else
    , texture2d textureDiffuse, texture2d textureNormalMap, textureDepth textureDepthMap
#endif
    , float4 dirToLight, float4 lightColor, float4 lightStrength, float2 lightFadeParams
#ifdef DL_SPOT_LIGHT
    , float4 lightSpotParams
#endif
#ifdef DL_INCLUDE_GLOBAL_AMBIENT
    , float3 globalAmbient
#endif
    )
{
#ifdef DL_USE_FBO_FETCH
#ifdef DL_PACKED_GBUFFER
    float4 surface = float4(gbufferColor) / 255.0;
#else
    float4 surface = gbufferColor;
#endif
    float4 normalGloss = gbufferNormal;
    float depth = DL_UNPACK_DEPTH(gbufferDepth);
#else
    float4 surface = TEXTURE2DGET(textureDiffuse, interpolated.vTexCoord);
    float4 normalGloss = TEXTURE2DGET(textureNormalMap, interpolated.vTexCoord);
    float depth = TEXTUREDEPTHGET(textureDepthMap, interpolated.vTexCoord);
#endif
    float4 h = mix(interpolated.vNear, interpolated.vFar, depth);
    float3 world = h.xyz / h.w;
    float3 n = normalize(normalGloss.xyz * 2.0 - 1.0);
#ifdef DL_POSITIONAL_LIGHT
    float3 toLight = normalize(dirToLight.xyz - world);
    float reach = clamp(length(dirToLight.xyz - world) * lightFadeParams.x + lightFadeParams.y, 0.0, 1.0);
#ifdef DL_SPOT_LIGHT
    reach *= clamp(dot(toLight, lightSpotParams.xyz) - lightSpotParams.w, 0.0, 1.0);
#endif
#else
    float3 toLight = normalize(-dirToLight.xyz);
    float reach = 1.0;
#endif
    float diffuse = max(dot(n, toLight), 0.0);
    float3 light = lightColor.rgb * ((lightStrength.x + lightStrength.y * diffuse) * reach);
#ifdef DL_INCLUDE_GLOBAL_AMBIENT
    light += globalAmbient;
#endif
    float3 lit = surface.rgb * light;
#ifdef DL_SPECULARITY_ENABLED
    float3 toEye = normalize(uniGlobal.cameraWorldPosition.xyz - world);
    float highlight = pow(max(dot(n, normalize(toLight + toEye)), 0.0), 1.0 + normalGloss.a * DL_MAX_SHININESS);
    lit += lightColor.rgb * (lightStrength.z * surface.a * highlight * reach);
#endif
#ifdef DL_USE_FBO_FETCH
    float3 total = litImage.rgb + lit;
#ifdef DL_BLOOM_TO_ALPHA
    float over = max(max(total.r, max(total.g, total.b)) - 1.0, 0.0);
    fout.litImage = float4(min(total, float3(1.0, 1.0, 1.0)), clamp(over, 0.0, 1.0));
#else
    fout.litImage = float4(min(total, float3(1.0, 1.0, 1.0)), 0.0);
#endif
#else
    fout.colorData = float4(lit, 1.0);
#endif
}
