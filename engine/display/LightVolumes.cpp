// Deferred light volumes of a light: its pass count, the stencil words with which its volumes
// mark the mask, the deferred light record and the per-light cascade volume buffer.
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer.h"
#include "engine/display/Light.h"
#include "engine/display/LightVolumeGeometry.h"
#include "engine/graphics/CvBuffer.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvRenderableObject.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/CvShaderPipeline.h"
#include "engine/graphics/CvUniformBuffer.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/PipelineState.h"
#include "engine/graphics/RenderPassForwardLighting.h"
#include "engine/graphics/RenderPassVolumetricShadows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using namespace PipelineState;

constexpr std::uint8_t compareLessEqual = 3;
constexpr std::uint8_t compareGreater = 4;
constexpr std::uint8_t stencilZero = 7;
constexpr std::int32_t shadowModeMaps = 2;
constexpr std::uint8_t allBits = 255;
constexpr double degreesToRadians = 3.14159265358979323846 / 180.0;

// The level wraps modulo 8 to stay within a stencil byte: level 0 gives 1, level 3 gives 8 and
// level 8 gives 1 again.
std::uint8_t maskBit(std::int32_t level)
{
    return static_cast<std::uint8_t>(1u << (static_cast<std::uint32_t>(level) & 7u));
}

using Matrix = std::array<float, 16>;

// The inverse of a row-vector matrix (cofactors); the identity when it is singular.
Matrix inverse(const Matrix& m)
{
    Matrix inv {};
    // The cofactors are stored already transposed, so dividing by the determinant at the end
    // completes the inverse.
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14]
        + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14]
        - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13]
        + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13]
        - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14]
        - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14]
        + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13]
        - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13]
        + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] + m[13] * m[2] * m[7]
        - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14]
        - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13]
        + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13]
        - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] - m[9] * m[2] * m[7]
        + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] + m[8] * m[2] * m[7]
        - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] - m[8] * m[1] * m[7]
        + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6]
        - m[8] * m[2] * m[5];
    const float det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Only an exact zero counts as singular; infinite or NaN input also ends here, so no such
    // values reach the cascade corners through the division.
    if (det == 0.0f || !std::isfinite(det))
        return ShadowCascade::identity;
    for (float& v : inv)
        v /= det;
    return inv;
}

// Multiplies the point as a row vector and divides by w. With w = 0 the undivided coordinates are
// returned instead of infinities. cascadeVolumeBytes uses it with an inverse matrix to carry
// clip-space corners back to the world.
Vector3 project(const Matrix& m, float px, float py, float pz)
{
    const float w = px * m[3] + py * m[7] + pz * m[11] + m[15];
    const float f = w != 0.0f ? 1.0f / w : 1.0f;
    return { (px * m[0] + py * m[4] + pz * m[8] + m[12]) * f, (px * m[1] + py * m[5] + pz * m[9] + m[13]) * f,
        (px * m[2] + py * m[6] + pz * m[10] + m[14]) * f };
}

// Writes four bytes in place; the caller must have room for them. Copying bytes puts no alignment
// demand on the target.
void putFloat(std::uint8_t* out, float f)
{
    std::memcpy(out, &f, sizeof f);
}

bool cascadesActive(std::int32_t shadowMode, bool cascaded)
{
    return shadowMode == shadowModeMaps && cascaded;
}

// A pipeline index is the layout code times 64 plus a variant, so variants must stay below 64 or
// they would run into the next layout. Layout 2 with variant 17 gives 145.
constexpr int pipelinesPerLayout = 64;
// Pipeline variants: float positions without colour output (volumes), float positions in the
// full shading mode (no blending), and float positions added to the target (multi-pass).
constexpr int volumePipelineVariant = 17;
constexpr int fullShadingPipelineVariant = 5;
constexpr int additivePipelineVariant = 7;
constexpr int volumeProgram = 0;
constexpr int positionAttribute = 0;
constexpr int textureCoordAttribute = 4;
constexpr std::uint64_t topFourBits = 0xFull << 60;
// Lighting key bits of word 0.
constexpr std::uint64_t globalAmbientBit = 1ull << 0;
constexpr std::uint64_t fogBit = 1ull << 16;
constexpr std::uint64_t cascadeSelectBit0 = 1ull << 18;
// Bits 18 to 21 are the select bits of four cascades, cascadeSelectBit0 shifted by the pass.
constexpr std::uint64_t shadowBitsOfLastPass = (1ull << 1) | (1ull << 2) | (0xFull << 18);
constexpr std::uint64_t depthScaledBiasBit = 1ull << 24;
// The mode word holds two flags, one in each of its low bytes, and any non-zero byte counts as
// set. The same mask serves for the second byte after the shift: 0x0100 means no full shading but
// a screen buffer.
constexpr std::uint32_t modeFullShading = 0xFFu;
constexpr std::uint32_t modeScreenBufferShift = 8;
constexpr std::int32_t indexBytes = 2;
// Two 4x4 float matrices of 64 bytes each.
constexpr std::int32_t volumeUniformBytes = 128;

