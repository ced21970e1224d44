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
// lightSpotParams (DL_SPOT_LIGHT) the cone (reach times dot(to light, xyz) - w);
// lightCategories the light's categories (bits 0-15 in x, 16-31 in y). A pixel whose drawable
// keeps a light category (the G-buffer's depth colour alpha, n over 255: only the lights of
// category n - 1) takes the light's share only when the light has that category, as a forward
// draw takes only the lights of its own categories; the global ambient and the fog reach every
// pixel.
//   DL_POSITIONAL_LIGHT        the record holds a position and the reach applies.
//   DL_INCLUDE_GLOBAL_AMBIENT  the first directional light also adds globalAmbient.
//   DL_SPECULARITY_ENABLED     a Blinn-Phong highlight from the surface's specular strength and
//                              gloss.
//   DL_BLOOM_TO_ALPHA          the lit image's alpha collects the brightness above 1.
//   DL_FOG_ENABLED             the light's share fades with the distance from the camera
//                              (fogParams: start, end and 1 / (end - start) for linear fog;
//                              2 or 3 and the density for exponential and squared fog); the
//                              first directional light adds the fog colour's share.
//   DL_SHADOW_MAP_ENABLED      the light's diffuse and specular shares only where the shadow
//                              map sees the pixel: cascade 0's matrix of
//                              shadowMapCascadedMatrices over the whole map, or with
//                              DL_SHADOW_MAP_CASCADEn cascade n's own matrix into its quadrant
//                              (each cascade has its own fit, which no per-axis scale and
//                              offset of cascade 0's tile can give).
//                              The depth test allows shadowMapBias, times the distance from
//                              the camera with DL_DEPTH_SCALED_SHADOW_MAP_BIAS.
//   DL_VOL_SHADOWS_ENABLED     the same shares times the volumetric shadow texture.

#define DL_UNPACK_DEPTH(v) dot((v).rgb, float3(1.0, 1.0 / 255.0, 1.0 / 65025.0))
#define DL_MAX_SHININESS 128.0
#define DL_SHADOW_DARKNESS 0.5
#define DL_EXPONENTIAL_FOG 2.0
#define DL_SQUARED_FOG 3.0
// A cascade's clip coordinates moved into the first quadrant (x, y) and 0..1 (z), before the
// division; after it the cascade's own quadrant is added (0 at the origin, 1 above it, 2
// diagonally, 3 to its right).
#define DL_CASCADE_TILE(c) float4((c).xy * 0.25 + (c).w * 0.25, (c).z * 0.5 + (c).w * 0.5, (c).w)

#if defined(DL_SHADOW_MAP_CASCADE0)
#define DL_CASCADE 0
#define DL_CASCADE_QUADRANT float2(0.0, 0.0)
#elif defined(DL_SHADOW_MAP_CASCADE1)
#define DL_CASCADE 1
#define DL_CASCADE_QUADRANT float2(0.0, 0.5)
#elif defined(DL_SHADOW_MAP_CASCADE2)
#define DL_CASCADE 2
#define DL_CASCADE_QUADRANT float2(0.5, 0.5)
#elif defined(DL_SHADOW_MAP_CASCADE3)
#define DL_CASCADE 3
#define DL_CASCADE_QUADRANT float2(0.5, 0.0)
#endif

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
    , texture2d textureDiffuse, texture2d textureNormalMap, texture2d textureSpecularMap
    , textureDepth textureDepthMap
#endif
    , float4 dirToLight, float4 lightColor, float4 lightStrength, float2 lightFadeParams, float2 lightCategories
#ifdef DL_SPOT_LIGHT
    , float4 lightSpotParams
#endif
#ifdef DL_INCLUDE_GLOBAL_AMBIENT
    , float3 globalAmbient
#endif
#ifdef DL_FOG_ENABLED
    , float4 fogColor, float3 fogParams
#endif
#ifdef DL_SHADOW_MAP_ENABLED
    , textureShadow textureShadowMap, float4x4 shadowMapCascadedMatrices[4], float shadowMapBias
#endif
#ifdef DL_VOL_SHADOWS_ENABLED
    , texture2d textureShadow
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
    float category = floor(gbufferDepth.a * 255.0 + 0.5);
