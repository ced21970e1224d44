/*
 * Places a sprite in a Layer3D and reads the feature flag, light ids and layer tag that its render
 * item then holds. The lighting flag follows from joining the layer and from the sprite's ignore
 * setting, while the lights are read after updateRenderItem. Sprites live on the stack, so each
 * test takes its sprite out of the layer before the scope ends.
 */
#include "LightTestFixture.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Light.h"
#include "engine/display/Sprite.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderState.h"

#include <algorithm>

namespace {

using SpriteLightingTest = LightDisplayTest;

// A chosen light may be recorded as the pixel light or in the lights list, so both places count.
bool holdsLight(const RenderState& state, std::int32_t id)
{
    return state.pixelLightId == id || std::find(state.lights.begin(), state.lights.end(), id) != state.lights.end();
}

TEST_F(SpriteLightingTest, ASpriteInAWorldLayerIsLitByTheLightsThatReachItsCentre)
{
    Layer3D layer;
    auto* nearLight = new Light(LightKind::point);
    // The 10 x 10 sprite has its centre at (5, 5, 0), so this light is 10 away, inside its fade
    // end of 50. The other one is nearly 5000 away.
    nearLight->setPosition(5, 5, 10);
    nearLight->setFadeDistances(0, 50);
    auto* farLight = new Light(LightKind::point);
    farLight->setPosition(5000, 0, 0);
    farLight->setFadeDistances(0, 50);
    layer.addLight(nearLight);
    layer.addLight(farLight);
    Sprite sprite;
    sprite.setWidth(10);
    sprite.setHeight(10);
    layer.addChild(&sprite);
    sprite.ownsChildren = true;
    RenderItem* item = sprite.mainRenderItem();
    ASSERT_TRUE(item->state.feature(Feature::LIGHTING)) << "a world layer turns lighting on";
    EXPECT_TRUE(sprite.updateRenderItem(item));
    EXPECT_TRUE(holdsLight(item->state, nearLight->getId()));
    EXPECT_FALSE(holdsLight(item->state, farLight->getId())) << "out of reach";
    layer.removeChild(&sprite);
}

TEST_F(SpriteLightingTest, AnUnlitSpriteChoosesNoLightsAndIgnoringLightingWins)
{
    Layer3D layer;
    auto* light = new Light(LightKind::point);
    light->setFadeDistances(0, 1000);
    layer.addLight(light);
    Sprite sprite;
    sprite.setWidth(10);
    sprite.setHeight(10);
    sprite.setIgnoreLighting(true);
    layer.addChild(&sprite);
    RenderItem* item = sprite.mainRenderItem();
    EXPECT_FALSE(item->state.feature(Feature::LIGHTING));
    sprite.updateRenderItem(item);
    EXPECT_FALSE(holdsLight(item->state, light->getId()));
    // Lighting must come back at once, without adding the sprite to the layer again.
    sprite.setIgnoreLighting(false);
    EXPECT_TRUE(item->state.feature(Feature::LIGHTING));
    layer.removeChild(&sprite);
}

TEST_F(SpriteLightingTest, ItemsTakeTheLayersShaderTypeWhenTheyJoinIt)
{
    Layer3D layer;
    Sprite sprite;
    EXPECT_EQ(sprite.mainRenderItem()->state.layerTag(), 0u);
    layer.addChild(&sprite);
    EXPECT_EQ(sprite.mainRenderItem()->state.layerTag(), layer.layerIndex());
    RenderItem* later = sprite.addRenderItem();
    EXPECT_EQ(later->state.layerTag(), layer.layerIndex()) << "an item added afterwards too";
    layer.removeChild(&sprite);
}

} // namespace