// Sets the pipeline and feeds the position attribute (and the texture coordinates when asked);
// false when nothing can be drawn.
bool bindVertices(CvRenderableObject* renderable, CvShaderPipeline* pipeline, const PipelineStateRecord& record,
    CvBuffer* vertices, std::int32_t vertexOffset, std::int32_t texCoordOffset)
{
    CvShader* shader = pipeline->shader();
    if (shader == nullptr || renderable == nullptr || vertices == nullptr)
        return false;
    // Compiled on first use, before the attribute slots are asked for below.
    if (!shader->compiled())
        shader->compile();
    renderable->setPipeline(record, pipeline);
    // A negative order means that the shader has no such attribute, and the stream is left out.
    if (const std::int32_t order = shader->attributeOrder(positionAttribute); order >= 0)
        renderable->bindVertexBuffer(order, shader->attributesById()[positionAttribute].location, vertices,
            static_cast<std::uint64_t>(vertexOffset));
    // Callers without texture coordinates pass -1 as the offset.
    if (const std::int32_t order = shader->attributeOrder(textureCoordAttribute); texCoordOffset >= 0 && order >= 0)
        renderable->bindVertexBuffer(order, shader->attributesById()[textureCoordAttribute].location, vertices,
            static_cast<std::uint64_t>(texCoordOffset));
    return true;
}

// Feeds the vertices and draws the indexed triangles.
void drawWith(CvRenderableObject* renderable, CvShaderPipeline* pipeline, const PipelineStateRecord& record,
    CvBuffer* vertices, std::int32_t vertexOffset, std::int32_t texCoordOffset, std::int32_t indexCount,
    CvIndexBuffer* indices, std::int32_t indexOffset)
{
    // The index buffer is tested first so that a missing one leaves the renderable's bindings
    // untouched.
    if (indices != nullptr && bindVertices(renderable, pipeline, record, vertices, vertexOffset, texCoordOffset))
        renderable->drawIndexed(
            PRIMITIVE_TRIANGLES, INDEX_TYPE_16, indexCount, indices, static_cast<std::uint64_t>(indexOffset));
}

// How far inside the camera's far plane (in normalised device depth) a box's cap lies, so that
// rounding in the camera transform cannot clip it.
constexpr float capDepthMargin = 1.0f / 65536.0f;

// The polygon where a convex box (corners 0-3 one face, 4-7 the opposite one in the same
// order) crosses the plane of normalised device depth 1 - capDepthMargin of the camera's
// view-projection `m`, as a fan in order around its centre; empty when the box does not reach
// the plane.
std::vector<Vector3> farCap(const std::array<Vector3, 8>& box, const Matrix& m)
{
    // Positive on the camera's side of the plane; affine in the world position, so the
    // crossing of an edge interpolates linearly.
    const auto side = [&m](const Vector3& p) {
        const float z = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
        const float w = p.x * m[3] + p.y * m[7] + p.z * m[11] + m[15];
        // For w > 0 this is positive exactly when z / w is below 1 - capDepthMargin; leaving out
        // the division is what keeps the function affine.
        return (1.0f - capDepthMargin) * w - z;
    };
    std::array<float, 8> f {};
    for (std::size_t i = 0; i < 8; ++i)
        f[i] = side(box[i]);
    std::vector<Vector3> points;
    const auto crossEdge = [&](std::size_t a, std::size_t b) {
        // A corner exactly on the plane counts as being on the camera's side. Since the two signs
        // differ past this test, the divisor below cannot be zero.
        if ((f[a] < 0.0f) == (f[b] < 0.0f))
            return;
        // With f[a] = 3 and f[b] = -1, t is 0.75: the crossing lies three quarters of the way from
        // a to b.
        const float t = f[a] / (f[a] - f[b]);
        points.push_back(box[a] + (box[b] - box[a]) * t);
    };
    // Each step takes one edge of either face and the edge joining them, twelve edges in all. A
    // plane cuts at most six edges of a convex box, hence the room for six corners per cap.
    for (std::size_t i = 0; i < 4; ++i) {
        crossEdge(i, (i + 1) % 4);
        crossEdge(4 + i, 4 + (i + 1) % 4);
        crossEdge(i, 4 + i);
    }
    // Fewer than three crossings span no area; the empty result becomes a corner count of 0 and
    // drawVolume skips the cap.
    if (points.size() < 3)
        return {};
    // The crossings come out in edge order, which is not the order around the polygon. Their mean
    // lies inside the convex outline, so the angles seen from it give the proper order.
    Vector3 centre {};
    for (const Vector3& p : points)
        centre = centre + p;
    centre = centre * (1.0f / static_cast<float>(points.size()));
    // Two axes in the plane order the corners by angle around the centre.
    const Vector3 normal { (1.0f - capDepthMargin) * m[3] - m[2], (1.0f - capDepthMargin) * m[7] - m[6],
        (1.0f - capDepthMargin) * m[11] - m[10] };
    const Vector3 u = points[0] - centre;
    // v is not normalised. Stretching one axis by a positive factor changes the angles but not
    // their order, and only the order is used.
    const Vector3 v = cross(normal, u);
    std::vector<std::pair<float, Vector3>> ordered;
    for (const Vector3& p : points)
        ordered.emplace_back(std::atan2(dot(p - centre, v), dot(p - centre, u)), p);
    // Whichever corner sorts first becomes the pivot of the fan, which works for any corner of a
    // convex polygon.
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    points.clear();
    for (const auto& entry : ordered)
        points.push_back(entry.second);
    return points;
}

