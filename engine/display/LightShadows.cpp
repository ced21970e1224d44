// The shadow cascades of a light: the light basis, the slices of the camera's view, the
// trapezoid fit (Trapezoidal Shadow Maps, 80 percent rule) and the parallelogram fit.
#include "engine/display/Camera.h"
#include "engine/display/Light.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"

#include <algorithm>
#include <cmath>

namespace {

using Matrix = std::array<float, 16>;
using Point2 = std::array<float, 2>;

// Fractions of the near to far range. Each slice ends where the next begins, so the cascades leave
// no gap: a range of 1 to 101 gives 1-6, 6-21, 21-51 and 51-101.
constexpr std::array<std::array<float, 2>, Light::cascadeCount> cascadeSplits { { { 0.0f, 0.05f }, { 0.05f, 0.2f },
    { 0.2f, 0.5f }, { 0.5f, 1.0f } } };
// Where the focus distance lands on the map's y axis, which runs from 1 at the top edge to -1 at
// the base; -0.6 lies 80 percent of the way down.
constexpr float focusParameter = -0.6f;
constexpr float parallelEpsilon = 0.0001f;
// Slightly below zero, so that an edge already on its target line passes despite rounding and only
// a clear inward move is refused.
constexpr float moveEpsilon = -0.0005f;

// Row-major storage for row vectors: a translation sits in row 3, and column 3 produces w.
float& at(Matrix& m, int r, int c)
{
    return m[static_cast<std::size_t>(r * 4 + c)];
}

float at(const Matrix& m, int r, int c)
{
    return m[static_cast<std::size_t>(r * 4 + c)];
}

// Row-vector products: a point times a then b.
Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix out {};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += at(a, r, k) * at(b, k, c);
            at(out, r, c) = sum;
        }
    }
    return out;
}

std::array<float, 4> transform(const std::array<float, 4>& v, const Matrix& m)
{
    std::array<float, 4> out {};
    for (int c = 0; c < 4; ++c)
        out[static_cast<std::size_t>(c)]
            = v[0] * at(m, 0, c) + v[1] * at(m, 1, c) + v[2] * at(m, 2, c) + v[3] * at(m, 3, c);
    return out;
}

// Ignores column 3 and does no divide, so it suits only matrices without a perspective part, such
// as those the parallelogram fit builds.
Point2 applyAffine(const Matrix& m, const Point2& p)
{
    return { p[0] * at(m, 0, 0) + p[1] * at(m, 1, 0) + at(m, 3, 0),
        p[0] * at(m, 0, 1) + p[1] * at(m, 1, 1) + at(m, 3, 1) };
}

// Twice the signed area of the triangle a and b span: positive when b lies counter-clockwise of a,
// zero when they are parallel.
float cross2(const Point2& a, const Point2& b)
{
    return a[0] * b[1] - a[1] * b[0];
}

Point2 sub(const Point2& a, const Point2& b)
{
    return { a[0] - b[0], a[1] - b[1] };
}

Point2 add(const Point2& a, const Point2& b)
{
    return { a[0] + b[0], a[1] + b[1] };
}

Point2 scaled(const Point2& a, float s)
{
    return { a[0] * s, a[1] * s };
}

float dot2(const Point2& a, const Point2& b)
{
    return a[0] * b[0] + a[1] * b[1];
}

Point2 normalised2(const Point2& a)
{
    // A zero vector comes back unchanged instead of causing a division by zero.
    const float length = std::sqrt(dot2(a, a));
    return length > 0.0f ? scaled(a, 1.0f / length) : a;
}

// The crossing of the lines p + s d and q + t e; the zero point when they are near parallel.
Point2 intersect(const Point2& p, const Point2& d, const Point2& q, const Point2& e)
{
    const float denominator = cross2(d, e);
    if (std::fabs(denominator) < parallelEpsilon)
        return { 0.0f, 0.0f };
    // Crossing both sides of p + s d = q + t e with e removes t. With p (0,0), d (1,0), q (3,-1)
    // and e (0,1), s is 3 and the result (3,0).
    const float s = cross2(sub(q, p), e) / denominator;
    return add(p, scaled(d, s));
}

