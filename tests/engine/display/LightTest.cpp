/*
 * Covers the light object itself: ids, scene descriptions, brightness, flicker, the records given
 * to shaders, reach, main light choice, following and removal. Lights register themselves in
 * process-wide tables when constructed, so ids and list contents depend on which lights are alive.
 * updateFrame() decides whether a light takes part in a frame and advances its flicker, and tests
 * that read the geometry record call it first. Lights made with new are handed to a layer or a
 * target and are expected to delete themselves; the others belong to the test.
 */
#include "engine/display/Light.h"

#include "LightTestFixture.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/FrameRate.h"
#include "engine/core/RandomGenerator.h"
#include "engine/display/Layer2D.h"
#include "engine/display/Layer3D.h"
#include "engine/resources/Data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class LightTest : public LightDisplayTest {
public:
    void SetUp() override
    {
        LightDisplayTest::SetUp();
        // Reset for each test, so that timings based on the frame rate do not depend on the tests
        // that ran before.
        resetFrameRateForTests();
    }

    // Builds a scene description in memory, with one text child for each key.
    static Data node(std::initializer_list<std::pair<const char*, const char*>> keys)
    {
        Data d;
        for (const auto& [key, value] : keys)
            d.child(key).setText(value);
        return d;
    }
};

TEST_F(LightTest, NewLightsTakeTheFirstFreeIdAndTheDefaults)
{
    Light a;
    auto b = std::make_unique<Light>(LightKind::point);
    Light c(LightKind::spot);
    EXPECT_EQ(a.getId(), 1);
    EXPECT_EQ(b->getId(), 2);
    EXPECT_EQ(c.getId(), 3);
    // Frees id 2 while 1 and 3 stay taken, so the next light must fill the gap instead of getting
    // 4.
    b.reset();
    Light d;
    EXPECT_EQ(d.getId(), 2);
    EXPECT_EQ(Light::lightById(2), &d);
    EXPECT_EQ(Light::allLights().size(), 3u);
    // Only the end of the text is compared, which leaves the part before it free to change.
    EXPECT_EQ(a.toString().substr(a.toString().size() - 2), ":0");
    EXPECT_EQ(a.categories, 1u);
    EXPECT_EQ(a.getFadeStart(), 100.0f);
    EXPECT_EQ(a.getFadeEnd(), 200.0f);
    EXPECT_NE(a.shaderKey[0] & LightKeyBit::deferredLight, 0u);
    EXPECT_EQ(a.shaderKey[0] >> 60, 7u);
}

TEST_F(LightTest, SceneDescriptionsSetTheLightByTheirKeys)
{
    struct Case {
        std::initializer_list<std::pair<const char*, const char*>> keys;
        std::int32_t kind;
        float fadeEnd;
        std::uint32_t categories;
    };
    // A fade end that is not beyond the start is moved to start + 1, so 300 and 200 give 301. A
    // start without an end changes nothing here, and a negative start makes the pair ignored,
    // leaving 200. Categories are bit numbers added to the default bit 0: "3,40" sets bit 3 and
    // drops 40, giving 0b1001, and -2 and "x" add no bit.
    const Case cases[] = {
        { { { "lightType", "x" } }, LightKind::directional, 200, 1 },
        { { { "lightType", "df" } }, LightKind::boundedDirectional, 200, 1 },
        { { { "lightType", "p" } }, LightKind::point, 200, 1 },
        { { { "lightType", "s" } }, LightKind::spot, 200, 1 },
        { { { "fadeStart", "300" }, { "fadeEnd", "200" } }, LightKind::directional, 301, 1 },
        { { { "fadeStart", "300" } }, LightKind::directional, 200, 1 },
        { { { "fadeStart", "-1" }, { "fadeEnd", "50" } }, LightKind::directional, 200, 1 },
        { { { "categories", "3,40" } }, LightKind::directional, 200, 0b1001 },
        { { { "categories", "0,31,-2,x" } }, LightKind::directional, 200, 0x80000001u },
    };
    for (const Case& c : cases) {
        Light light;
        Data d = node(c.keys);
        light.applyData(&d);
        EXPECT_EQ(light.getKind(), c.kind) << c.keys.begin()->first;
        EXPECT_EQ(light.getFadeEnd(), c.fadeEnd) << c.keys.begin()->first;
        EXPECT_EQ(light.categories, c.categories) << c.keys.begin()->first;
    }
    Light light;
    Data d = node({ { "colorR", "10" }, { "colorG", "300" }, { "priority", "4" }, { "brightness", "0.5" } });
    light.applyData(&d);
    // Colour channels are bytes, so 300 wraps to 300 - 256 = 44. Blue has no key and keeps its
    // default of 255.
    EXPECT_EQ(light.color, (std::array<std::uint8_t, 3> { 10, 44, 255 }));
    EXPECT_EQ(light.priority, 4);
    EXPECT_EQ(light.brightness, 0.5f);
}