// The block bindings are shared by all draws, so both the volume draw and the lighting draw set
// this one again for their camera.
void bindCameraRecord(IGraphics& graphics, RenderCamera* camera)
{
    graphics.blockBindings[BLOCK_GLOBAL] = { graphics.viewRecordBuffer(), graphics.viewRecordOffset(camera) };
}

} // namespace

// Lights that are off or too dim are skipped by the same test as in isDrawnDeferred, so their
// records are not refreshed for nothing.
void Light::prepareDeferredData(Light& light)
{
    if (!light.on || light.brightness < minimumBrightness)
        return;
    light.updateColorValues();
    light.updateGeometryRecord();
}

// Kinds other than point and spot have no bounded reach here and are never culled. A spot is
// tested by the full sphere of radius fadeEnd around it, which may keep a light whose cone is out
// of view but does not lose a visible one.
bool Light::isDrawnDeferred(const Camera& camera) const
{
    if (!on || brightness < minimumBrightness)
        return false;
    if (kind != LightKind::point && kind != LightKind::spot)
        return true;
    return !camera.isSphereOutside(nullptr, x, y, z, fadeEnd, camera.getFarDistance());
}

// Reads the geometry record as it stands, so updateGeometryRecord() has to run first; drawDeferred
// does so.
void Light::writeDeferredUniforms(const Light& light, DeferredLightRecord& record)
{
    const IGraphics* graphics = getGraphics();
    const float factor = graphics != nullptr ? graphics->lightIntensityFactor : 1.0f;
    const float D = light.diffuseStrength * light.brightness * factor;
    const auto& g = light.geometryRecord();
    // The fourth component tells the kinds apart: 0 for a directional light, 1 for a light with a
    // place.
    record.position = { g[0], g[1], g[2], light.kind == LightKind::directional ? 0.0f : 1.0f };
    record.color = { static_cast<float>(light.color[0]) / 255.0f, static_cast<float>(light.color[1]) / 255.0f,
        static_cast<float>(light.color[2]) / 255.0f, 0.0f };
    // The ambient strength splits D into two parts that add up to it: with D = 2 and an ambient
    // strength of 0.25 they are 0.5 and 1.5. The specular strength follows the brightness but not
    // the global intensity factor.
    record.strengths = { light.ambientStrength * D, (1.0f - light.ambientStrength) * D,
        light.brightness * light.specularStrength, 0.0f };
    record.spot
        = light.kind == LightKind::spot ? std::array<float, 4> { g[8], g[9], g[10], g[11] } : std::array<float, 4> {};
    record.attenuation = { g[4], g[5] };
}

// Several passes are needed only for a directional shadow caster with active cascades.
// drawDeferred treats the final one of several as the region beyond the last cascade.
std::int32_t Light::deferredPassCount(std::int32_t shadowMode, bool cascaded) const
{
    const bool cascadedCaster = castsShadows_ && kind == LightKind::directional && cascadesActive(shadowMode, cascaded);
    return cascadedCaster ? cascadedPassCount : 1;
}

// Builds the depth and stencil state for drawing a volume into the mask. The bit comes from the
// mask level, and lightingStencilWord must be given the same level to find the marked pixels
// again.
std::uint64_t Light::volumeStencilWord(
    std::int32_t pass, bool lastPass, std::int32_t shadowMode, bool cascaded, std::int32_t maskLevel) const
{
    const std::uint8_t bit = maskBit(maskLevel);
    if (kind == LightKind::point || kind == LightKind::spot) {
        // Front faces and back faces mark the bit where the volume lies behind the scene.
        const bool point = kind == LightKind::point;
        // The operations are swapped between the kinds because the sphere's triangles wind
        // outwards and the cone's inwards. The matrices from lightVolumeMatrix do not mirror for a
        // positive reach, so the winding survives the transform; changing either index list means
        // changing this too.
        const std::uint8_t front = point ? stencilZero : STENCIL_REPLACE;
        const std::uint8_t back = point ? STENCIL_REPLACE : stencilZero;
        return DEPTH_TEST | depthCompare(COMPARE_LESS) | STENCIL_TEST
            | stencilOps(STENCIL_KEEP, front, STENCIL_KEEP, STENCIL_KEEP, back, STENCIL_KEEP)
            | stencilBytes(allBits, bit, allBits, COMPARE_ALWAYS);
    }
    // No mask applies here; drawVolume leaves before using the word in this case.
    if (!castsShadows_ || !cascadesActive(shadowMode, cascaded))
        return 0;
    // The last cascade's quad may sit at the clamped depth 1, and less-or-equal lets a tie with an
    // equally far stored depth pass. The pass beyond the cascades draws that same quad with the
    // comparison turned round, to pick the other side of it.
    const std::uint8_t compare
        = lastPass ? compareGreater : (pass == cascadeCount - 1 ? compareLessEqual : COMPARE_LESS);
    // The pass beyond the cascades has no entry of its own, so the index is held at the last one.
    const ShadowCascade* c = cascade(std::min(pass, cascadeCount - 1));
    const bool box = !lastPass && c != nullptr && !c->trapezoid;
    // With a box both face directions replace, so neither its winding nor that of its cap matters.
    // With slab quads the two ends act in opposite ways: one sets and the other clears.
    const std::uint8_t back = box ? STENCIL_REPLACE : stencilZero;
    return DEPTH_TEST | depthCompare(compare) | STENCIL_TEST
        | stencilOps(STENCIL_KEEP, STENCIL_REPLACE, STENCIL_KEEP, STENCIL_KEEP, back, STENCIL_KEEP)
        | stencilBytes(bit, bit, static_cast<std::uint8_t>(bit - 1u), COMPARE_EQUAL);
}

