/*
 * Checks how a directional light fits its shadow cascades to a camera, by projecting known world
 * points through the resulting matrices and looking at where they land. The helpers aim a camera,
 * build a fitted caster and compute the corners of a view slice independently of the light's own
 * code. Two fits are covered, the parallelogram and the trapezoid, the latter chosen through a
 * process-wide option reader. A light has to be casting shadows before its cascades are fitted,
 * since the cascade data exists only while it casts.
 */
#include "LightTestFixture.h"
#include "engine/display/Camera.h"
#include "engine/display/Light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class LightShadowsTest : public LightDisplayTest {
public:
    // A battle camera: above the ground, looking down at an angle.
    static void aim(Camera& camera, float pitchDown)
    {
        // Z points up and the camera looks along +y. A pitch of 0 would be level, and a larger
        // pitch tilts the view towards the ground. update() follows both setters, because the
        // helpers read the axes and tangents afterwards.
        camera.setPosition(0, -800, 900);
        camera.setDirection(0, std::cos(pitchDown), -std::sin(pitchDown));
        camera.update();
    }

    // A directional shadow caster along the direction, fitted to the camera.
    static std::unique_ptr<Light> caster(Camera& camera, const Vector3& direction, bool cascaded)
    {
        auto light = std::make_unique<Light>();
        light->dirX = direction.x, light->dirY = direction.y, light->dirZ = direction.z;
        // Casting is switched on before the fit, as there are no cascades to fill until then.
        light->setCastsShadows(true);
        light->updateShadowCascades(camera, cascaded, 1024);
        return light;
    }

    // Multiplies a row vector by a matrix: out[c] is the sum of p[r] * m[4 * r + c]. The
    // translation therefore sits in elements 12 to 14, and callers divide by out[3] themselves.
    static std::array<float, 4> times(const std::array<float, 4>& p, const std::array<float, 16>& m)
    {
        std::array<float, 4> out {};
        for (int c = 0; c < 4; ++c)
            out[static_cast<std::size_t>(c)] = p[0] * m[static_cast<std::size_t>(c)]
                + p[1] * m[static_cast<std::size_t>(4 + c)] + p[2] * m[static_cast<std::size_t>(8 + c)]
                + p[3] * m[static_cast<std::size_t>(12 + c)];
        return out;
    }

    // The world corners of a slice of the camera's view.
    static std::vector<Vector3> slice(Camera& camera, float sn, float sf)
    {
        // Axis 0 points forward, axis 1 up and axis 2 sideways. At distance s the view is s times
        // the tangent wide to each side, so each of the two distances yields four corners and the
        // result has eight points.
        const auto axes = camera.getAxes();
        std::vector<Vector3> out;
        for (float s : { sn, sf }) {
            for (auto [h, v] : { std::pair { -1, 1 }, std::pair { -1, -1 }, std::pair { 1, -1 }, std::pair { 1, 1 } })
                out.push_back(camera.getPosition() + axes[0] * s + axes[2] * (h * s * camera.getTangentH())
                    + axes[1] * (v * s * camera.getTangentV()));
        }
        return out;
    }
};

TEST_F(LightShadowsTest, CascadesSplitTheShadowRangeOfTheCamera)
{
    Camera camera(nullptr);
    aim(camera, 0.8f);
    auto owned = caster(camera, { 0.3f, 0.2f, -1.0f }, true);
    Light& light = *owned;
    // The shadow range runs from 20 to 6000, a length of 5980, and is cut at 5, 20 and 50 percent:
    // 20 + 299 = 319, 20 + 1196 = 1216 and 20 + 2990 = 3010. Each cascade begins exactly where the
    // one before it ends.
    const float expected[] = { 20, 319, 1216, 3010, 6000 };
    for (std::int32_t i = 0; i < Light::cascadeCount; ++i) {
        EXPECT_FLOAT_EQ(light.getCascadeRange(i).first, expected[i]) << i;
        EXPECT_FLOAT_EQ(light.getCascadeRange(i).second, expected[i + 1]) << i;
    }
    // Without cascading, the first cascade covers the whole range.
    light.updateShadowCascades(camera, false, 1024);
    EXPECT_FLOAT_EQ(light.getCascadeRange(0).first, 20.0f);
    EXPECT_FLOAT_EQ(light.getCascadeRange(0).second, 6000.0f);
}