Matrix translation(float tx, float ty)
{
    Matrix m = ShadowCascade::identity;
    at(m, 3, 0) = tx;
    at(m, 3, 1) = ty;
    return m;
}

// The matrix of the published N_T for row vectors (each factor transposed and the product
// taken in the opposite order). t0, t1: the base; t2, t3: the top edge; t0 and t3 share a side.
Matrix trapezoidToSquare(const std::array<Point2, 4>& t, const Point2& centre)
{
    const auto point = [](const Point2& p) { return std::array<float, 4> { p[0], p[1], 0.0f, 1.0f }; };
    const Point2 topCentre = scaled(add(t[2], t[3]), 0.5f);
    Matrix m = translation(-topCentre[0], -topCentre[1]);
    // Turns the top edge onto the x axis and points y from the top edge towards the base. The
    // later perspective step takes w from y, so y must be positive over the trapezoid.
    const Point2 u = normalised2(sub(t[2], t[3]));
    Matrix rotation = ShadowCascade::identity;
    at(rotation, 0, 0) = u[0], at(rotation, 1, 0) = u[1];
    at(rotation, 0, 1) = u[1], at(rotation, 1, 1) = -u[0];
    m = multiply(m, rotation);
    // The sides' meeting point becomes the origin, which the shear, the scale and the perspective
    // step all need to keep fixed.
    const auto c = transform(point(centre), m);
    m = multiply(m, translation(-c[0], -c[1]));
    const auto top = transform(point(scaled(add(t[2], t[3]), 0.5f)), m);
    Matrix shear = ShadowCascade::identity;
    // Slides the middle of the top edge onto the y axis, so that the two sides become mirror
    // images.
    at(shear, 1, 0) = top[1] != 0.0f ? -top[0] / top[1] : 0.0f;
    m = multiply(m, shear);
    const auto corner = transform(point(t[2]), m);
    Matrix scale = ShadowCascade::identity;
    // Brings t2 to (1, 1). By symmetry t3 goes to (-1, 1), and the sides then run along x = y and
    // x = -y.
    at(scale, 0, 0) = corner[0] != 0.0f ? 1.0f / corner[0] : 1.0f;
    at(scale, 1, 1) = corner[1] != 0.0f ? 1.0f / corner[1] : 1.0f;
    m = multiply(m, scale);
    Matrix perspective = ShadowCascade::identity;
    // Sets w to y and y to y + 1. After the divide the sides stand at x = 1 and -1, while y
    // becomes 1 + 1/y: a top edge at 1 goes to 2, a base at 3 to 4/3.
    at(perspective, 1, 3) = 1.0f;
    at(perspective, 3, 3) = 0.0f;
    at(perspective, 3, 1) = 1.0f;
    m = multiply(m, perspective);
    const auto base = transform(point(t[0]), m);
    const auto edge = transform(point(t[2]), m);
    const float baseY = base[3] != 0.0f ? base[1] / base[3] : 0.0f;
    const float edgeY = edge[3] != 0.0f ? edge[1] / edge[3] : 0.0f;
    // The shift scales with w: it moves y after the perspective divide.
    Matrix shiftW = ShadowCascade::identity;
    at(shiftW, 3, 1) = -(baseY + edgeY) / 2.0f;
    m = multiply(m, shiftW);
    const auto placed = transform(point(t[0]), m);
    Matrix finalScale = ShadowCascade::identity;
    // After the shift the two edges lie equally far from zero, so one factor sends the base to -1
    // and the top edge to 1. With 2 and 4/3 the shift is -5/3, the edges are at 1/3 and -1/3, and
    // the factor is 3.
    at(finalScale, 1, 1) = placed[1] != 0.0f ? -placed[3] / placed[1] : 1.0f;
    return multiply(m, finalScale);
}

} // namespace

std::function<bool()>& Light::trapezoidOptionReader()
{
    static std::function<bool()> reader;
    return reader;
}

