// The scene hooks of the shadow and lighting passes: the copy of a light they read, the main
// light and its split distances, and a layer's lights in list order.
#include "engine/display/SceneLights.h"

#include "LightTestFixture.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Light.h"
#include "engine/graphics/MainLight.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The hooks are global, so they are reset on both sides of each test: one test's install() must
// not leak into the next.
class SceneLightsTest : public LightDisplayTest {
public:
    void SetUp() override
    {
        LightDisplayTest::SetUp();
        resetSceneLightHooksForTests();
    }
    void TearDown() override
    {
        // Runs before the base teardown, the reverse of SetUp, so the hooks are gone before the
        // base fixture is taken down.
        resetSceneLightHooksForTests();
        LightDisplayTest::TearDown();
    }

    // Looks down at 0.8 radians from 900 units up. The direction has unit length because cos² +
    // sin² is 1, and update() comes last so that it sees both the position and the direction.
    static void aim(Camera& camera)
    {
        camera.setPosition(0, -800, 900);
        camera.setDirection(0, std::cos(0.8f), -std::sin(0.8f));
        camera.update();
    }
};

// The fourth component tells the two readings apart: 0 marks a direction, 1 marks a position.
// Point and spot lights hand over where they stand, the two directional kinds where they shine.
TEST_F(SceneLightsTest, TheShadowVectorOfTheCopyFollowsTheLightKind)
{
    struct Case {
        std::int32_t kind;
        std::array<float, 4> expected;
    };
    const std::vector<Case> cases {
        { LightKind::directional, { 0.5f, -0.25f, -1.0f, 0.0f } },
        { LightKind::point, { 10.0f, 20.0f, 30.0f, 1.0f } },
        { LightKind::spot, { 10.0f, 20.0f, 30.0f, 1.0f } },
        { LightKind::boundedDirectional, { 0.5f, -0.25f, -1.0f, 0.0f } },
    };
    for (const Case& c : cases) {
        Light light(c.kind);
        // Position and direction are both set, to different values, for each kind, so a copy that
        // picked the wrong one cannot match.
        light.setPosition(10, 20, 30);
        light.dirX = 0.5f, light.dirY = -0.25f, light.dirZ = -1.0f;
        const MainLightView view = SceneLights::viewOf(light);
        EXPECT_EQ(view.kind, c.kind);
        EXPECT_EQ(view.id, light.getId());
        EXPECT_EQ(view.shadowVector(), c.expected) << c.kind;
    }
}

TEST_F(SceneLightsTest, TheCopyCarriesEachFittedCascadeWithItsTriples)
{
    Camera camera(nullptr);
    aim(camera);
    Light light;
    light.dirX = 0.3f, light.dirY = 0.2f, light.dirZ = -1.0f;
    light.setCastsShadows(true);
    // The cascades are fitted before viewOf, because the view is a copy of what the light holds at
    // that moment.
    light.updateShadowCascades(camera, true, 1024);
    const MainLightView view = SceneLights::viewOf(light);
    for (std::int32_t n = 0; n < Light::cascadeCount; ++n) {
        const ShadowCascade* cascade = light.cascade(n);
        ASSERT_NE(cascade, nullptr);
        const ShadowCascadeRecord& record = view.cascades[static_cast<std::size_t>(n)];
        EXPECT_EQ(record.matrix, cascade->viewProjection) << n;
        EXPECT_EQ(record.projection0, cascade->scale) << n;
        EXPECT_EQ(record.projection1, cascade->offset) << n;
        // Guards the comparisons above, which would also hold if neither side had been fitted and
        // both matrices were still the identity.
        EXPECT_NE(record.matrix, ShadowCascade::identity) << n;
    }
}

TEST_F(SceneLightsTest, ALightWithoutShadowsHandsIdentityCascades)
{
    Light light(LightKind::point);
    const MainLightView view = SceneLights::viewOf(light);
    for (const ShadowCascadeRecord& record : view.cascades)
        EXPECT_EQ(record.matrix, ShadowCascade::identity);
}

TEST_F(SceneLightsTest, TheInstalledHooksFindTheMainLightAndItsSplits)
{
    SceneLights::install();
    MainLightView view;
    // Starts at a value no split distance takes, so that a failing call that still wrote to the
    // array would show.
    std::array<float, 4> splits { -1, -1, -1, -1 };
    EXPECT_FALSE(findMainLight(view)) << "no light yet";
    EXPECT_FALSE(SceneLights::mainLightSplits(splits));
    EXPECT_EQ(splits, (std::array<float, 4> { -1, -1, -1, -1 })) << "left untouched";

    Camera camera(nullptr);
    aim(camera);
    Layer3D world;
    auto* light = new Light(LightKind::directional);
    light->dirX = 0.3f, light->dirY = 0.2f, light->dirZ = -1.0f;
    light->setCastsShadows(true);
    world.addLight(light);
    light->updateShadowCascades(camera, true, 1024);
    ASSERT_TRUE(findMainLight(view));
    EXPECT_EQ(view.id, light->getId());
    ASSERT_TRUE(SceneLights::mainLightSplits(splits));
    EXPECT_EQ(splits, light->getCascadeFarDistances());
    // Split distances grow with the cascade index, so the last lies beyond the first.
    EXPECT_GT(splits[3], splits[0]);

    // The light stays in the layer's list. Being found therefore depends on its active state and
    // not only on membership.
    light->deactivate();
    EXPECT_FALSE(findMainLight(view)) << "a light that is off is no main light";
}

TEST_F(SceneLightsTest, ALayersLightsComeInListOrderAndNoLayerHasNone)
{
    Layer3D world;
    auto* point = new Light(LightKind::point);
    // The directional light stands between the others, so a list that moved the main light to the
    // front would fail on views[0].
    auto* sun = new Light(LightKind::directional);
    auto* spot = new Light(LightKind::spot);
    world.addLight(point);
    world.addLight(sun);
    world.addLight(spot);
    const std::vector<MainLightView> views = SceneLights::lightsOf(&world);
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0].id, point->getId());
    EXPECT_EQ(views[1].id, sun->getId());
    EXPECT_EQ(views[2].id, spot->getId());
    EXPECT_TRUE(SceneLights::lightsOf(nullptr).empty());
}

TEST_F(SceneLightsTest, WithoutAGraphicsObjectThereIsNoCurrentLayerToDraw)
{
    SceneLights::install();
    Layer3D world;
    // The layer holds a light but is not the current one, so the empty list below comes from
    // currentLayer3D() being null and not from an empty scene.
    world.addLight(new Light(LightKind::point));
    EXPECT_EQ(SceneLights::currentLayer3D(), nullptr);
    EXPECT_EQ(currentLayerCamera(), nullptr);
    ASSERT_TRUE(sceneLightHooks().layerLights);
    EXPECT_TRUE(sceneLightHooks().layerLights().empty());
    EXPECT_FALSE(sceneLightHooks().layerOverridesFog());
}

} // namespace