TEST_F(LightShadowsTest, TheLightBasisGivesLightSpaceAxes)
{
    struct Case {
        Vector3 direction;
    };
    // The two axis-aligned directions matter most: a basis built with a cross product against a
    // fixed axis collapses when the light runs parallel to that axis.
    for (const Case& c : { Case { { 0.3f, 0.2f, -1.0f } }, Case { { 0, 0, -1 } }, Case { { 1, 0, 0 } } }) {
        Light light;
        light.dirX = c.direction.x, light.dirY = c.direction.y, light.dirZ = c.direction.z;
        light.updateLightBasis();
        const auto& b = light.lightBasis();
        // Each axis takes three of four consecutive values, so they start at 0, 4 and 8.
        const Vector3 x { b[0], b[1], b[2] }, y { b[4], b[5], b[6] }, d { b[8], b[9], b[10] };
        EXPECT_NEAR(dot(d, d), 1.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(dot(x, d)), 0.0f, 1e-5f);
        EXPECT_NEAR(std::fabs(dot(y, d)), 0.0f, 1e-5f);
    }
    Light zero;
    // A zero direction cannot be normalised. It has to stay zero, and a NaN from a division by its
    // length would fail the comparison.
    zero.dirX = zero.dirY = zero.dirZ = 0.0f;
    zero.updateLightBasis();
    EXPECT_EQ(zero.dirY, 0.0f);
}

// After the division by w, x and y of every corner must lie in -1 to 1 and the depth in 0 to 1. A
// corner outside would be a visible part of the scene missing from the map. The extra 0.001 allows
// for float rounding.
TEST_F(LightShadowsTest, TheParallelogramFitMapsEverySliceCornerIntoTheSquare)
{
    for (float pitch : { 0.6f, 0.9f, 1.2f }) {
        Camera camera(nullptr);
        aim(camera, pitch);
        auto owned = caster(camera, { 0.4f, -0.3f, -1.0f }, true);
        Light& light = *owned;
        for (std::int32_t i = 0; i < Light::cascadeCount; ++i) {
            const ShadowCascade* c = light.cascade(i);
            ASSERT_NE(c, nullptr);
            EXPECT_FALSE(c->trapezoid);
            const auto [sn, sf] = light.getCascadeRange(i);
            for (const Vector3& p : slice(camera, sn, sf)) {
                const auto q = times({ p.x, p.y, p.z, 1 }, c->viewProjection);
                EXPECT_LE(std::fabs(q[0] / q[3]), 1.001f) << "pitch " << pitch << " cascade " << i;
                EXPECT_LE(std::fabs(q[1] / q[3]), 1.001f) << "pitch " << pitch << " cascade " << i;
                EXPECT_GE(q[2] / q[3], -0.001f);
                EXPECT_LE(q[2] / q[3], 1.001f);
            }
        }
    }
}

TEST_F(LightShadowsTest, TheTrapezoidFitIsUsedWhenAskedAndTheViewAllowsIt)
{
    // The reader is consulted while the light is being fitted, so it is set before caster() runs.
    Light::trapezoidOptionReader() = [] { return true; };
    Camera camera(nullptr);
    aim(camera, 0.7f);
    auto owned = caster(camera, { 0.9f, 0.1f, -0.5f }, false);
    Light& light = *owned;
    const ShadowCascade* c = light.cascade(0);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->trapezoid);
    // The light was fitted without cascading, so cascade 0 has to hold the full view from 20 to
    // 6000.
    for (const Vector3& p : slice(camera, 20, 6000)) {
        const auto q = times({ p.x, p.y, p.z, 1 }, c->viewProjection);
        EXPECT_LE(std::fabs(q[0] / q[3]), 1.01f);
        EXPECT_LE(std::fabs(q[1] / q[3]), 1.01f);
    }
}

TEST_F(LightShadowsTest, ALightAlongTheViewAxisNeverUsesTheTrapezoidFit)
{
    Light::trapezoidOptionReader() = [] { return true; };
    Camera camera(nullptr);
    aim(camera, 0.7f);
    // The light shines exactly along the camera's forward axis. Even with the option on, every
    // cascade must then fall back to the other fit.
    auto owned = caster(camera, camera.getAxes()[0], true);
    Light& light = *owned;
    for (std::int32_t i = 0; i < Light::cascadeCount; ++i)
        EXPECT_FALSE(light.cascade(i)->trapezoid) << i;
}