void Light::updateLightBasis()
{
    // Other kinds keep the basis they have, which is the identity until a directional light builds
    // one.
    if (kind != LightKind::directional)
        return;
    if (dirX == cachedDirection_.x && dirY == cachedDirection_.y && dirZ == cachedDirection_.z)
        return;
    const float length = std::sqrt(dirX * dirX + dirY * dirY + dirZ * dirZ);
    const float factor = length > 0.0f ? 1.0f / length : 1.0f;
    const Vector3 d { dirX * factor, dirY * factor, dirZ * factor };
    // The normalised direction is written back to the public fields as well as to the cache, so
    // the exact comparison above matches on the next call until someone changes the direction.
    dirX = d.x, dirY = d.y, dirZ = d.z;
    cachedDirection_ = d;
    // The light shines along d; light-space depth grows towards the light, so that the depth
    // margin for casters and the shadow eye (beyond the far bound, looking back) lie on the
    // light's side and the map keeps the surfaces nearest the light.
    const Vector3 t = -d;
    // Fallback for a light along the z axis, where the general formula would normalise a vector
    // near zero. The sign of t.z in the x axis keeps x cross y equal to t.
    Vector3 xAxis { t.z, 0.0f, 0.0f };
    Vector3 yAxis { 0.0f, 1.0f, 0.0f };
    if (std::fabs(t.z) < 0.999999f) {
        // World z with its part along t removed, hence perpendicular to t. For t = (0, 0.6, 0.8)
        // this is (0, -0.48, 0.36), of length 0.6, and the x axis becomes (0, -0.8, 0.6).
        const Vector3 raw { -t.x * t.z, -t.y * t.z, 1.0f - t.z * t.z };
        const float l = std::sqrt(dot(raw, raw));
        xAxis = raw * (l > 0.0f ? 1.0f / l : 1.0f);
        yAxis = cross(t, xAxis);
    }
    lightBasis_ = { xAxis.x, xAxis.y, xAxis.z, 0.0f, yAxis.x, yAxis.y, yAxis.z, 0.0f, t.x, t.y, t.z, 0.0f, 0.0f, 0.0f,
        0.0f, 1.0f };
}

Vector3 Light::toLightSpace(const Vector3& p) const
{
    // A pure rotation without translation, so it takes directions as well as points, and
    // light-space positions are measured from the world origin.
    const Matrix& b = lightBasis_;
    return { p.x * b[0] + p.y * b[1] + p.z * b[2], p.x * b[4] + p.y * b[5] + p.z * b[6],
        p.x * b[8] + p.y * b[9] + p.z * b[10] };
}

std::array<Vector3, 8> Light::sliceCorners(Camera& camera, float sn, float sf, bool flipRight) const
{
    const auto axes = camera.getAxes();
    const Vector3 forward = axes[0];
    const Vector3 up = axes[1];
    const Vector3 right = flipRight ? -axes[2] : axes[2];
    const Vector3 c = camera.getPosition();
    const float tH = camera.getTangentH();
    const float tV = camera.getTangentV();
    std::array<Vector3, 8> out {};
    // The corners run round the rectangle: left top, left bottom, right bottom, right top. The
    // parallelogram fit relies on this order for its edges; flipRight swaps left and right and so
    // reverses the winding.
    const std::array<std::array<float, 2>, 4> signs { { { -1, 1 }, { -1, -1 }, { 1, -1 }, { 1, 1 } } };
    for (std::size_t slice = 0; slice < 2; ++slice) {
        const float s = slice == 0 ? sn : sf;
        for (std::size_t i = 0; i < 4; ++i)
            out[slice * 4 + i] = c + forward * s + right * (signs[i][0] * s * tH) + up * (signs[i][1] * s * tV);
    }
    return out;
}

void Light::updateShadowCascades(Camera& camera, bool cascaded, std::int32_t mapSize)
{
    (void)mapSize;
    if (!shadowData_)
        return;
    // The single map covers the whole range in cascade 0. Its scale and offset stay absolute, and
    // the other three cascades are not refitted.
    if (!cascaded) {
        buildCascade(0, camera, camera.singleShadowNear, camera.singleShadowFar, 0.0f, 1.0f, camera.singleShadowFactor);
        return;
    }
    for (std::int32_t i = 0; i < cascadeCount; ++i) {
        const auto& split = cascadeSplits[static_cast<std::size_t>(i)];
        buildCascade(i, camera, camera.cascadedShadowNear, camera.cascadedShadowFar, split[0], split[1],
            camera.cascadeFactors[static_cast<std::size_t>(i)]);
    }
    // Must follow all four fits, because each relative triple needs the absolute values of the
    // cascade before it. The fits write absolute values afresh each time, so the relative step
    // does not pile up over the frames.
    updateCascadeTriples();
}

