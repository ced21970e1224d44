/*
 * Checks how a DisplayObject's look settings turn into stored values and render item state:
 * texture coordinates, colours, lights, wireframe, fog, shadows, materials, the extra pass and
 * masks. Most tests call a setter and then read either the object's field or the state of an item
 * added beforehand, since the setters push their result into existing items. Several setters take
 * a flag that carries the change down to the children, and small probe subclasses count the update
 * calls to show that a repeated value does no work. Objects and textures on the stack are detached
 * by hand where something else still points to them.
 */
#include "LightTestFixture.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Light.h"
#include "engine/graphics/PipelineState.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderState.h"
#include "engine/graphics/TextureRegistry.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class DisplayObjectAppearanceTest : public LightDisplayTest { };

TEST_F(DisplayObjectAppearanceTest, FrameTextureCoordinatesFollowTheGrid)
{
    struct Case {
        std::int32_t columns;
        std::int32_t frame;
        std::array<float, 2> uv;
    };
    // Cells of 0.25 x 0.5 starting at u 0.1, v 0.5.
    const Case cases[] = {
        { 4, 0, { 0.1f, 0.5f } }, { 4, 3, { 0.85f, 0.5f } }, { 4, 5, { 0.35f, 0.0f } },
        { 0, 3, { 0.85f, 0.5f } }, // one row
        { -1, 2, { 0.1f, 1.5f } }, // one column running upwards
    };
    for (const Case& c : cases) {
        DisplayObject object;
        object.texCoordU = 0.1f;
        object.texCoordV = 0.5f;
        object.texCoordSize = { 0.25f, 0.5f };
        object.setFrameGrid(8, 2, c.columns);
        const auto uv = object.getFrameTexCoords(c.frame);
        EXPECT_FLOAT_EQ(uv[0], c.uv[0]) << c.columns << " " << c.frame;
        EXPECT_FLOAT_EQ(uv[1], c.uv[1]) << c.columns << " " << c.frame;
    }
}

TEST_F(DisplayObjectAppearanceTest, ColoursPackAndScaleWithinTheBytes)
{
    DisplayObject object;
    object.setAlpha(0.5f);
    // The top byte is dropped from the colour, and a negative alpha means the stored one stays at
    // 0.5.
    object.setColor(0x7F123456, -1.0f);
    EXPECT_EQ(object.getColor(), 0x123456);
    EXPECT_EQ(object.alpha, 0.5f);
    object.setColor(0x808080, 0.25f);
    EXPECT_EQ(object.alpha, 0.25f);
    struct Case {
        float factor;
        std::int32_t color;
    };
    // Each channel is scaled and clamped to 0 to 255: 128 * 3 is 384 and becomes 255, and a
    // negative factor gives 0.
    for (const Case& c :
        { Case { 0.5f, 0x404040 }, Case { 3.0f, 0xFFFFFF }, Case { -1.0f, 0 }, Case { 1.0f, 0x808080 } }) {
        // scaleColor overwrites the stored colour, so each case has to start again from the same
        // grey.
        object.setColor(0x808080, -1.0f);
        object.scaleColor(c.factor);
        EXPECT_EQ(object.getColor(), c.color) << c.factor;
    }
    auto* child = new DisplayObject();
    object.addChild(child);
    object.setColorRecursive(0x00FF00);
    EXPECT_EQ(child->getColor(), 0x00FF00);
}

TEST_F(DisplayObjectAppearanceTest, ImageSizesFollowTheTextureScale)
{
    struct Case {
        std::array<float, 2> requested;
        float scale;
        std::array<float, 2> size;
        std::array<float, 2> texCoords;
    };
    // A requested size of 0 means the natural one, the pixels divided by the scale. A request of
    // 16 by 8 at scale 2 covers 32 by 16 pixels, half of the 64 by 32 texture each way, hence the
    // coordinates of 0.5.
    const Case cases[] = {
        { { 0, 0 }, 2.0f, { 32, 16 }, { 1, 1 } }, // a 2x texture shows at half its pixels
        { { 0, 0 }, 1.0f, { 64, 32 }, { 1, 1 } }, { { 16, 8 }, 2.0f, { 16, 8 }, { 0.5f, 0.5f } },
        { { 0, 0 }, 0.0f, { 64, 32 }, { 1, 1 } }, // no scale: kept as 1
    };
    for (const Case& c : cases) {
        TextureData texture("probe.png");
        texture.loaded = true;
        texture.textureWidth = 64;
        texture.textureHeight = 32;
        texture.scale = c.scale;
        DisplayObject object;
        object.texture = &texture;
        object.requestedImageSize = c.requested;
        object.onImageLoaded(&texture);
        EXPECT_EQ(object.imageSize, c.size) << c.scale;
        EXPECT_EQ(object.texCoordSize, c.texCoords) << c.scale;
        // The texture belongs to the test, so the object lets go of it before its destructor runs.
        object.texture = nullptr;
    }
}