TEST_F(LightShadowsTest, PointsAreFoundInTheCascadeThatHoldsThem)
{
    Camera camera(nullptr);
    aim(camera, 0.9f);
    auto owned = caster(camera, { 0.2f, 0.1f, -1.0f }, true);
    Light& light = *owned;
    const Vector3 forward = camera.getAxes()[0];
    // At distance 150 the point lies in cascade 0, which spans 20 to 319. The far point at 5000
    // lies in cascade 3, which spans 3010 to 6000.
    const Vector3 near = camera.getPosition() + forward * 150.0f;
    const Vector3 far = camera.getPosition() + forward * 5000.0f;
    EXPECT_TRUE(light.isInCascade(0, near.x, near.y, near.z, 0.0f));
    EXPECT_FALSE(light.isInCascade(0, far.x, far.y, far.z, 0.0f));
    EXPECT_TRUE(light.isInCascade(3, far.x, far.y, far.z, 0.0f));
    // A negative margin asks for a sphere wholly inside.
    EXPECT_FALSE(light.isInCascade(0, near.x, near.y, near.z, -1e5f));
    // An index past the last cascade is answered with false and does not read beyond the data.
    EXPECT_FALSE(light.isInCascade(7, near.x, near.y, near.z, 0.0f));
}

TEST_F(LightShadowsTest, CascadeTriplesAreRelativeToThePreviousCascade)
{
    Camera camera(nullptr);
    aim(camera, 0.9f);
    auto owned = caster(camera, { 0.2f, 0.1f, -1.0f }, true);
    Light& light = *owned;
    // Cascade 0 keeps its own values: the view-projection's x and y scale.
    EXPECT_FLOAT_EQ(light.cascade(0)->scale[0], light.cascade(0)->viewProjection[0]);
    // From cascade 1 on, the stored scale is the cascade's own x scale divided by that of the one
    // before it. A shader can so step from one cascade's coordinates to the next, but the values
    // depend on the order.
    for (std::int32_t k = 1; k < Light::cascadeCount; ++k) {
        const float own = light.cascade(k)->viewProjection[0];
        const float previous = light.cascade(k - 1)->viewProjection[0];
        EXPECT_FLOAT_EQ(light.cascade(k)->scale[0], own / previous) << k;
    }
}

TEST_F(LightShadowsTest, ShadowDataExistsExactlyWhileTheLightCastsShadows)
{
    Light light;
    EXPECT_EQ(light.cascade(0), nullptr);
    light.setCastsShadows(true);
    // Switching casting on twice must register the light only once, which the size of the caster
    // list shows below.
    light.setCastsShadows(true);
    EXPECT_NE(light.cascade(0), nullptr);
    EXPECT_EQ(Light::shadowCasters().size(), 1u);
    light.setCastsShadows(false);
    EXPECT_EQ(light.cascade(0), nullptr);
    EXPECT_TRUE(Light::shadowCasters().empty());
}

// The shadow map keeps, at each place, the depth of the surface nearest the light: a point
// moved towards the light (against the direction it shines along) must come out shallower.
TEST_F(LightShadowsTest, ShadowDepthGrowsAwayFromTheLight)
{
    struct Case {
        Vector3 direction;
        bool cascaded;
        bool trapezoid;
    };
    const Case cases[] = {
        { { 0.3f, 0.2f, -1.0f }, false, false },
        { { 0.3f, 0.2f, -1.0f }, true, false },
        { { 1.0f, 0.6f, -1.0f }, false, true },
        { { -0.5f, 0.1f, -0.6f }, true, true },
    };
    for (const Case& c : cases) {
        // The lambda refers to the current case by reference and is replaced on each round.
        Light::trapezoidOptionReader() = [&c] { return c.trapezoid; };
        Camera camera(nullptr);
        aim(camera, 0.9f);
        const auto light = caster(camera, c.direction, c.cascaded);
        const Vector3 d { light->dirX, light->dirY, light->dirZ };
        // A point in the middle of the first slice and the same point 50 units nearer the light.
        const Vector3 far = camera.getPosition() + camera.getAxes()[0] * 300.0f;
        const Vector3 near = far - d * 50.0f;
        const auto& m = light->cascade(0)->viewProjection;
        const auto a = times({ far.x, far.y, far.z, 1 }, m);
        const auto b = times({ near.x, near.y, near.z, 1 }, m);
        EXPECT_LT(b[2] / b[3], a[2] / a[3]) << c.direction.x << " " << c.cascaded << " " << c.trapezoid;
    }
    // The reader is process-wide and its lambda refers to a local of this test, so it is removed
    // before that local goes away.
    Light::trapezoidOptionReader() = nullptr;
}

} // namespace