std::uint64_t Light::lightingStencilWord(bool masked, std::int32_t maskLevel)
{
    // The grid lies at the far plane: only pixels the scene covered pass.
    const std::uint64_t depth = DEPTH_TEST | depthCompare(compareGreater);
    if (!masked)
        return depth;
    // Comparing with zero through the single mask bit lets through exactly the pixels where that
    // bit is set.
    return depth | STENCIL_TEST | stencilBytes(0, 0, maskBit(maskLevel), COMPARE_NOT_EQUAL);
}

// Places a unit volume in the world, with the translation in the last row as row vectors need. The
// shared cone points down -z, so its third row is the negated direction: (0, 0, -1) lands at the
// light's position plus direction times fadeEnd. The direction is expected to have unit length.
std::array<float, 16> Light::lightVolumeMatrix() const
{
    if (kind == LightKind::spot) {
        const Vector3 d { dirX, dirY, dirZ };
        // A helper axis nearly parallel to the direction would make the cross product vanish, so z
        // replaces x from 0.99 upwards. For the direction (1, 0, 0) this gives s = (0, 1, 0) and t
        // = (0, 0, 1).
        const Vector3 h = std::fabs(d.x) >= 0.99f ? Vector3 { 0, 0, 1 } : Vector3 { 1, 0, 0 };
        const Vector3 raw = cross(h, d);
        const float length = std::sqrt(dot(raw, raw));
        const Vector3 s = raw * (length > 0.0f ? 1.0f / length : 1.0f);
        const Vector3 t = cross(d, s);
        // The outer angle is the full opening in degrees: 90 degrees and a reach of 10 give tan 45
        // degrees * 10 = 10 as the base radius.
        const auto w = static_cast<float>(std::tan(spotOuterAngle / 2.0f * degreesToRadians)) * fadeEnd;
        return { t.x * w, t.y * w, t.z * w, 0, s.x * w, s.y * w, s.z * w, 0, -d.x * fadeEnd, -d.y * fadeEnd,
            -d.z * fadeEnd, 0, x, y, z, 1 };
    }
    return { fadeEnd, 0, 0, 0, 0, fadeEnd, 0, 0, 0, 0, fadeEnd, 0, x, y, z, 1 };
}

