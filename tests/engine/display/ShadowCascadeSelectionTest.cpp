// Choosing the shadow cascade of a receiver's bounding sphere.
#include "engine/display/ShadowCascadeSelection.h"

#include "LightTestFixture.h"
#include "engine/display/Camera.h"
#include "engine/display/Light.h"

#include <cmath>
#include <memory>

namespace {

// The camera that the light is fitted to is also the one passed to the selection. light_ starts
// out null, so a test without addCaster runs with no light at all.
class ShadowCascadeSelectionTest : public LightDisplayTest {
protected:
    void SetUp() override
    {
        LightDisplayTest::SetUp();
        camera_ = std::make_unique<Camera>(nullptr);
        camera_->setPosition(0, -800, 900);
        camera_->setDirection(0, std::cos(0.9f), -std::sin(0.9f));
        camera_->update();
    }
    void TearDown() override
    {
        // Released in reverse order of creation, light before camera, and both before the base
        // fixture goes.
        light_.reset();
        camera_.reset();
        LightDisplayTest::TearDown();
    }
    // The selection takes no light argument, so these tests depend on it finding the light made
    // here by itself.
    void addCaster(std::int32_t kind)
    {
        light_ = std::make_unique<Light>(kind);
        light_->dirX = 0.2f, light_->dirY = 0.1f, light_->dirZ = -1.0f;
        light_->setCastsShadows(true);
        light_->updateShadowCascades(*camera_, true, 1024);
    }
    Vector3 ahead(float distance) const { return camera_->getPosition() + camera_->getAxes()[0] * distance; }

    std::unique_ptr<Camera> camera_;
    std::unique_ptr<Light> light_;
};

TEST_F(ShadowCascadeSelectionTest, WithoutADirectionalCasterNoCascadeIsChosen)
{
    EXPECT_EQ(selectShadowCascade(*camera_, ahead(150.0f), 5.0f), 0);
    addCaster(LightKind::point);
    EXPECT_EQ(selectShadowCascade(*camera_, ahead(150.0f), 5.0f), 0);
}

// The result counts from one: 0 means no cascade and 1 means cascade index 0, which is why
// isInCascade below is asked about chosen - 1.
TEST_F(ShadowCascadeSelectionTest, ASphereTakesTheCascadeOfItsDepth)
{
    addCaster(LightKind::directional);
    struct Case {
        float distance;
        float radius;
        std::int32_t cascade;
    };
    const Case cases[] = {
        { 150.0f, 5.0f, 1 },
        { 100000.0f, 5.0f, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(selectShadowCascade(*camera_, ahead(c.distance), c.radius), c.cascade) << c.distance;
    // A far sphere leaves the first cascade's box and takes a later cascade that holds it.
    const Vector3 far = ahead(5000.0f);
    // Makes sure the sphere really is outside the first cascade; otherwise 1 would be a valid
    // answer and the bound of 2 below would be wrong.
    ASSERT_FALSE(light_->isInCascade(0, far.x, far.y, far.z, 5.0f));
    const std::int32_t chosen = selectShadowCascade(*camera_, far, 5.0f);
    EXPECT_GE(chosen, 2);
    EXPECT_TRUE(light_->isInCascade(chosen - 1, far.x, far.y, far.z, 5.0f));
}

} // namespace