void Light::buildCascade(std::int32_t index, Camera& camera, float n, float f, float a, float b, float k)
{
    // Comes first because the fit reads both the basis and the normalised direction.
    updateLightBasis();
    fitCascade(index, camera, n, f, a, b, k);
    Matrix& vp = (*shadowData_)[static_cast<std::size_t>(index)].viewProjection;
    // Takes depth from -w..w to 0..w by changing the z column alone. It must run after fitCascade,
    // which derives the depth scale and offset from the unremapped matrix and halves them itself.
    for (int r = 0; r < 4; ++r)
        at(vp, r, 2) = 0.5f * at(vp, r, 2) + 0.5f * at(vp, r, 3);
}

void Light::fitCascade(std::int32_t index, Camera& camera, float n, float f, float a, float b, float k)
{
    ShadowCascade& cascade = (*shadowData_)[static_cast<std::size_t>(index)];
    const float sn = n + a * (f - n);
    const float sf = n + b * (f - n);
    cascadeRanges_[static_cast<std::size_t>(index)] = { sn, sf };
    std::array<Vector3, 8> corners = sliceCorners(camera, sn, sf, false);
    float minZ = 0.0f, maxZ = 0.0f, minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vector3 p = toLightSpace(corners[i]);
        minZ = i == 0 ? p.z : std::min(minZ, p.z), maxZ = i == 0 ? p.z : std::max(maxZ, p.z);
        minX = i == 0 ? p.x : std::min(minX, p.x), maxX = i == 0 ? p.x : std::max(maxX, p.x);
        minY = i == 0 ? p.y : std::min(minY, p.y), maxY = i == 0 ? p.y : std::max(maxY, p.y);
    }
    const IGraphics* graphics = getGraphics();
    const std::function<bool()>& reader = trapezoidOptionReader();
    // An installed reader overrides the graphics setting. With neither a reader nor a graphics
    // object the trapezoid is not tried.
    const bool wanted = reader ? reader() : graphics != nullptr && graphics->shadowMapTrapezoidal;
    std::array<Point2, 4> trapezoid {};
    const bool trapezoidFit = wanted && fitTrapezoid(camera, sn, sf, sf * k, trapezoid);
    // Light-space depth grows towards the light, so this bound is the side away from it. The
    // trapezoid fit drops the margin here but keeps the one on the light's side, where casters
    // outside the slice stand.
    float nearBound = minZ - shadowDepthMargin;
    if (trapezoidFit) {
        nearBound = minZ;
        minX = maxX = trapezoid[0][0];
        minY = maxY = trapezoid[0][1];
        for (const Point2& p : trapezoid) {
            minX = std::min(minX, p[0]), maxX = std::max(maxX, p[0]);
            minY = std::min(minY, p[1]), maxY = std::max(maxY, p[1]);
        }
    }
    // The parallelogram fit has no bounds of its own: the slice's light-space box stands in,
    // so that the cascade choice tests against real extents.
    const float farBound = maxZ + shadowDepthMargin;
    cascade.left = minX, cascade.right = maxX, cascade.bottom = minY, cascade.top = maxY;
    cascade.nearBound = nearBound, cascade.farBound = farBound;
    cascade.width = maxX - minX, cascade.height = maxY - minY;
    // The distance from the shadow eye to the near bound. For slice depths -50 to 70 with the
    // trapezoid fit, the far bound is 3070, the eye sits at 3080 and the depth is 3130.
    cascade.depth = farBound - nearBound + shadowEyeGap;
    cascade.halfWidth = cascade.width / 2.0f, cascade.halfHeight = cascade.height / 2.0f;
    cascade.centreX = (minX + maxX) / 2.0f, cascade.centreY = (minY + maxY) / 2.0f;
    cascade.eyeDistance = farBound + shadowEyeGap;
    // Columns of the view are the light's axes: light-space coordinates come out directly.
    Matrix view = ShadowCascade::identity;
    for (int axis = 0; axis < 3; ++axis) {
        for (int r = 0; r < 3; ++r)
            at(view, r, axis) = lightBasis_[static_cast<std::size_t>(axis * 4 + r)];
    }
    // Only depth is moved to the eye. x and y stay measured from the world origin, so they compare
    // directly with the stored bounds, and the fitted projection does the centring.
    at(view, 3, 2) = -(farBound + shadowEyeGap);
    cascade.view = view;
    // Starts from the stored projection; when both fits fail, that projection and the trapezoid
    // flag stay as they were, though bounds, view and depth terms are new.
    Matrix projection = cascade.projection;
    if (trapezoidFit) {
        const Point2 top0 = trapezoid[3];
        const Point2 top1 = trapezoid[2];
        const Point2 sideA = sub(trapezoid[0], top0);
        const Point2 sideB = sub(trapezoid[1], top1);
        // Extending the two sides of the trapezoid recovers the projection centre that
        // fitTrapezoid placed.
        const Point2 centre = intersect(top0, sideA, top1, sideB);
        projection = trapezoidToSquare(trapezoid, centre);
        cascade.trapezoid = true;
    } else if (fitParallelogram(camera, sn, sf, projection)) {
        cascade.trapezoid = false;
    } else {
        projection = cascade.projection; // the previous frame's projection stays
    }
    const float J = cascade.depth;
    // View depth is negative in front of the eye. With a depth of 3130, the far bound at -10 maps
    // to -1 and the near bound at -3130 maps to 1, so the side nearest the light gets the smallest
    // depth.
    at(projection, 2, 2) = -2.0f / (J - shadowEyeGap);
    at(projection, 3, 2) = -(J + shadowEyeGap) / (J - shadowEyeGap);
    cascade.projection = projection;
    cascade.viewProjection = multiply(view, projection);
    // The depth entries are halved here, and the offset gets a further 0.5, because the matrix
    // still holds depth in -1..1 at this point.
    cascade.scale = { at(cascade.viewProjection, 0, 0), at(cascade.viewProjection, 1, 1), 0.5f * at(projection, 2, 2) };
    cascade.offset = { at(cascade.viewProjection, 3, 0), at(cascade.viewProjection, 3, 1),
        0.5f * at(cascade.viewProjection, 3, 2) + 0.5f };
}