// Marks the pixels of one pass in the stencil mask. The result says whether a mask was pushed, not
// whether anything was drawn: every return after pushMask gives true, and drawLightingPass relies
// on that to pop it exactly once. The key is taken by value because bits are changed per volume.
bool Light::drawVolume(Light& light, std::int32_t pass, bool lastPass, std::array<std::uint64_t, 2> volumeKey)
{
    using namespace LightVolumeLayout;
    IGraphics* graphics = getGraphics();
    CvGraphicsDriver* driver = getGraphicsDriver();
    CvFramebuffer* target = getCurrentFramebuffer();
    Camera* camera = light.layer != nullptr ? light.layer->getCamera() : nullptr;
    if (graphics == nullptr || driver == nullptr || target == nullptr || camera == nullptr
        || !LightVolumeGeometry::isCreated())
        return false;
    const bool positional = light.kind == LightKind::point || light.kind == LightKind::spot;
    if (!positional) {
        // Directional shadow casters draw their volumes with a key that lacks this bit, unlike
        // point and spot lights.
        if (light.castsShadows_)
            volumeKey[1] &= ~volumeProgramBit;
        if (!light.castsShadows_ || !cascadesActive(graphics->shadowMode, graphics->shadowMapCascaded)
            || light.cascadeVolumeBuffer_ == nullptr)
            return false;
    }
    // The push comes before the level is read, so the volume here and the lighting pass that
    // follows work on the same bit.
    target->pushMask(&light, true);
    PipelineStateRecord record;
    record.state = light.volumeStencilWord(
        pass, lastPass, graphics->shadowMode, graphics->shadowMapCascaded, target->getMaskLevel());
    const int layout = target->attachmentLayoutCode() * pipelinesPerLayout;
    bindCameraRecord(*graphics, &camera->renderCamera());
    if (positional) {
        if (!light.volumeUniformBuffer_) {
            if (GraphicsFactory* factory = getGraphicsFactory())
                light.volumeUniformBuffer_ = factory->createUniformBuffer(BLOCK_TRANSFORM, BUFFER_USAGE_DYNAMIC);
        }
        if (!light.volumeUniformBuffer_)
            return true;
        // Two matrices for the transform block: the volume's own, then an identity in the second
        // slot.
        std::array<float, 32> matrices {};
        const std::array<float, 16> volume = light.lightVolumeMatrix();
        std::copy(volume.begin(), volume.end(), matrices.begin());
        std::copy(ShadowCascade::identity.begin(), ShadowCascade::identity.end(), matrices.begin() + 16);
        light.volumeUniformBuffer_->setData(matrices.data(), volumeUniformBytes);
        // The block now refers to this light's buffer, so it has to stay alive until the draw is
        // done.
        graphics->blockBindings[BLOCK_TRANSFORM] = { light.volumeUniformBuffer_.get(), 0 };
        CvShaderPipeline* pipeline
            = builtinPipeline(volumeProgram, ShaderKey { volumeKey[0], volumeKey[1] }, layout + volumePipelineVariant);
        if (pipeline == nullptr)
            return true;
        const bool point = light.kind == LightKind::point;
        // The index lists count from each shape's first vertex, which is why the cone binds the
        // buffer at its own vertex offset.
        drawWith(point ? LightVolumeGeometry::pointRenderable() : LightVolumeGeometry::spotRenderable(), pipeline,
            record, LightVolumeGeometry::vertexBuffer(), point ? 0 : coneVertexOffset, -1,
            point ? sphereIndexCount : coneIndexCount, LightVolumeGeometry::indexBuffer(),
            point ? sphereIndexOffset : coneIndexOffset);
        return true;
    }
    // Cascade passes: the slab of the cascade (or everything beyond the last one).
    const ShadowCascade* c = light.cascade(std::min(pass, cascadeCount - 1));
    const bool box = !lastPass && c != nullptr && !c->trapezoid;
    std::int32_t vertexOffset = 0;
    std::int32_t indexOffset = boxIndexOffset;
    // The first cascade keeps these defaults and draws just its far quad; nothing closes it
    // towards the camera.
    std::int32_t count = quadIndexCount;
    if (lastPass) {
        // Binding at the last cascade's quad makes the first six indices draw that one quad.
        vertexOffset = (cascadeCount - 1) * cascadeQuadBytes;
    } else if (box) {
        // Pass 1 reads its eight corners from 192 + 96 = 288 and its indices from 1368 + 36 =
        // 1404, past the slab quads.
        vertexOffset = cascadeBoxOffset + pass * cascadeBoxBytes;
        indexOffset = boxIndexOffset + boxFaceIndexCount * indexBytes;
        count = boxIndexCount;
        // Replaces the per-light buffer that an earlier point or spot light may have left in this
        // slot.
        graphics->blockBindings[BLOCK_TRANSFORM] = { graphics->transformBuffer(), 0 };
    } else if (pass > 0) {
        // Binding one quad back makes corners 0-3 the previous cascade's far quad and 4-7 this
        // cascade's. Pass 2 thus starts at byte 48 and draws twelve indices, closing the slab at
        // both ends.
        vertexOffset = (pass - 1) * cascadeQuadBytes;
        indexOffset = boxIndexOffset + quadIndexCount * indexBytes;
        count = 2 * quadIndexCount;
    }
    // Box corners are world positions and need the camera transform, while the quads are stored in
    // clip space already.
    if (box)
        volumeKey[0] &= ~clipSpaceVerticesBit;
    else
        volumeKey[0] |= clipSpaceVerticesBit;
    CvShaderPipeline* pipeline
        = builtinPipeline(volumeProgram, ShaderKey { volumeKey[0], volumeKey[1] }, layout + volumePipelineVariant);
    if (pipeline == nullptr)
        return true;
    CvRenderableObject* renderable = driver->getSharedRenderable();
    drawWith(renderable, pipeline, record, light.cascadeVolumeBuffer_.get(), vertexOffset, -1, count,
        LightVolumeGeometry::indexBuffer(), indexOffset);
    // The cap is a separate fan without indices, so the vertices are bound again at its own place:
    // 624 + 72 = 696 for pass 1. Only boxes have one, and fewer than three corners draw nothing.
    const std::int32_t capCorners = box ? light.cascadeCapCornerCount(pass) : 0;
    if (capCorners >= 3
        && bindVertices(renderable, pipeline, record, light.cascadeVolumeBuffer_.get(),
            cascadeCapOffset + pass * cascadeCapBytes, -1))
        renderable->drawArrays(PRIMITIVE_TRIANGLE_FAN, capCorners);
    return true;
}