TEST_F(DisplayObjectAppearanceTest, ImageRegionsSetTheTextureCoordinatesFromTheTop)
{
    TextureData texture("sheet.png");
    texture.loaded = true;
    texture.textureWidth = 128;
    texture.textureHeight = 64;
    DisplayObject object;
    object.texture = &texture;
    object.setImageRegion(32, 16, 32, 16);
    EXPECT_EQ(object.width, 32.0f);
    EXPECT_FLOAT_EQ(object.texCoordU, 0.25f);
    EXPECT_FLOAT_EQ(object.texCoordSize[1], 0.25f);
    // The region is given from the top but v counts from the bottom, so both the offset 16/64 and
    // the height 16/64 come off 1, leaving 0.5.
    EXPECT_FLOAT_EQ(object.texCoordV, 1.0f - 0.25f - 0.25f);
    EXPECT_EQ(object.getImageOffset(), (std::array<float, 2> { 32, 16 }));
    TextureData empty("none.png");
    object.texture = &empty;
    // This texture was never marked as loaded and has no size to divide by, so the call is ignored
    // and the earlier offset stays.
    object.setImageRegion(1, 2, 3, 4);
    EXPECT_EQ(object.getImageOffset(), (std::array<float, 2> { 32, 16 }));
    object.texture = nullptr;
}

TEST_F(DisplayObjectAppearanceTest, FileNamesNeverConsultTheAtlas)
{
    registerTextureRegion("icon.png", "atlas.png", 10, 10, 0, 0, 1);
    registerTextureRegion("icon", "atlas.png", 10, 10, 0, 0, 1);
    // Both the full name and the bare stem are registered, so a lookup by either would find a
    // region. A name with an extension must leave the region null all the same.
    for (const char* name : { "icon.png", "ICON.PVR", "icon.rgba" }) {
        DisplayObject object;
        object.setImage(name, 0, 0);
        EXPECT_EQ(object.atlasRegion, nullptr) << name;
    }
}

TEST_F(DisplayObjectAppearanceTest, LightsAreChosenByCategoryAndPriorityWithinTheLimits)
{
    Layer3D layer;
    std::vector<Light*> lights;
    for (int i = 0; i < 12; ++i) {
        auto* light = new Light(LightKind::point);
        light->setPosition(static_cast<float>(i) * 10.0f, 0, 0);
        // The furthest light stands at 110, far inside the fade distance of 1000, so distance
        // alone rules none of them out.
        light->setFadeDistances(0, 1000);
        layer.addLight(light);
        lights.push_back(light);
    }
    // Eleven lights are left in the object's category, which is still enough to fill the slots.
    lights[3]->categories = 2; // another category
    DisplayObject object;
    layer.addChild(&object);
    object.ownsChildren = true;
    RenderState state;
    state.setFeature(Feature::LIGHTING, true);
    object.applyLights({ 0, 0, 0 }, 1, DisplayObject::testLightReach, state);
    std::int32_t used = 0;
    // An id of 0 marks a free slot.
    for (std::uint16_t id : state.lights) {
        used += id != 0 ? 1 : 0;
        EXPECT_NE(id, lights[3]->getId());
    }
    EXPECT_EQ(used, RenderState::maxLights);
    // Nothing beyond the slots, and the excluded category never appears.
    object.lightExclusionMask = 1;
    // The state still holds the lights of the first call, so this also shows that old ids are
    // cleared when no light qualifies.
    object.applyLights({ 0, 0, 0 }, 1, DisplayObject::testLightReach, state);
    EXPECT_EQ(state.lights, (std::array<std::uint16_t, RenderState::maxLights> {}));
    // The object lives on the stack and is destroyed before the layer, so it has to leave the
    // layer first.
    layer.removeChild(&object);
}