bool Light::fitTrapezoid(Camera& camera, float sn, float sf, float focus, std::array<Point2, 4>& out) const
{
    // With w = 0 the camera's position drops out, and the projected result is the vanishing point
    // of the light's direction.
    const std::array<float, 4> toView = transform({ dirX, dirY, dirZ, 0.0f }, camera.getViewMatrix());
    const std::array<float, 4> clip = transform(toView, camera.getProjectionMatrix());
    // Rejects a vanishing point within 1.5 times the screen's half extent on both axes. Comparing
    // against w instead of dividing by it also copes with w = 0, which passes as a light across
    // the view.
    if (std::fabs(clip[0]) < 1.5f * std::fabs(clip[3]) && std::fabs(clip[1]) < 1.5f * std::fabs(clip[3]))
        return false; // the light shines nearly along the view axis
    const std::array<Vector3, 8> corners = sliceCorners(camera, sn, sf, false);
    const Vector3 forward = camera.getAxes()[0];
    // The view direction flattened onto the shadow map becomes the trapezoid's axis. It shrinks to
    // nothing when the camera looks along the light, so a length of 0.01 or less is refused before
    // normalising.
    const Vector3 lf = toLightSpace(forward);
    Point2 L { lf.x, lf.y };
    if (dot2(L, L) <= 0.0001f)
        return false;
    L = normalised2(L);
    const Vector3 c = camera.getPosition();
    const Vector3 t3 = toLightSpace(c + forward * sn);
    const Point2 T { t3.x, t3.y };
    float tMin = 0.0f, tMax = 0.0f;
    std::array<Point2, 8> flat {};
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const Vector3 p = toLightSpace(corners[i]);
        flat[i] = { p.x, p.y };
        // Signed distance along the axis from the view axis point at sn. The smallest and largest
        // give the top edge, on the camera's side, and the base.
        const float t = dot2(sub(flat[i], T), L);
        tMin = i == 0 ? t : std::min(tMin, t);
        tMax = i == 0 ? t : std::max(tMax, t);
    }
    const Point2 pTop = add(T, scaled(L, tMin));
    const Point2 pBase = add(T, scaled(L, tMax));
    const float lambda = std::sqrt(dot2(sub(pBase, pTop), sub(pBase, pTop)));
    const Vector3 f3 = toLightSpace(c + forward * focus);
    const Point2 F { f3.x, f3.y };
    const float delta = std::sqrt(dot2(sub(F, pTop), sub(F, pTop)));
    const float denominator = lambda - 2.0f * delta - focusParameter * lambda;
    // A projection centre at infinity: the parallelogram fit takes over.
    if (std::fabs(denominator) < parallelEpsilon)
        return false;
    // Places the projection centre so that the focus point, delta from the top, lands at
    // focusParameter. For lambda 10 and delta 2 it is -(20 - 12) / (10 - 4 + 6), about -0.67,
    // which puts the centre 0.67 behind the top edge.
    const float eta = -(lambda * delta + focusParameter * lambda * delta) / denominator;
    const Point2 q = add(pTop, scaled(L, eta));
    float sMin = 0.0f, sMax = 0.0f;
    Point2 dMin {}, dMax {};
    for (std::size_t i = 0; i < flat.size(); ++i) {
        const Point2 d = normalised2(sub(flat[i], q));
        // The sine of the angle between the axis and the line from q to the corner. The two
        // extremes are the lines that just enclose all eight corners, and they become the sides.
        const float s = cross2(L, d);
        if (i == 0 || s < sMin)
            sMin = s, dMin = d;
        if (i == 0 || s > sMax)
            sMax = s, dMax = d;
    }
    const Point2 perpendicular { -L[1], L[0] };
    // The order is fixed by trapezoidToSquare: base corners first, then the top edge, with 0 and 3
    // on the dMin side and 1 and 2 on the dMax side.
    out[0] = intersect(pBase, perpendicular, q, dMin);
    out[1] = intersect(pBase, perpendicular, q, dMax);
    out[2] = intersect(pTop, perpendicular, q, dMax);
    out[3] = intersect(pTop, perpendicular, q, dMin);
    return true;
}