// An index outside the cascades gives 0, which drawVolume takes as no cap.
std::int32_t Light::cascadeCapCornerCount(std::int32_t index) const
{
    if (index < 0 || index >= cascadeCount)
        return 0;
    return cascadeCapCorners_[static_cast<std::size_t>(index)];
}

// Loads the light's values into the shared shader values, then runs each pass as a pair:
// drawVolume marks the pixels and drawLightingPass shades them and removes the mask. The pair must
// not be split or reordered, since the second half depends on the mask state and the result of the
// first.
void Light::drawDeferred(Light& light, const std::array<CvTexture*, 3>& gbuffer, CvTexture* fourth,
    const std::array<std::uint64_t, 2>& passKey, bool firstLight, std::uint32_t mode)
{
    using namespace LightVolumeLayout;
    IGraphics* graphics = getGraphics();
    CvGraphicsDriver* driver = getGraphicsDriver();
    Camera* camera = light.layer != nullptr ? light.layer->getCamera() : nullptr;
    if (graphics == nullptr || driver == nullptr || camera == nullptr || !light.isDrawnDeferred(*camera)
        || !LightVolumeGeometry::isCreated())
        return;
    // Must precede writeDeferredUniforms, which copies from this record.
    light.updateGeometryRecord();
    graphics->setCurrentCamera(&camera->renderCamera());
    DeferredLightRecord values;
    writeDeferredUniforms(light, values);
    IGraphics::ShaderValues& v = graphics->shaderValues;
    v.deferredLightPosition = values.position;
    v.deferredLightColor = values.color;
    v.deferredLightStrengths = values.strengths;
    v.deferredLightSpot = values.spot;
    v.deferredLightFade = values.attenuation;
    // A float holds whole numbers exactly only up to 2^24, so the 32 category bits travel as two
    // 16-bit halves: 0x00030005 becomes 5 and 3.
    constexpr std::uint32_t halfWord = 0xFFFFu;
    v.deferredLightCategories
        = { static_cast<float>(light.categories & halfWord), static_cast<float>(light.categories >> 16u) };
    const bool full = (mode & modeFullShading) != 0;
    const bool screenBuffer = ((mode >> modeScreenBufferShift) & modeFullShading) != 0;
    const std::int32_t passes = light.deferredPassCount(graphics->shadowMode, graphics->shadowMapCascaded);
    for (std::int32_t i = 0; i < passes; ++i) {
        // A light with a single pass never counts as last, so it keeps its shadow bits.
        const bool last = passes > 1 && i == passes - 1;
        // The pass beyond the cascades has no matrix to load, hence the bound on i.
        if (light.castsShadows_ && i < cascadeCount) {
            if (const ShadowCascade* c = light.cascade(i))
                graphics->setShadowCascade(i, c->viewProjection, c->scale, c->offset);
        }
        const std::array<std::uint64_t, 2> volumeKey { full ? fullShadingBit : 0,
            volumeProgramBit | (screenBuffer ? screenSpaceBufferBit : 0) };
        const bool masked = drawVolume(light, i, last, volumeKey);
        light.drawLightingPass(i, last, masked, gbuffer, fourth, passKey, firstLight, full);
    }
}