// The deferred path lights a pixel by its drawable's one light category, as the choice above
// does: the mask's single bit, after the exclusions; several bits (or none) light by every light.
TEST_F(DisplayObjectAppearanceTest, TheLightCategoryIsTheMasksOneBitAfterTheExclusions)
{
    struct Case {
        const char* name;
        std::uint32_t mask;
        std::uint32_t exclusion;
        std::uint8_t category;
    };
    // The category is the number of the remaining bit counted from 1, with 0 for no single bit:
    // bit 15 gives 16. For 0b0110 with 0b0010 excluded, 0b0100 is left, which is bit 2 and gives
    // 3.
    const Case cases[] = {
        { "the default mask", 1u, 0u, 1 },
        { "a light level's bit", 1u << 15, 0u, 16 },
        { "the top bit", 1u << 31, 0u, 32 },
        { "two bits", 0b0110u, 0u, 0 },
        { "two bits, one excluded", 0b0110u, 0b0010u, 3 },
        { "every bit excluded", 1u << 4, 1u << 4, 0 },
    };
    Layer3D layer;
    DisplayObject object;
    layer.addChild(&object);
    object.ownsChildren = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        object.lightMask = c.mask;
        object.lightExclusionMask = c.exclusion;
        RenderState state;
        state.setFeature(Feature::LIGHTING, true);
        // No case expects 99, so a result of 0 has to be written by the call and cannot be a
        // leftover.
        state.lightCategory = 99;
        object.applyLights({ 0, 0, 0 }, 1, DisplayObject::testLightReach, state);
        EXPECT_EQ(state.lightCategory, c.category);
    }
    layer.removeChild(&object);
}

TEST_F(DisplayObjectAppearanceTest, LightsWithoutWeightGoFirstAndWeightedOnesByDistance)
{
    Light a(LightKind::point), b(LightKind::point), c(LightKind::directional), d(LightKind::point);
    a.sortValue = 1.0f, a.distance = 50.0f;
    b.sortValue = 1.0f, b.distance = 20.0f;
    c.sortValue = -1.0f, c.distance = 0.0f;
    d.sortValue = 2.0f, d.distance = 80.0f;
    std::vector<Light*> list;
    // The lights go in out of order. c has a negative sort value and moves to the front although
    // it comes third, and b passes a because 20 is nearer than 50 at the same sort value. d has
    // the largest value and distance and stays last.
    for (Light* light : { &a, &b, &c, &d })
        DisplayObject::insertLightByPriority(list, light);
    EXPECT_EQ(list, (std::vector<Light*> { &c, &b, &a, &d }));
}

TEST_F(DisplayObjectAppearanceTest, WireframeOnATreeKeepsEachLineWidth)
{
    DisplayObject root;
    root.addRenderItem();
    root.wireframeLineWidth = 3.0f;
    auto* child = new DisplayObject();
    child->addRenderItem();
    child->wireframeLineWidth = 0.5f;
    root.addChild(child);
    // A width of 0 leaves each object's own width alone; a positive one, as in the later call,
    // replaces it.
    root.setWireframe(true, true, 0.0f);
    EXPECT_TRUE(root.wireframe);
    EXPECT_TRUE(child->wireframe);
    EXPECT_TRUE(root.mainRenderItem()->state.drawsLines());
    // The item state holds twice the object's width as a whole number: 3.0 becomes 6 and 0.5
    // becomes 1.
    EXPECT_EQ(root.mainRenderItem()->state.lineWidth(), 6);
    EXPECT_EQ(child->mainRenderItem()->state.lineWidth(), 1);
    root.setWireframe(false, false, 2.0f);
    EXPECT_FALSE(root.mainRenderItem()->state.drawsLines());
    // The second call was not recursive, so the child keeps its wireframe.
    EXPECT_TRUE(child->wireframe);
    EXPECT_EQ(root.wireframeLineWidth, 2.0f);
}

TEST_F(DisplayObjectAppearanceTest, RenderSettingsReachEveryItemOnlyOnAChange)
{
    DisplayObject object;
    RenderItem* item = object.addRenderItem();
    object.setDepthBias(true);
    EXPECT_NE(item->state.classFlags & DisplayObject::depthBiasClassFlag, 0u);
    EXPECT_NE(item->state.pipelineFlags & PipelineState::NEARLY_FAR_DEPTH, 0u);
    object.setDepthBias(false);
    EXPECT_EQ(item->state.pipelineFlags & PipelineState::NEARLY_FAR_DEPTH, 0u);
    object.setIgnoreLighting(true);
    EXPECT_FALSE(item->state.feature(Feature::LIGHTING));
    // The argument is not the new value of the flag: passing false still sets it here, and only
    // clearRenderVariantFlag takes it away.
    object.setRenderVariantFlag(false);
    EXPECT_NE(object.flags & ObjectFlag::renderVariant, 0u);
    object.clearRenderVariantFlag(false);
    EXPECT_EQ(object.flags & ObjectFlag::renderVariant, 0u);
    auto* child = new DisplayObject();
    object.addChild(child);
    object.setRenderQueue(4, true);
    EXPECT_EQ(child->renderQueueKey, 4);
    object.setColorOverlay(2, true);
    EXPECT_TRUE(child->colorOverlay);
    EXPECT_EQ(item->state.colorOverlayMode, 2);
}

