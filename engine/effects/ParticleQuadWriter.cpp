/*
 * Turns particle records into quads in separate position, texture coordinate, colour and normal
 * arrays. quadOf first brings either record kind to a common Quad, the caller adds the frame's
 * texture coordinates, and write expands it to four vertices using constants that hold for the
 * whole system. Positions and normals come out in view space, so viewToWorld has to run once over
 * the finished vertices when world space is wanted. The vertex order fits the index pattern 0, 1,
 * 2, 3, 0, 2.
 */
#include "engine/effects/ParticleQuadWriter.h"

#include "engine/core/FastMath.h"
#include "engine/effects/ParticleSystem.h"

#include <cmath>
#include <cstring>

namespace {

using Row = std::array<float, 3>;

// A float turned into 0..255 (NaN gives 0).
std::uint8_t saturatedByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 255.0f)
        return 255;
    return static_cast<std::uint8_t>(value);
}

int saturatedChannel(float value)
{
    return saturatedByte(value);
}

// Inlined: the writers call these once or three times per particle.
#if defined(__GNUC__)
#define KM_PARTICLE_INLINE __attribute__((always_inline)) inline
#else
#define KM_PARTICLE_INLINE inline
#endif

// P transformed by the model-view matrix (row vector, w = 1).
KM_PARTICLE_INLINE Row transformPoint(const std::array<float, 16>& m, float x, float y, float z)
{
    return { x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
        x * m[2] + y * m[6] + z * m[10] + m[14] };
}

KM_PARTICLE_INLINE Row transformDirection(const std::array<float, 16>& m, const Row& r)
{
    return { r[0] * m[0] + r[1] * m[4] + r[2] * m[8], r[0] * m[1] + r[1] * m[5] + r[2] * m[9],
        r[0] * m[2] + r[1] * m[6] + r[2] * m[10] };
}

// The three rows of an oriented quad for a rotation order.
std::array<Row, 3> orientedRows(int order, const SinCos& ax, const SinCos& ay, const SinCos& az)
{
    // All orders give the identity at zero angles: row 0 is the direction of the quad's width, row
    // 1 of its height and row 2 of its normal. A value other than 1 or 2 takes the last form.
    const float cX = ax.cos, sX = ax.sin, cY = ay.cos, sY = ay.sin, cZ = az.cos, sZ = az.sin;
    if (order == 1)
        return { Row { cY * cZ, sX * sY + cX * cY * sZ, sX * cY * sZ - cX * sY }, Row { -sZ, cX * cZ, sX * cZ },
            Row { sY * cZ, cX * sY * sZ - sX * cY, cX * cY + sX * sY * sZ } };
    if (order == 2)
        return { Row { cY * cZ, -cY * sZ, sY }, Row { cX * sZ + sX * sY * cZ, cX * cZ - sX * sY * sZ, -sX * cY },
            Row { sX * sZ - cX * sY * cZ, sX * cZ + cX * sY * sZ, cX * cY } };
    return { Row { sX * sY * sZ + cY * cZ, cX * sZ, sX * cY * sZ - sY * cZ },
        Row { sX * sY * cZ - cY * sZ, cX * cZ, sY * sZ + sX * cY * cZ }, Row { cX * sY, -sX, cX * cY } };
}

} // namespace

ParticleQuadWriter::ParticleQuadWriter(const Frame& frame)
    : frame_(frame)
{
}

std::int8_t ParticleQuadWriter::normalByte(float component)
{
    if (std::isnan(component))
        component = 0.0f;
    // Clamping first keeps the result within a signed byte: 1 gives (255 - 1) / 2 = 127 and -1
    // gives (-255 - 1) / 2 = -128. Zero gives -0.5, which the cast to int cuts to 0.
    component = component < -1.0f ? -1.0f : (component > 1.0f ? 1.0f : component);
    return static_cast<std::int8_t>(static_cast<int>((component * 255.0f - 1.0f) * 0.5f));
}

std::array<std::uint8_t, 4> ParticleQuadWriter::colourBytes(const Quad& quad) const
{
    auto channel = [](int value, std::uint8_t tint) {
        const int clamped = value < 0 ? 0 : (value > 255 ? 255 : value);
        // Dividing by 256 rounds down, so 255 under a full tint of 255 gives 254 and 128 gives
        // 127.
        return static_cast<std::uint8_t>((clamped * tint) / 256);
    };
    return { channel(quad.red, frame_.tintRed), channel(quad.green, frame_.tintGreen),
        channel(quad.blue, frame_.tintBlue), saturatedByte(frame_.alphaScale * quad.alpha) };
}