// Shades the marked pixels by drawing the full-screen grid with the light's program. The key is
// put together from the pass and the light, then corrected for the pass, fog, ambient light and
// shadows before the pipeline is looked up, so later changes to it would have no effect.
void Light::drawLightingPass(std::int32_t pass, bool last, bool masked, const std::array<CvTexture*, 3>& gbuffer,
    CvTexture* fourth, const std::array<std::uint64_t, 2>& passKey, bool firstLight, bool full)
{
    using namespace LightVolumeLayout;
    IGraphics* graphics = getGraphics();
    CvGraphicsDriver* driver = getGraphicsDriver();
    CvFramebuffer* target = getCurrentFramebuffer();
    if (graphics == nullptr || driver == nullptr || target == nullptr || layer == nullptr
        || layer->getCamera() == nullptr)
        return;
    // The pass key's top four bits are dropped first, so that word 0 takes them from the light's
    // own key alone.
    ShaderKey key { (passKey[0] & ~topFourBits) | shaderKey[0], shaderKey[1] | passKey[1] };
    // Beyond the last cascade there is none to select, so the shadow bits go, including any select
    // bits that came in with the keys.
    if (last)
        key.w0 &= ~shadowBitsOfLastPass;
    // The graphics object's setting overrides whatever either key said about fog, both on and off.
    key.w0 = graphics->fogEnabled ? key.w0 | fogBit : key.w0 & ~fogBit;
    // Only the first light can bring in the global ambient term; if every light did, additive
    // drawing would sum it once per light.
    if (firstLight && kind == LightKind::directional)
        key.w0 |= globalAmbientBit;
    const bool cascaded = cascadesActive(graphics->shadowMode, graphics->shadowMapCascaded);
    if (castsShadows_ && kind == LightKind::directional && graphics->shadowMode == shadowModeMaps) {
        graphics->shaderValues.shadowMapBias = cascaded ? layer->getShadowMapBias() : deferredShadowBias;
        key.w0 |= depthScaledBiasBit;
        // One select bit per cascade: pass 2 sets bit 20.
        if (cascaded && pass < cascadeCount)
            key.w0 |= cascadeSelectBit0 << pass;
    }
    // The view points into the light's own name or at the literal, and both outlive the lookup.
    const std::string_view name = shaderName.empty() ? std::string_view("DL_Lighting") : std::string_view(shaderName);
    CvShaderPipeline* pipeline = shaderPipelineByName(name, key,
        target->attachmentLayoutCode() * pipelinesPerLayout
            + (full ? fullShadingPipelineVariant : additivePipelineVariant));
    PipelineStateRecord record;
    // A volume-shadowed light reads its shadow from the volumetric pass's texture (its key has
    // the shadow-volume bit), so it draws with the same stencil word as every other light.
    record.state = lightingStencilWord(masked, target->getMaskLevel());
    if (pipeline != nullptr) {
        const auto bind = [pipeline](std::string_view sampler, CvTexture* texture) {
            if (texture != nullptr)
                bindTextureToSampler(pipeline, sampler, texture);
        };
        bind("textureDiffuse", gbuffer[0]);
        bind("textureNormalMap", gbuffer[1]);
        bind("textureSpecularMap", gbuffer[2]);
        bind("textureDepthMap", fourth);
        // The graphics object's two shadow textures, for the programs that sample them.
        bind("textureShadowMap", graphics->getShadowMapTexture());
        if (const RenderPassVolumetricShadows* volumetric = graphics->volumetricShadowsPass())
            bind("textureShadow", volumetric->shadowTexture());
        bindCameraRecord(*graphics, &layer->getCamera()->renderCamera());
        // Counted from one during the draw, since zero is the value put back afterwards, outside
        // any light pass.
        graphics->currentLightPass = pass + 1;
        drawWith(driver->getSharedRenderable(), pipeline, record, LightVolumeGeometry::vertexBuffer(), gridVertexOffset,
            gridTexCoordOffset, gridIndexCount, LightVolumeGeometry::indexBuffer(), gridIndexOffset);
        graphics->currentLightPass = 0;
    }
    // Stands outside the pipeline test so that the mask is popped even when no pipeline was found
    // and nothing was drawn.
    if (masked)
        target->popMask();
}

// Fills the layout that drawVolume reads: for each cascade a clip-space quad at its far distance,
// a world-space box and that box's cap. Quads and boxes are both written whatever the trapezoid
// flag says, since the choice falls at draw time. It also changes the light: the cap corner counts
// and each cascade's nearFaceArea are stored on the way.
std::vector<std::uint8_t> Light::cascadeVolumeBytes(const Camera& camera)
{
    using namespace LightVolumeLayout;
    std::vector<std::uint8_t> out(cascadeBufferBytes, 0);
    cascadeCapCorners_ = {};
    // Without shadow data the caller still gets a buffer of full size, all zero, with every cap
    // count at 0.
    if (!shadowData_)
        return out;
    const Matrix& P = camera.getProjectionMatrix();
    for (std::int32_t k = 0; k < cascadeCount; ++k) {
        const float d = cascadeRanges_[static_cast<std::size_t>(k)].second;
        // Projects the view-space point at z = -d. With P[10] = -2, P[11] = -1, P[14] = -3 and
        // P[15] = 0, a distance of 2 gives (-3 + 4) / 2 = 0.5 and a distance of 3 gives 1. Ranges
        // past the far plane are held at 1, so the quad is not clipped, and a zero divisor gives 1
        // as well.
        const float denominator = P[15] - d * P[11];
        const float zk = std::min(denominator != 0.0f ? (P[14] - d * P[10]) / denominator : 1.0f, 1.0f);
        std::uint8_t* quad = out.data() + k * cascadeQuadBytes;
        const std::array<std::array<float, 2>, 4> corners { { { -1, -1 }, { -1, 1 }, { 1, 1 }, { 1, -1 } } };
        for (std::size_t i = 0; i < 4; ++i) {
            putFloat(quad + i * 12, corners[i][0]);
            putFloat(quad + i * 12 + 4, corners[i][1]);
            putFloat(quad + i * 12 + 8, zk);
        }
        ShadowCascade& c = (*shadowData_)[static_cast<std::size_t>(k)];
        const Matrix inv = inverse(c.viewProjection);
        // The box takes the cascade's clip range 1% short of its sides but over the full depth.
        // The corners run in the same order on both faces, as farCap and the box indices require.
        const std::array<std::array<float, 2>, 4> box { { { -0.99f, 0.99f }, { -0.99f, -0.99f }, { 0.99f, -0.99f },
            { 0.99f, 0.99f } } };
        std::array<Vector3, 8> world {};
        for (std::size_t i = 0; i < 8; ++i)
            world[i] = project(inv, box[i % 4][0], box[i % 4][1], i < 4 ? -1.0f : 1.0f);
        std::uint8_t* target = out.data() + cascadeBoxOffset + k * cascadeBoxBytes;
        for (std::size_t i = 0; i < 8; ++i) {
            putFloat(target + i * 12, world[i].x);
            putFloat(target + i * 12 + 4, world[i].y);
            putFloat(target + i * 12 + 8, world[i].z);
        }
        const Vector3 a = world[0] - world[1];
        const Vector3 b = world[2] - world[1];
        // The product of two edge lengths at corner 1, so edges of 3 and 4 give 12; this is the
        // face's area as long as the edges are perpendicular.
        c.nearFaceArea = std::sqrt(dot(a, a)) * std::sqrt(dot(b, b));
        // The part of the box beyond the far plane is clipped away; the cap closes it there, so
        // that the pixels whose scene lies in the box before the far plane are still marked.
        const std::vector<Vector3> cap = farCap(world, camera.getViewProjectionMatrix());
        // Bounded by the room per cap, so the writes below cannot run into the next cascade's cap.
        const std::size_t capCorners = std::min(cap.size(), static_cast<std::size_t>(cascadeCapCorners));
        cascadeCapCorners_[static_cast<std::size_t>(k)] = static_cast<std::int32_t>(capCorners);
        std::uint8_t* capTarget = out.data() + cascadeCapOffset + k * cascadeCapBytes;
        for (std::size_t i = 0; i < capCorners; ++i) {
            putFloat(capTarget + i * 12, cap[i].x);
            putFloat(capTarget + i * 12 + 4, cap[i].y);
            putFloat(capTarget + i * 12 + 8, cap[i].z);
        }
    }
    return out;
}