// Counts the shadow updates it is asked for.
class ShadowProbe : public DisplayObject {
public:
    void updateShadows() override { ++updates; }
    int updates = 0;
};

TEST_F(DisplayObjectAppearanceTest, ShadowAndFogFlagsChangeOnlyWhenTheyDiffer)
{
    ShadowProbe root;
    auto* child = new ShadowProbe();
    root.addChild(child);
    root.setCastsShadows(true, true);
    // The same value a second time finds nothing to change, so neither object updates its shadows
    // again.
    root.setCastsShadows(true, true);
    EXPECT_EQ(root.updates, 1);
    EXPECT_EQ(child->updates, 1);
    // The second argument is false, so the change stops at the root and the child's count stays at
    // 1.
    root.setReceivesShadows(true, false);
    EXPECT_EQ(root.updates, 2);
    EXPECT_EQ(child->updates, 1);
    RenderItem* item = child->addRenderItem();
    item->state.setFogEnabled(true);
    // The child's item already has fog switched on, so the recursive call has to clear the feature
    // there as well as set the child's own flag.
    root.setIgnoreFog(true, true);
    EXPECT_TRUE(child->ignoreFog);
    EXPECT_FALSE(child->isFogOn());
    EXPECT_FALSE(item->state.feature(Feature::FOG));
}

TEST_F(DisplayObjectAppearanceTest, ACustomFogDistanceIsKeptUntilReset)
{
    Layer3D layer;
    DisplayObject* object = make("fogged");
    layer.addChild(object);
    object->setFogDistance(500);
    // The custom distance of 500 wins over the 900 passed in. After the reset the same call stores
    // 900.
    object->updateFogDistance(900);
    EXPECT_EQ(object->fogDistance, 500.0f);
    object->resetFogDistance();
    EXPECT_FALSE(object->customFogDistance);
    object->updateFogDistance(900);
    EXPECT_EQ(object->fogDistance, 900.0f);
}

TEST_F(DisplayObjectAppearanceTest, MaterialSettersNeedMaterialSupport)
{
    DisplayObject plain;
    plain.addRenderItem();
    plain.setSpecularity(0.5f);
    plain.setShininess(0.3f);
    EXPECT_EQ(plain.specularAmount, 0.0f);
    EXPECT_EQ(plain.getShininess(), 0.0f);
    DisplayObject sprite;
    // The kind is what makes the difference: the plain object has a render item too, yet its
    // setters do nothing.
    sprite.kindCode = DisplayKind::sprite;
    sprite.addRenderItem();
    sprite.setShininess(0.3f);
    EXPECT_FLOAT_EQ(sprite.getShininess(), 0.3f);
    sprite.setSpecularity(0.004f);
    EXPECT_EQ(sprite.specularAmount, 0.0f); // within 0.01 of the stored amount
    sprite.setSpecularity(0.5f);
    EXPECT_EQ(sprite.specularAmount, 0.5f);
    // Normal maps need a tangent stream.
    sprite.setNormalMap("normals.png");
    EXPECT_EQ(sprite.mapSlot(DisplayObject::normalSlot).name, "");
}