namespace {

// The fields both record kinds share by name.
template <typename Record> ParticleQuadWriter::Quad sharedFields(const Record& p)
{
    ParticleQuadWriter::Quad q;
    q.width = p.width;
    q.height = p.height;
    q.alpha = p.alpha;
    q.x = p.x;
    q.y = p.y;
    q.z = p.z;
    q.rotationX = p.rotationX;
    q.rotationY = p.rotationY;
    q.rotationZ = p.rotationZ;
    q.scaleX = p.scaleX;
    q.scaleY = p.scaleY;
    q.scaleZ = p.scaleZ;
    q.anchorX = p.anchorX;
    q.anchorY = p.anchorY;
    q.anchorZ = p.anchorZ;
    return q;
}

} // namespace

ParticleQuadWriter::Quad ParticleQuadWriter::quadOf(const Particle& p)
{
    Quad q = sharedFields(p);
    q.billboardMode = p.billboardMode;
    q.rotationOrder = p.rotationOrder;
    q.red = p.red;
    q.green = p.green;
    q.blue = p.blue;
    return q;
}

ParticleQuadWriter::Quad ParticleQuadWriter::quadOf(const AdvancedParticle& p)
{
    // Advanced records hold their colours as floats, so they are cut to whole numbers in 0..255
    // here. The texture frame stays at its default until the caller sets it.
    Quad q = sharedFields(p);
    q.billboardMode = p.billboardMode();
    q.rotationOrder = p.rotationOrder();
    q.red = saturatedChannel(p.red);
    q.green = saturatedChannel(p.green);
    q.blue = saturatedChannel(p.blue);
    return q;
}

// Quad number index fills vertices 4 * index to 4 * index + 3, and the caller must have room for
// them in every stream it passes. A null stream is skipped.
void ParticleQuadWriter::write(const Quad& q, const ParticleStreams& streams, int index) const
{
    const bool facing = q.billboardMode != ParticleBillboard::off;
    float kx = frame_.systemScaleX;
    float ky = frame_.systemScaleY;
    float dz = -q.anchorZ;
    // Camera-facing quads add their corner offsets in view space, past the model-view matrix, so
    // their depth offset is scaled here; an oriented quad's offset is taken along a row that goes
    // through the matrix.
    if (facing && frame_.advanced) {
        kx = frame_.worldScale;
        ky = frame_.worldScale;
        dz = -q.anchorZ * q.scaleZ * frame_.worldScale;
    } else if (facing) {
        dz = -q.anchorZ * q.scaleZ * frame_.systemScaleZ;
    }
    // The anchor is measured from the quad's middle and lands on the particle's position: width 10
    // and anchorX 2 at scale 1 give left -7 and right 3.
    const float left = -(q.width * 0.5f + q.anchorX) * q.scaleX * kx;
    const float right = (q.width * 0.5f - q.anchorX) * q.scaleX * kx;
    const float top = (q.height * 0.5f - q.anchorY) * q.scaleY * ky;
    const float bottom = -(q.height * 0.5f + q.anchorY) * q.scaleY * ky;
    // Corners run top left, bottom left, bottom right, top right; the texture coordinates below
    // follow the same order.
    const float cornerX[4] = { left, left, right, right };
    const float cornerY[4] = { top, bottom, bottom, top };
    const std::array<float, 16>& mv = frame_.modelView;
    Row normal { 0.0f, 0.0f, 1.0f };
    const std::size_t base = static_cast<std::size_t>(index) * 4;
    if (streams.positions != nullptr) {
        float* out = streams.positions + base * 3;
        if (!facing) {
            const std::array<Row, 3> rows = orientedRows(
                q.rotationOrder, fastSinCos(q.rotationX), fastSinCos(q.rotationY), fastSinCos(q.rotationZ));
            // The three directions and the centre go through the matrix once; each corner is then
            // a weighted sum of them, instead of four full transforms.
            const Row l0 = transformDirection(mv, rows[0]);
            const Row l1 = transformDirection(mv, rows[1]);
            const Row l2 = transformDirection(mv, rows[2]);
            const Row l3 = transformPoint(mv, q.x, q.y, q.z);
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < 3; ++k)
                    out[c * 3 + k] = cornerX[c] * l0[k] + cornerY[c] * l1[k] + dz * l2[k] + l3[k];
            normal = l2;
        } else {
            // Only the centre is transformed, so the quad keeps facing the camera however the
            // system is turned. rotationY has no part in the facing modes.
            const Row v = transformPoint(mv, q.x, q.y, q.z);
            const SinCos rz = fastSinCos(q.rotationZ);
            if (q.billboardMode == ParticleBillboard::flat) {
                for (int c = 0; c < 4; ++c) {
                    out[c * 3 + 0] = v[0] + rz.cos * cornerX[c] - rz.sin * cornerY[c];
                    out[c * 3 + 1] = v[1] + rz.sin * cornerX[c] + rz.cos * cornerY[c];
                    out[c * 3 + 2] = v[2] + dz;
                }
            } else {
                // The other facing modes turn the corners about z and then tilt them about x,
                // which also tilts the normal.
                const SinCos rx = fastSinCos(q.rotationX);
                const Row r0 { rz.cos, rx.cos * rz.sin, rx.sin * rz.sin };
                const Row r1 { -rz.sin, rx.cos * rz.cos, rx.sin * rz.cos };
                const Row r2 { 0.0f, -rx.sin, rx.cos };
                for (int c = 0; c < 4; ++c)
                    for (int k = 0; k < 3; ++k)
                        out[c * 3 + k] = v[k] + cornerX[c] * r0[k] + cornerY[c] * r1[k] + dz * r2[k];
                normal = r2;
            }
        }
    } else if (!facing) {
        // Without a position stream the normal still has to be found, from the same third row as
        // above.
        const std::array<Row, 3> rows
            = orientedRows(q.rotationOrder, fastSinCos(q.rotationX), fastSinCos(q.rotationY), fastSinCos(q.rotationZ));
        normal = transformDirection(mv, rows[2]);
    } else if (q.billboardMode != ParticleBillboard::flat) {
        const SinCos rx = fastSinCos(q.rotationX);
        normal = { 0.0f, -rx.sin, rx.cos };
    }
    if (streams.texCoords != nullptr) {
        float* uv = streams.texCoords + base * 2;
        const auto& f = q.frame;
        const float values[8] = { f[0], f[3], f[0], f[1], f[2], f[1], f[2], f[3] };
        std::memcpy(uv, values, sizeof values);
    }
    if (streams.colours != nullptr) {
        const std::array<std::uint8_t, 4> bytes = colourBytes(q);
        // Moving the four bytes as one word keeps their order in memory, and memcpy puts no
        // alignment demand on the stream.
        std::uint32_t word = 0;
        std::memcpy(&word, bytes.data(), sizeof word);
        for (int c = 0; c < 4; ++c)
            std::memcpy(streams.colours + (base + static_cast<std::size_t>(c)) * 4, &word, sizeof word);
    }
    if (streams.normals != nullptr) {
        // A flat quad looks straight at the viewer, and 127 is what normalByte gives for 1.
        std::int8_t bytes[4] = { 0, 0, 127, 0 };
        if (q.billboardMode != ParticleBillboard::flat) {
            bytes[0] = normalByte(normal[0]);
            bytes[1] = normalByte(normal[1]);
            bytes[2] = normalByte(normal[2]);
        }
        for (int c = 0; c < 4; ++c)
            std::memcpy(streams.normals + (base + static_cast<std::size_t>(c)) * 4, bytes, sizeof bytes);
    }
}