// A light takes part from a brightness of 0.01 upwards, that value included. Being switched on is
// a separate condition, so a full brightness light that is off stays out.
TEST_F(LightTest, DimLightsStayOutOfTheFrame)
{
    struct Case {
        float brightness;
        bool on;
        bool active;
    };
    for (const Case& c : { Case { 0.005f, true, false }, Case { 0.01f, true, true }, Case { 1.0f, false, false } }) {
        Light light;
        light.brightness = c.brightness;
        light.on = c.on;
        EXPECT_EQ(light.updateFrame(), c.active) << c.brightness;
    }
}

TEST_F(LightTest, ColourRecordsShareTheDiffuseStrengthBetweenAmbientAndDiffuse)
{
    Light light(LightKind::point);
    light.setColor(255, 51, 0);
    light.brightness = 0.5f;
    light.ambientStrength = 0.25f;
    light.diffuseStrength = 2.0f;
    light.specularStrength = 0.5f;
    light.updateColorValues();
    // Diffuse strength times brightness is 2 * 0.5 = 1. Ambient takes its 0.25 of that and diffuse
    // keeps the remaining 0.75, so the sum stays the same. Specular is 0.5 * 0.5 = 0.25, and green
    // is 51 / 255 = 0.2.
    const std::array<float, 9> expected { 1.0f, 0.2f, 0.0f, 0.25f, 0.75f, 0.25f, 0, 0, 0 };
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(light.colorRecord()[i], expected[i]) << i;
}

TEST_F(LightTest, GeometryRecordsFollowTheKind)
{
    // One over the fade length, 200 - 100. The pair -c and 100 * c + 1 describes a straight line
    // over the distance: it gives 1 at 100 and 0 at 200.
    const float c = 1.0f / 100.0f;
    const auto [cosOuter, k] = Light(LightKind::spot).getSpotCone();
    struct Case {
        std::int32_t kind;
        std::array<float, 16> record;
    };
    // Position (1, 2, 3), direction (0, 0, -1), fades 100 to 200, no rotation.
    const Case cases[] = {
        { LightKind::directional, { 0, 0, -1, 0, 1, 0, 0, 0, 0, 0, 0, -100, 0, 0, 0, 0 } },
        { LightKind::point, { 1, 2, 3, 1, -c, 100 * c + 1, 100, 0, 0, 0, 0, -100, 0, 0, 0, 0 } },
        { LightKind::spot, { 1, 2, 3, 1, -c, 100 * c + 1, 100, 0, 0, 0, k, cosOuter * k, 0, 0, 0, 0 } },
        { LightKind::boundedDirectional, { 0, 0, -1, 0, 1, 0, 100 * c + 1, 0, 1, 2, 3, -100, 0, 0, -c, 0 } },
    };
    for (const Case& cs : cases) {
        Light light(cs.kind);
        light.on = true;
        light.setPosition(1, 2, 3);
        // Deliberately not of unit length: the expected records hold -1, so the direction must
        // have been normalised on the way.
        light.dirX = 0, light.dirY = 0, light.dirZ = -4;
        ASSERT_TRUE(light.updateFrame());
        light.updateGeometryRecord();
        for (std::size_t i = 0; i < 16; ++i)
            EXPECT_NEAR(light.geometryRecord()[i], cs.record[i], 1e-5f) << "kind " << cs.kind << " value " << i;
    }
}

TEST_F(LightTest, DefaultSpotConesUseHalfTheAngles)
{
    Light light(LightKind::spot);
    const auto [cosOuter, k] = light.getSpotCone();
    const double d = 3.14159265358979323846 / 180.0;
    // The expected half angles of 10 and 10.5 degrees mean full cone angles of 20 and 21.
    EXPECT_NEAR(cosOuter, std::cos(10.5 * d), 1e-6);
    // The two cosines differ by only about 0.00155, so k is near 644 and a tiny float error in
    // either cosine is greatly magnified. That is why the tolerance is as wide as 0.5.
    EXPECT_NEAR(k, 1.0 / (std::cos(10.0 * d) - std::cos(10.5 * d)), 0.5);
}