bool Light::fitParallelogram(Camera& camera, float sn, float sf, Matrix& out) const
{
    const Vector3 forward = camera.getAxes()[0];
    // Looking along the light shows the slice mirrored in light space compared with looking
    // against it. Flipping the right axis keeps the corners' winding the same in both cases.
    const bool flip = dot(forward, Vector3 { dirX, dirY, dirZ }) > 0.0f;
    const std::array<Vector3, 8> corners = sliceCorners(camera, sn, sf, flip);
    std::array<Point2, 8> p {};
    for (std::size_t i = 0; i < 8; ++i) {
        const Vector3 l = toLightSpace(corners[i]);
        p[i] = { l.x, l.y };
    }
    Point2 N0 = p[0], N1 = p[1], N2 = p[2], N3 = p[3];
    const Point2 F0 = p[4], F1 = p[5], F2 = p[6];
    const Point2 u = sub(N0, N3);
    const Point2 v = sub(N0, N1);
    // Moves the pair (a, b) along dir until a lies on the line through target along edge.
    const auto grow = [](Point2& a, Point2& b, const Point2& dir, const Point2& target, const Point2& edge) {
        // Both ends move by the same step, so the edge keeps its direction. With N0 (-1,1), u
        // (-2,0), v (0,2) and a far corner at (-5,-5), t is -8 / -4 = 2 and the edge moves to x =
        // -5.
        const float denominator = cross2(dir, edge);
        if (std::fabs(denominator) < parallelEpsilon)
            return;
        const float t = cross2(sub(target, a), edge) / denominator;
        if (t <= moveEpsilon)
            return;
        a = add(a, scaled(dir, t));
        b = add(b, scaled(dir, t));
    };
    // Pushes the left, right, top and bottom edges out to the far rectangle. Its edges are
    // parallel to the near ones, so one far corner per edge is enough, and edges never move
    // clearly inwards, which keeps the near corners covered.
    grow(N0, N1, u, F1, v);
    grow(N3, N2, scaled(u, -1.0f), F2, v);
    grow(N0, N3, v, F0, u);
    grow(N1, N2, scaled(v, -1.0f), F1, u);
    const Point2 mid12 = scaled(add(N1, N2), 0.5f);
    Matrix m = translation(-mid12[0], -mid12[1]);
    const Point2 axis = normalised2(sub(N2, N1));
    Matrix rotation = ShadowCascade::identity;
    at(rotation, 0, 0) = axis[0], at(rotation, 1, 0) = axis[1];
    at(rotation, 0, 1) = -axis[1], at(rotation, 1, 1) = axis[0];
    m = multiply(m, rotation);
    const Point2 mid03 = applyAffine(m, scaled(add(N0, N3), 0.5f));
    // The parallelogram has collapsed to a line in light space. Returning before out is written
    // leaves the caller's projection untouched.
    if (std::fabs(mid03[1]) < parallelEpsilon)
        return false;
    Matrix shear = ShadowCascade::identity;
    at(shear, 1, 0) = -mid03[0] / mid03[1];
    m = multiply(m, shear);
    const Point2 a0 = applyAffine(m, N0);
    if (std::fabs(a0[0]) < parallelEpsilon || std::fabs(a0[1]) < parallelEpsilon)
        return false;
    Matrix scale = ShadowCascade::identity;
    // With the lower edge's middle at the origin, this sends N0 to (-1, 2); the final shift by -1
    // centres the shape, so it fills -1..1 on both axes.
    at(scale, 0, 0) = -1.0f / a0[0];
    at(scale, 1, 1) = 2.0f / a0[1];
    m = multiply(m, scale);
    m = multiply(m, translation(0.0f, -1.0f));
    out = m;
    return true;
}