// Keeps the light's cascade buffer in step with its shadow settings. The bytes are computed before
// the graphics lock is taken, so the lock covers just the buffer's creation and upload.
void Light::updateCascadeVolumes(Light& light)
{
    const IGraphics* graphics = getGraphics();
    const bool wanted = light.castsShadows_ && light.layer != nullptr && light.layer->getCamera() != nullptr
        && graphics != nullptr && cascadesActive(graphics->shadowMode, graphics->shadowMapCascaded);
    if (!wanted) {
        // This gives up the transform buffer of point and spot lights too; drawVolume creates it
        // again when it needs one.
        light.releaseVolumeBuffers();
        return;
    }
    const std::vector<std::uint8_t> bytes = light.cascadeVolumeBytes(*light.layer->getCamera());
    GraphicsLock lock;
    // One buffer per light, refilled every frame.
    if (!light.cascadeVolumeBuffer_) {
        GraphicsFactory* factory = getGraphicsFactory();
        if (factory == nullptr)
            return;
        light.cascadeVolumeBuffer_ = factory->createBuffer(BUFFER_USAGE_STATIC);
        // With the pointer still null, drawVolume returns false for this light and pushes no mask.
        if (!light.cascadeVolumeBuffer_)
            return;
    }
    if (void* target = light.cascadeVolumeBuffer_->map(LightVolumeLayout::cascadeBufferBytes); target != nullptr) {
        // The bytes always have the mapped size, cascadeBufferBytes, which is 624 + 4 * 72 = 912.
        std::memcpy(target, bytes.data(), bytes.size());
        light.cascadeVolumeBuffer_->unmap();
    }
}

// Moves both buffers to the graphics object, or destroys them here when there is none. The light
// can be drawn again afterwards, since both are created on demand.
void Light::releaseVolumeBuffers()
{
    IGraphics* graphics = getGraphics();
    if (graphics == nullptr) {
        cascadeVolumeBuffer_.reset();
        volumeUniformBuffer_.reset();
        return;
    }
    if (cascadeVolumeBuffer_)
        graphics->releaseVertexBuffer(std::move(cascadeVolumeBuffer_));
    if (volumeUniformBuffer_)
        graphics->releaseUniformBuffer(std::move(volumeUniformBuffer_));
}

void Light::onGraphicsCreated(int type)
{
    (void)type;
    LightVolumeGeometry::create();
}

void Light::onGraphicsRestored(Event* event)
{
    (void)event;
    // The release must come first: create() returns at once while the old index buffer is still
    // held.
    LightVolumeGeometry::release();
    LightVolumeGeometry::create();
}

void Light::onGraphicsLost(Event* event)
{
    (void)event;
    LightVolumeGeometry::release();
    // Each light's own buffers go along with the shared geometry; later updates and draws create
    // new ones.
    for (Light* light : allLights())
        light->releaseVolumeBuffers();
}

// Drops the shared geometry, after which isCreated() is false and both drawDeferred and drawVolume
// return early until it is created again.
void Light::onGraphicsReleased(Event* event)
{
    (void)event;
    LightVolumeGeometry::release();
}