TEST_F(LightTest, FadeDistancesThatMeetKeepAGap)
{
    Light light(LightKind::point);
    light.on = true;
    // Both distances become 0, and dividing by their difference would put an infinity into the
    // record. A slope of -10 shows that a gap of 0.1 is kept.
    light.scaleFadeDistances(0.0f);
    ASSERT_TRUE(light.updateFrame());
    light.updateGeometryRecord();
    for (float v : light.geometryRecord())
        EXPECT_TRUE(std::isfinite(v));
    EXPECT_FLOAT_EQ(light.geometryRecord()[4], -10.0f);
}

TEST_F(LightTest, FlickerAtSpeedTwoHoldsShortOnPhasesWithAFewDimFrames)
{
    for (std::uint32_t seed : { 1u, 7u, 12345u, 99u }) {
        // Flicker draws from a shared generator. Seeding it before the light is set up makes each
        // run repeatable, and several seeds keep the limits below from passing by luck.
        cosmeticRandomGenerator() = RandomGenerator(seed);
        Light light(LightKind::point);
        light.on = true;
        Data d = node({ { "flicker_fade", "0.5" }, { "flicker_speed", "2" }, { "flicker_num", "1" } });
        light.applyData(&d);
        // The flicker fade of 0.5 halves the normal distances of 100 and 200.
        EXPECT_EQ(light.flickerFadeStart, 50.0f);
        EXPECT_EQ(light.flickerFadeEnd, 100.0f);
        bool sawOnPhase = false;
        for (int frame = 0; frame < 400 && !sawOnPhase; ++frame) {
            light.updateFrame();
            // Steps on until an on phase shows itself through a listed or a current dim frame. The
            // limit of 400 frames keeps the loop from running forever if none ever comes.
            if (light.dimFrames().empty() && !light.isDimmed())
                continue;
            sawOnPhase = true;
            const std::int32_t length = light.flickerPhaseLength();
            EXPECT_GE(length, 15) << seed;
            EXPECT_LE(length, 30) << seed;
            // A dim frame leaves the list when it is reached, so the one being shown now has to be
            // added back to get the full number.
            const std::size_t listed = light.dimFrames().size() + (light.isDimmed() ? 1 : 0);
            EXPECT_GE(listed, 1u) << seed;
            EXPECT_LE(listed, 6u) << seed;
            // The rest of the on phase dims exactly the listed frames, one frame each.
            std::size_t dimmed = light.isDimmed() ? 1 : 0;
            // Running for the full phase length is enough to use up every frame still listed,
            // whatever part of the phase has already passed.
            for (std::int32_t step = 0; step < length; ++step) {
                light.updateFrame();
                dimmed += light.isDimmed() ? 1 : 0;
            }
            EXPECT_EQ(dimmed, listed) << seed;
        }
        EXPECT_TRUE(sawOnPhase) << seed;
    }
}

TEST_F(LightTest, FlickerWithAnEmptyOnPhaseDrawsNoDimFrames)
{
    // An on phase without frames has nothing to choose a dim frame from, so the list must stay
    // empty on every step.
    Light light(LightKind::point);
    light.on = true;
    light.setFlicker(0, 0, 3, 3, 0, 0);
    for (int frame = 0; frame < 10; ++frame) {
        light.updateFrame();
        EXPECT_TRUE(light.dimFrames().empty());
        EXPECT_FALSE(light.isDimmed());
    }
}

TEST_F(LightTest, ReachDependsOnTheKind)
{
    struct Case {
        std::int32_t kind;
        Vector3 point;
        float radius;
        bool reaches;
    };
    // A point light reaches as far as its fade end plus the given radius: 250 is within 200 + 60
    // but not within 200 + 40. The bounded directional light, with a width of 10, is limited both
    // along its direction and sideways, so z = 250 and x = 30 each fall outside. An unknown kind
    // such as 7 reaches nothing.
    const Case cases[] = {
        { LightKind::point, { 250, 0, 0 }, 60, true },
        { LightKind::point, { 250, 0, 0 }, 40, false },
        { LightKind::spot, { 0, 150, 0 }, 0, true },
        { LightKind::directional, { 1e6f, 0, 0 }, 0, true },
        { LightKind::boundedDirectional, { 5, 0, 50 }, 1, true },
        { LightKind::boundedDirectional, { 5, 0, 250 }, 1, false },
        { LightKind::boundedDirectional, { 30, 0, 50 }, 1, false },
        { 7, { 0, 0, 0 }, 100, false },
    };
    for (const Case& c : cases) {
        Light light(c.kind);
        light.on = true;
        light.width = 10;
        light.updateFrame();
        EXPECT_EQ(light.reachesPoint(c.point, c.radius, 1.0f), c.reaches) << c.kind << " " << c.point.x;
    }
    Light point(LightKind::point);
    // Two edge cases of the sort value. It is 0 for a point at the light itself, and also 0 for a
    // point 5 units away if the last argument is 0, so neither may end in NaN.
    point.setPosition(0, 0, 0);
    EXPECT_TRUE(point.reachesPoint({ 0, 0, 0 }, 1, 1.0f));
    EXPECT_EQ(point.sortValue, 0.0f);
    EXPECT_TRUE(point.reachesPoint({ 5, 0, 0 }, 1, 0.0f));
    EXPECT_EQ(point.sortValue, 0.0f);
}