TEST_F(DisplayObjectAppearanceTest, MapTexturesSwitchTheirFeatureWithTheirLoadState)
{
    // The sprite finds this same texture by its name, which lets the test send load and unload
    // notices through the pointer.
    TextureData* map = TextureData::getOrCreate("specular_probe.png");
    ASSERT_NE(map, nullptr);
    {
        DisplayObject sprite;
        sprite.kindCode = DisplayKind::sprite;
        RenderItem* item = sprite.addRenderItem();
        sprite.setSpecularMap("specular_probe.png");
        ASSERT_EQ(sprite.mapSlot(DisplayObject::specularSlot).texture, map);
        EXPECT_TRUE(item->state.feature(Feature::SPECULAR_MAP));
        // The sprite listens to its texture, so the feature goes off while the map is unloaded and
        // comes back on loading without the map being set again.
        map->notifyUnloaded();
        EXPECT_FALSE(item->state.feature(Feature::SPECULAR_MAP));
        map->notifyLoaded();
        EXPECT_TRUE(item->state.feature(Feature::SPECULAR_MAP));
        sprite.clearSpecularMap();
        EXPECT_FALSE(item->state.feature(Feature::SPECULAR_MAP));
        EXPECT_EQ(sprite.mapSlot(DisplayObject::specularSlot).name, "");
        // Sets the map again so that the sprite dies with its listener in place. If the listener
        // stayed behind, the notice after this block would call into a destroyed object.
        sprite.setSpecularMap("specular_probe.png");
    }
    // The dead object's listeners went with it.
    map->notifyLoaded();
}

// Counts the calls that build or drop the extra pass's items.
class ExtraPassCounter : public DisplayObject {
public:
    void updateExtraPass() override { ++updates; }
    int updates = 0;
};

TEST_F(DisplayObjectAppearanceTest, TheExtraPassReachesTheSubtreeWithTheCallersOwnershipAndValue)
{
    ExtraPassCounter parent;
    auto* child = new ExtraPassCounter();
    parent.addChild(child);
    // The recursive call hands the caller down as the owner, so the child reports the parent, not
    // itself, as its occluding object.
    parent.enableExtraPass(0xFF0000FF, true);
    for (const ExtraPassCounter* object : { &parent, child }) {
        EXPECT_TRUE(object->hasExtraPass());
        EXPECT_EQ(object->getExtraPassValue(), static_cast<std::int32_t>(0xFF0000FF));
        EXPECT_EQ(object->occlusionColor(), static_cast<std::int32_t>(0xFF0000FF));
        // Both are filled as one silhouette: the obscured bucket groups by the owner.
        EXPECT_EQ(object->occludingObject(), &parent);
        EXPECT_EQ(object->updates, 1);
    }
    parent.enableExtraPass(0xFF0000FF, true);
    EXPECT_EQ(child->updates, 1) << "the same value again builds nothing";
    // This counts as a change and updates the child again, because the value is new and the child
    // becomes its own owner.
    child->enableExtraPass(0x00FF00FF, false);
    EXPECT_EQ(child->updates, 2);
    EXPECT_EQ(child->occludingObject(), child) << "a call on the child makes it its own owner";
    parent.disableExtraPass(false);
    EXPECT_FALSE(parent.hasExtraPass());
    EXPECT_TRUE(child->hasExtraPass()) << "not recursive";
    EXPECT_EQ(parent.updates, 2);
    // The parent has already lost the pass and is not updated again, but the call must still go on
    // to the child, which has one.
    parent.disableExtraPass(true);
    EXPECT_FALSE(child->hasExtraPass());
    EXPECT_EQ(child->updates, 3);
    EXPECT_EQ(parent.updates, 2) << "an object without the pass is left alone";
}

TEST_F(DisplayObjectAppearanceTest, WithoutTheExtraPassAnObjectIsItsOwnOccluderWithoutAFill)
{
    DisplayObject object;
    EXPECT_FALSE(object.hasExtraPass());
    EXPECT_EQ(object.occludingObject(), &object);
    // -1 stands for no fill.
    EXPECT_EQ(object.occlusionColor(), -1);
}

TEST_F(DisplayObjectAppearanceTest, AMaskedObjectTakesNoExtraPassAndAnObjectWithOneTakesNoMask)
{
    displayHooks().stencilSupported = true;
    DisplayObject mask;
    ExtraPassCounter masked;
    masked.setMask(&mask, 1, 0);
    ASSERT_EQ(masked.getMaskedBy(), &mask);
    // A mask and the extra pass exclude each other, and the one set first wins. The refused call
    // must not build items either, so the count stays at 0.
    masked.enableExtraPass(0x0000FFFF, false);
    EXPECT_FALSE(masked.hasExtraPass());
    EXPECT_EQ(masked.updates, 0);
    masked.clearMask();
    masked.enableExtraPass(0x0000FFFF, false);
    EXPECT_TRUE(masked.hasExtraPass());
    // Now the pass is in place, so it is the mask that is refused.
    masked.setMask(&mask, 1, 0);
    EXPECT_EQ(masked.getMaskedBy(), nullptr);
}

} // namespace