void ParticleQuadWriter::viewToWorld(const std::array<float, 16>& m, const ParticleStreams& streams, int vertexCount)
{
    // The inverse of the 3 x 3 part by cofactors (row vectors: p' = p R + t).
    const float a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], k = m[10];
    const float det = a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g);
    // The comparison is negated so that a NaN determinant returns here too, before the division.
    if (!(std::fabs(det) > 1e-12f) || !std::isfinite(det) || streams.positions == nullptr)
        return;
    const float s = 1.0f / det;
    const std::array<float, 9> inv { (e * k - f * h) * s, (c * h - b * k) * s, (b * f - c * e) * s, (f * g - d * k) * s,
        (a * k - c * g) * s, (c * d - a * f) * s, (d * h - e * g) * s, (b * g - a * h) * s, (a * e - b * d) * s };
    const auto rotate = [&inv](float x, float y, float z) {
        return std::array<float, 3> { x * inv[0] + y * inv[3] + z * inv[6], x * inv[1] + y * inv[4] + z * inv[7],
            x * inv[2] + y * inv[5] + z * inv[8] };
    };
    for (int v = 0; v < vertexCount; ++v) {
        float* p = streams.positions + static_cast<std::ptrdiff_t>(v) * 3;
        // Undoes p' = p R + t, so the translation goes first: with R the identity and t = (0, 0,
        // -10), a view z of -10 becomes world z 0.
        const std::array<float, 3> world = rotate(p[0] - m[12], p[1] - m[13], p[2] - m[14]);
        p[0] = world[0];
        p[1] = world[1];
        p[2] = world[2];
    }
    if (streams.normals == nullptr)
        return;
    for (int v = 0; v < vertexCount; ++v) {
        std::int8_t* n = streams.normals + static_cast<std::ptrdiff_t>(v) * 4;
        // Normals are directions, so no translation is removed. The raw bytes need no scaling to
        // [-1, 1], because the division by the length cancels it; a zero vector stays zero.
        std::array<float, 3> world
            = rotate(static_cast<float>(n[0]), static_cast<float>(n[1]), static_cast<float>(n[2]));
        const float length = std::sqrt(world[0] * world[0] + world[1] * world[1] + world[2] * world[2]);
        for (int i = 0; i < 3; ++i)
            n[i] = normalByte(length > 0.0f ? world[static_cast<std::size_t>(i)] / length : 0.0f);
    }
}