TEST_F(LightTest, MainLightPrefersWorldLayersThenDirectionalLights)
{
    Layer3D world;
    Layer2D screen;
    struct Case {
        const char* name;
        std::vector<std::pair<Layer*, std::int32_t>> lights;
        int expected; // index of the light, -1 none
    };
    // The layer counts before the kind: a point light in the world beats a directional one on the
    // screen layer. Within the same layer type directional lights win, and among equals the
    // earlier one does. A light without a layer is never chosen.
    const Case cases[] = {
        { "none", {}, -1 },
        { "screen then world", { { &screen, LightKind::directional }, { &world, LightKind::point } }, 1 },
        { "point then directional", { { &world, LightKind::point }, { &world, LightKind::directional } }, 1 },
        { "directional first", { { &world, LightKind::directional }, { &world, LightKind::directional } }, 0 },
        { "world point before screen directional",
            { { &world, LightKind::point }, { &screen, LightKind::directional } }, 0 },
        { "unattached", { { nullptr, LightKind::directional } }, -1 },
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<Light>> lights;
        for (const auto& [layer, kind] : c.lights) {
            lights.push_back(std::make_unique<Light>(kind));
            lights.back()->setLayer(layer);
            lights.back()->on = true;
            lights.back()->setCastsShadows(true);
        }
        Light* found = Light::findMainLight();
        EXPECT_EQ(found, c.expected < 0 ? nullptr : lights[static_cast<std::size_t>(c.expected)].get()) << c.name;
        // setLayer() was used without adding the lights to a layer's list, so the link is cut by
        // hand before the vector deletes them.
        for (auto& light : lights)
            light->setLayer(nullptr);
    }
}

TEST_F(LightTest, ShadowCastersStayInIdOrderOnce)
{
    Light a, b, c;
    // Registered in the order c, a, a, b, so a list kept by arrival or without a check for
    // duplicates would fail the comparison.
    c.setCastsShadows(true);
    a.setCastsShadows(true);
    a.setCastsShadows(true);
    b.setCastsShadows(true);
    EXPECT_EQ(Light::shadowCasters(), (std::vector<Light*> { &a, &b, &c }));
    b.setCastsShadows(false);
    EXPECT_EQ(Light::shadowCasters(), (std::vector<Light*> { &a, &c }));
    EXPECT_EQ(a.updateShadowProjection(), (std::array<float, 4> { 0, 1, 0, 0 }));
}

TEST_F(LightTest, ShaderKeyBitsFollowTheKind)
{
    struct Case {
        std::int32_t kind;
        bool positional;
        bool cone;
    };
    for (const Case& c : { Case { LightKind::directional, false, false }, Case { LightKind::point, true, false },
             Case { LightKind::spot, true, true } }) {
        // Starts as a spot, which has both bits set, so changing the kind has to clear bits and
        // not just add them.
        Light light(LightKind::spot);
        light.setKind(c.kind);
        EXPECT_EQ((light.shaderKey[0] & LightKeyBit::positional) != 0, c.positional) << c.kind;
        EXPECT_EQ((light.shaderKey[0] & LightKeyBit::spotCone) != 0, c.cone) << c.kind;
    }
}

TEST_F(LightTest, DestroyingAnAttachedLightLeavesItsLayerAtOnce)
{
    Layer3D world;
    auto* light = new Light(LightKind::point);
    world.addLight(light);
    EXPECT_EQ(light->getLayer(), &world);
    EXPECT_TRUE(light->on);
    // The light leaves the layer and the global table within this call, with no pending deletions
    // to run. The pointer must not be used after it.
    light->destroy(true);
    EXPECT_TRUE(world.getLights().empty());
    EXPECT_TRUE(Light::allLights().empty());
}