#else
    float4 surface = TEXTURE2DGET(textureDiffuse, interpolated.vTexCoord);
    float4 normalGloss = TEXTURE2DGET(textureNormalMap, interpolated.vTexCoord);
    float depth = TEXTUREDEPTHGET(textureDepthMap, interpolated.vTexCoord);
    float category = floor(TEXTURE2DGET(textureSpecularMap, interpolated.vTexCoord).a * 255.0 + 0.5);
#endif
    // 1 when the light lights the pixel's drawable: bit (category - 1) of its categories.
    float lightsDrawable = 1.0;
    if (category > 0.5) {
        float bitIndex = category - 1.0;
        float categoryWord = mix(lightCategories.x, lightCategories.y, step(16.0, bitIndex));
        lightsDrawable = mod(floor(categoryWord / exp2(mod(bitIndex, 16.0))), 2.0);
    }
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
    // How much of the direct share reaches the pixel past the shadows.
    float unshadowed = 1.0;
#ifdef DL_SHADOW_MAP_ENABLED
#ifdef DL_CASCADE
    float4 shadowClip = shadowMapCascadedMatrices[DL_CASCADE] * float4(world, 1.0);
    float4 shadowCoord = DL_CASCADE_TILE(shadowClip);
    shadowCoord /= shadowCoord.w;
    shadowCoord.xy += DL_CASCADE_QUADRANT;
#else
    float4 shadowClip = shadowMapCascadedMatrices[0] * float4(world, 1.0);
    float4 shadowCoord = shadowClip / shadowClip.w;
    shadowCoord.xyz = shadowCoord.xyz * 0.5 + float3(0.5, 0.5, 0.5);
#endif
#ifdef DL_DEPTH_SCALED_SHADOW_MAP_BIAS
    float shadowBias = shadowMapBias * length(uniGlobal.cameraWorldPosition.xyz - world);
#else
    float shadowBias = shadowMapBias;
#endif
    unshadowed *= mix(DL_SHADOW_DARKNESS, 1.0, TEXTURE2DSHADOWGET(textureShadowMap, float3(shadowCoord.xy, shadowCoord.z - shadowBias)));
#endif
#ifdef DL_VOL_SHADOWS_ENABLED
    unshadowed *= TEXTURE2DGET(textureShadow, interpolated.vTexCoord).r;
#endif
    float3 light = lightColor.rgb * ((lightStrength.x + lightStrength.y * diffuse * unshadowed) * reach * lightsDrawable);
#ifdef DL_INCLUDE_GLOBAL_AMBIENT
    light += globalAmbient;
#endif
    float3 lit = surface.rgb * light;
#ifdef DL_SPECULARITY_ENABLED
    float3 toEye = normalize(uniGlobal.cameraWorldPosition.xyz - world);
    float highlight = pow(max(dot(n, normalize(toLight + toEye)), 0.0), 1.0 + normalGloss.a * DL_MAX_SHININESS);
    lit += lightColor.rgb * (lightStrength.z * surface.a * highlight * reach * unshadowed * lightsDrawable);
#endif
#ifdef DL_FOG_ENABLED
    float distance = length(uniGlobal.cameraWorldPosition.xyz - world);
    float fog = clamp((distance - fogParams.x) * fogParams.z, 0.0, 1.0);
    if (fogParams.z == 0.0 && fogParams.x == DL_EXPONENTIAL_FOG) {
        fog = 1.0 - exp(-fogParams.y * distance);
    } else if (fogParams.z == 0.0 && fogParams.x == DL_SQUARED_FOG) {
        fog = 1.0 - exp(-(fogParams.y * distance) * (fogParams.y * distance));
    }
    lit *= 1.0 - fog;
#ifdef DL_INCLUDE_GLOBAL_AMBIENT
    lit += fogColor.rgb * fog;
#endif
#endif
#ifdef DL_USE_FBO_FETCH
    float3 total = litImage.rgb + lit;
#ifdef DL_BLOOM_TO_ALPHA
    float over = max(max(total.r, max(total.g, total.b)) - 1.0, 0.0);
    fout.litImage = float4(min(total, float3(1.0, 1.0, 1.0)), clamp(over, 0.0, 1.0));
#else
    fout.litImage = float4(min(total, float3(1.0, 1.0, 1.0)), 1.0);
#endif
#else
    fout.colorData = float4(lit, 1.0);
#endif
}