void Light::updateCascadeTriples()
{
    // Each cascade's triples relative to the one before it, from the values before the step.
    auto& c = *shadowData_;
    // Runs from the last cascade down, so that cascade k - 1 still holds absolute values when k is
    // rewritten.
    for (std::size_t k = cascadeCount - 1; k >= 1; --k) {
        for (std::size_t i = 0; i < 3; ++i) {
            const float previousScale = c[k - 1].scale[i];
            const float ownScale = c[k].scale[i];
            if (previousScale == 0.0f)
                continue;
            // Expresses a cascade's coordinate through the previous one's. With previous scale 0.1
            // and offset 0.2, own scale 0.02 and offset 0.5, the results are 0.2 and 0.46. A
            // previous scale of zero leaves that component absolute.
            c[k].offset[i] = c[k].offset[i] - ownScale * c[k - 1].offset[i] / previousScale;
            c[k].scale[i] = ownScale / previousScale;
        }
    }
}

bool Light::isInCascade(std::int32_t index, float px, float py, float pz, float margin) const
{
    const ShadowCascade* c = cascade(index);
    if (c == nullptr)
        return false;
    const std::array<float, 4> v = transform({ px, py, pz, 1.0f }, c->view);
    // Depth is not tested, and a point exactly on the border is outside. With bounds of -10 and
    // 10, a margin of 2 accepts x = 11, while a margin of -2 rejects x = 9.
    return v[0] > c->left - margin && v[0] < c->right + margin && v[1] > c->bottom - margin && v[1] < c->top + margin;
}

std::pair<float, float> Light::getCascadeRange(std::int32_t index) const
{
    // An index out of range yields an empty range; a valid one yields the distances of the latest
    // fit, or zeros before the first.
    if (index < 0 || index >= cascadeCount)
        return { 0.0f, 0.0f };
    return cascadeRanges_[static_cast<std::size_t>(index)];
}

std::array<float, 4> Light::getCascadeFarDistances() const
{
    return { cascadeRanges_[0].second, cascadeRanges_[1].second, cascadeRanges_[2].second, cascadeRanges_[3].second };
}

const ShadowCascade* Light::cascade(std::int32_t index) const
{
    if (!shadowData_ || index < 0 || index >= cascadeCount)
        return nullptr;
    // The pointer refers to storage the light owns, so it must not outlive that shadow data.
    return &(*shadowData_)[static_cast<std::size_t>(index)];
}