// Once all free ids are in use, further lights share one id, and the lookup returns the latest of
// them. Destroying an earlier holder must not clear the slot, or the light still using it could no
// longer be found.
TEST_F(LightTest, TheSharedIdSlotIsClearedOnlyByItsHolder)
{
    std::vector<std::unique_ptr<Light>> lights;
    for (std::int32_t i = 0; i < Light::lastFreeId; ++i)
        lights.push_back(std::make_unique<Light>());
    auto first = std::make_unique<Light>();
    auto second = std::make_unique<Light>();
    EXPECT_EQ(first->getId(), Light::sharedId);
    EXPECT_EQ(Light::lightById(Light::sharedId), second.get());
    first.reset();
    EXPECT_EQ(Light::lightById(Light::sharedId), second.get());
    second.reset();
    EXPECT_EQ(Light::lightById(Light::sharedId), nullptr);
}

TEST_F(LightTest, FollowingLightsTakeTheTargetPositionAndLeaveWithIt)
{
    auto* target = make("target");
    target->x = 10;
    auto* light = new Light(LightKind::point);
    // The position is taken over at once, with the offset added: y becomes 0 + 5.
    light->follow(target, true, true, 0, 5, 0);
    EXPECT_EQ(light->x, 10.0f);
    EXPECT_EQ(light->y, 5.0f);
    EXPECT_TRUE(light->on);
    // A fully transparent target switches its light off, but only on the next update of the
    // followers.
    target->alpha = 0.0f;
    Light::updateFollowingLights(nullptr);
    EXPECT_FALSE(light->on);
    target->destroy(false);
    // The update notices that the target is gone and drops the light from the list. The deletion
    // itself is deferred, which is why the pending ones are run before the table is checked.
    Light::updateFollowingLights(nullptr);
    EXPECT_TRUE(Light::followingLights().empty());
    Object::runPendingDeletions();
    EXPECT_TRUE(Light::allLights().empty());
}

TEST_F(LightTest, FadesTweenTheBrightnessAndAFadeOutCanRemoveTheLight)
{
    AnimatorObject::resetForTests();
    DelayObject::resetForTests();
    Layer3D world;
    auto* light = new Light(LightKind::point);
    world.addLight(light);
    light->brightness = 0.8f;
    light->fadeIn(0.1f, 0.0f);
    // fadeIn() remembers 0.8 as its goal and starts from 0, so the light is dark before the first
    // animator step.
    EXPECT_EQ(light->brightness, 0.0f);
    for (int step = 0; step < 10; ++step)
        defaultAnimator().update(AnimatorObject::ALL_GROUPS);
    EXPECT_FLOAT_EQ(light->brightness, 0.8f);
    // With true as its first argument the light is deleted at the end of the fade, so the pointer
    // is not touched after the steps below.
    light->fadeOut(true, 0.1f, 0.0f);
    for (int step = 0; step < 10; ++step)
        defaultAnimator().update(AnimatorObject::ALL_GROUPS);
    // An attached light is deleted at once when it goes.
    EXPECT_TRUE(world.getLights().empty());
    EXPECT_TRUE(Light::allLights().empty());

    auto* timed = new Light(LightKind::point);
    world.addLight(timed);
    timed->destroyAfter(0.05f);
    for (int step = 0; step < 5; ++step)
        DelayObject::tickAll();
    EXPECT_TRUE(world.getLights().empty());
    // Clears the shared animator and delay state again, so that nothing scheduled here runs in a
    // later test.
    AnimatorObject::resetForTests();
    DelayObject::resetForTests();
}

// A target with one named node.
class NodeTarget : public DisplayObject {
public:
    bool getNodeWorldPosition(const std::string& nodeName, Vector3& out) override
    {
        // An unknown name returns false and leaves the output untouched, which is what makes the
        // caller fall back to the target itself.
        if (nodeName != "muzzle")
            return false;
        out = { 1, 2, 3 };
        return true;
    }
};

TEST_F(LightTest, LightsFollowANamedNodeOfATargetInATree)
{
    DisplayObject root;
    auto* target = new NodeTarget();
    root.addChild(target);
    target->setPosition(40, 0, 0);
    // Declared after the root, so the light is destroyed before the target it follows.
    Light light(LightKind::point);
    light.followNode(target, "muzzle", false, false, 0, 0, 10);
    EXPECT_EQ(light.x, 1.0f);
    // The node's z of 3 plus the offset of 10.
    EXPECT_EQ(light.z, 13.0f);
    // The target has no such node, so the light uses the target's own position, x = 40.
    light.followNode(target, "barrel", false, false, 0, 0, 0);
    EXPECT_EQ(light.x, 40.0f);
}

} // namespace
