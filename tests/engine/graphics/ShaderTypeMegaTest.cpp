/*
 * Checks how shader state controllers turn the features, textures and lights of a RenderState into
 * shader key bits. Setters change the base key, updateLights fills the lit key from registered
 * lights, and drawKey derives the key for one draw. The fixture rebuilds the light table, lighting
 * key mask and controllers around every test, because these live outside it. Most tests use the
 * mega controller and contrast it with the flat and deferred lighting ones.
 */
#include "engine/graphics/ShaderTypeMega.h"

#include "GraphicsTestFakes.h"
#include "engine/graphics/LightTable.h"
#include "engine/graphics/RenderState.h"
#include "engine/graphics/ShaderStateController.h"
#include "engine/graphics/ShaderTypeDeferredLighting.h"
#include "engine/graphics/ShaderTypeFlat.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using KeyBit::bit;

// Owns the textures and the controller setup that the tests share. States made by stateWith point
// at a controller, so they are usable only until TearDown destroys the controllers.
class Controllers : public testing::Test {
protected:
    void SetUp() override
    {
        resetLightTableForTests();
        // The mask is cleared and set anew before the controllers are created, so no test depends
        // on what an earlier one left behind.
        resetLightingKeyMaskForTests();
        setLightingKeyMaskOnce();
        createShaderStateControllers();
    }
    void TearDown() override
    {
        destroyShaderStateControllers();
        resetLightTableForTests();
    }

    // A state driven by the controller of a table index (no queue, no shader).
    static RenderState stateWith(int controllerIndex)
    {
        RenderState state;
        state.init();
        state.controller = shaderStateController(controllerIndex);
        // The controller is assigned directly, so the key is rebuilt here to pick up bits that
        // come from the controller itself, such as the deferred G-buffer bit.
        state.rebuildKey();
        return state;
    }

    // A complete (usable) texture of a kind (2D or cube).
    FakeTexture* texture(std::int8_t kind = TEXTURE_KIND_2D, bool discreteAlpha = false)
    {
        // Textures are held by pointer so that the raw addresses given to the tests stay valid
        // when the vector grows.
        textures_.push_back(std::make_unique<FakeTexture>());
        FakeTexture* t = textures_.back().get();
        t->configure(TEXTURE_FLAG_SAMPLED, kind, TEXTURE_FORMAT_RGBA8, 1, 1, 1, 0);
        const std::uint8_t texel[4] = {};
        // A cube needs data for its six faces and a 2D texture for one. Without level data the
        // texture would count as not ready.
        for (int face = 0; face < (kind == TEXTURE_KIND_CUBE ? 6 : 1); ++face)
            t->setLevelData(texel, 0, face, 0, 4);
        t->discreteAlpha = discreteAlpha;
        return t;
    }

    std::vector<std::unique_ptr<FakeTexture>> textures_;
};

TEST_F(Controllers, TheTableHoldsMegaEverywhereButDeferredLightingAndFlat)
{
    // Expected type by table index: deferred lighting at 1, flat at 5, and mega in the other six
    // places.
    const int types[shaderControllerCount] = { 0, 1, 0, 0, 0, 5, 0, 0 };
    for (int i = 0; i < shaderControllerCount; ++i) {
        ASSERT_NE(shaderStateController(i), nullptr);
        EXPECT_EQ(shaderStateController(i)->type(), types[i]) << i;
    }
    EXPECT_EQ(shaderStateController(0), shaderStateController(7)) << "one object per controller";
    // An index just outside either end of the table gives null.
    EXPECT_EQ(shaderStateController(8), nullptr);
    EXPECT_EQ(shaderStateController(-1), nullptr);
}

// One row of the setter table: the change to apply, the controller that sees it, and the key bits
// to check afterwards.
struct SetterCase {
    const char* name;
    std::function<void(RenderState&)> set;
    int controller;
    // Bits expected set and expected clear, per word.
    std::uint64_t setW0;
    std::uint64_t setW1;
    std::uint64_t clearW0;
};

class ControllerSetters : public Controllers, public testing::WithParamInterface<SetterCase> { };

TEST_P(ControllerSetters, TurnFeaturesIntoKeyBits)
{
    const SetterCase& c = GetParam();
    RenderState state = stateWith(c.controller);
    c.set(state);
    // Masking first means that only the named bits must be set and others are ignored. A mask of 0
    // passes without checking anything, which lets a row leave out a word.
    EXPECT_EQ(state.baseKey.w0 & c.setW0, c.setW0) << c.name;
    EXPECT_EQ(state.baseKey.w1 & c.setW1, c.setW1) << c.name;
    EXPECT_EQ(state.baseKey.w0 & c.clearW0, 0u) << c.name;
}

// Indices into the controller table, as stateWith takes them. For these three the index equals the
// type number.
constexpr int mega = 0;
constexpr int deferred = 1;
constexpr int flat = 5;

// Rows come partly in pairs that differ in one input. The same lighting call sets bit 5 under mega
// but leaves it clear under flat, and overlay mode 3 sets bit 55 where mode 2 does not.
INSTANTIATE_TEST_SUITE_P(Setters, ControllerSetters,
    testing::Values(SetterCase { "fog", [](RenderState& s) { s.setFogEnabled(true); }, mega, bit(4), 0, 0 },
        SetterCase { "fog flat", [](RenderState& s) { s.setFogEnabled(true); }, flat, bit(4), 0, 0 },
        SetterCase { "lighting", [](RenderState& s) { s.setLightingEnabled(true); }, mega, bit(5), 0, 0 },
        SetterCase { "lighting flat", [](RenderState& s) { s.setLightingEnabled(true); }, flat, 0, 0, bit(5) },
        SetterCase { "vertex colour", [](RenderState& s) { s.setVertexColorEnabled(true); }, mega, bit(8), 0, 0 },
        SetterCase { "colour sets varying colour, not the global one", [](RenderState& s) { s.setColor(0x102030FF); },
            mega, bit(8), 0, bit(7) },
        SetterCase { "specularity at intensity 1",
            [](RenderState& s) {
                // Lighting has to be on for specularity to reach the key; a later row without it
                // expects bit 33 to stay clear.
                s.setLightingEnabled(true);
                s.setSpecularityEnabled(true);
            },
            mega, bit(33), 0, bit(23) },
        SetterCase { "specularity at intensity 2",
            [](RenderState& s) {
                // Differs from the row before only in the intensity: 2 adds bit 23, while without
                // this call the bit stays clear.
                s.setLightingEnabled(true);
                s.setSpecularIntensity(2.0f);
                s.setSpecularityEnabled(true);
            },
            mega, bit(33) | bit(23), 0, 0 },
        SetterCase { "specularity without lighting", [](RenderState& s) { s.setSpecularityEnabled(true); }, mega, 0, 0,
            bit(33) },
        SetterCase { "overlay mode 2", [](RenderState& s) { s.setColorOverlay(true, 2); }, mega, 0, 0, bit(55) },
        SetterCase { "overlay mode 3", [](RenderState& s) { s.setColorOverlay(true, 3); }, mega, bit(55), 0, 0 },
        SetterCase { "bones", [](RenderState& s) { s.setBonesEnabled(true); }, mega, 0, bit(13), 0 },
        SetterCase { "bones flat", [](RenderState& s) { s.setBonesEnabled(true); }, flat, 0, bit(13), 0 },
        SetterCase { "custom state 3", [](RenderState& s) { s.setCustomState3(true); }, mega, bit(14), 0, 0 },
        SetterCase { "shadow map caster", [](RenderState& s) { s.setShadowVolumeCaster(true); }, mega, 0, bit(17), 0 },
        SetterCase { "deferred G-buffer", [](RenderState&) {}, deferred, 0, bit(16), 0 }));

TEST_F(Controllers, ATextureSetsTextureEnabledOnlyWhenUsable)
{
    RenderState state = stateWith(mega);
    state.setTextureEnabled(true);
    // The feature switch alone is not enough; the bit also needs a usable texture in the diffuse
    // slot.
    EXPECT_FALSE(state.baseKey.bit0(KeyBit::TEXTURE_ENABLED));
    // Configured like the helper's textures but given no level data, which is what makes it not
    // ready.
    FakeTexture notReady;
    notReady.configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, TEXTURE_FORMAT_RGBA8, 1, 1, 1, 0);
    state.setTexture(TextureSlot::DIFFUSE, &notReady);
    EXPECT_FALSE(state.baseKey.bit0(KeyBit::TEXTURE_ENABLED)) << "present but not ready counts as absent";
    state.setTexture(TextureSlot::DIFFUSE, texture(TEXTURE_KIND_2D, true));
    EXPECT_TRUE(state.baseKey.bit0(KeyBit::TEXTURE_ENABLED));
    EXPECT_TRUE(state.baseKey.bit0(KeyBit::DISCRETE_ALPHA_ENABLED));
    // The texture's discrete alpha shows up twice, as a key bit and as a class flag on the state.
    EXPECT_NE(state.classFlags & ClassFlag::DISCRETE_ALPHA, 0u);

    RenderState flatState = stateWith(flat);
    flatState.setTextureEnabled(true);
    flatState.setTexture(TextureSlot::DIFFUSE, texture());
    EXPECT_FALSE(flatState.baseKey.bit0(KeyBit::TEXTURE_ENABLED)) << "flat never textures";
}

TEST_F(Controllers, ACubeDiffuseTextureClearsTheDiffuseMixes)
{
    RenderState state = stateWith(mega);
    state.setTextureEnabled(true);
    state.setDiffuseMix(2, true);
    state.setTexture(TextureSlot::DIFFUSE, texture());
    // The mix count is a two-bit field inside the word, so it is shifted down and masked with 3
    // before the comparison.
    EXPECT_EQ((state.baseKey.w0 >> KeyBit::NUM_DIFFUSE_MIXES) & 3u, 2u);
    state.setTexture(TextureSlot::DIFFUSE, texture(TEXTURE_KIND_CUBE));
    // The caller has not switched the mixes off; putting a cube texture in the diffuse slot is
    // enough to take the count from 2 to 0.
    EXPECT_EQ((state.baseKey.w0 >> KeyBit::NUM_DIFFUSE_MIXES) & 3u, 0u);
    EXPECT_TRUE(state.baseKey.bit0(KeyBit::TEXTURE_CUBE_MAP_ENABLED));
}

TEST_F(Controllers, AReflectionCubeTextureSetsUsesCubeTextureAndAFlatOneClearsIt)
{
    RenderState state = stateWith(mega);
    state.setReflectionMapEnabled(true);
    state.setTexture(TextureSlot::REFLECTION_MAP, texture(TEXTURE_KIND_CUBE));
    EXPECT_TRUE(state.baseKey.bit0(KeyBit::REFLECTION_MAP_ENABLED));
    EXPECT_TRUE(state.baseKey.bit0(KeyBit::REFLECTION_USES_CUBE_TEXTURE));
    // The flat texture of the test name is a 2D one. Replacing the cube must clear the bit again
    // and not leave it from the earlier texture.
    state.setTexture(TextureSlot::REFLECTION_MAP, texture());
    EXPECT_FALSE(state.baseKey.bit0(KeyBit::REFLECTION_USES_CUBE_TEXTURE));
}

TEST_F(Controllers, SwitchingGlossMultiplyOnTakesEffectWithTheGlossMap)
{
    RenderState state = stateWith(mega);
    state.setReflectionMapEnabled(true);
    state.setTexture(TextureSlot::REFLECTION_MAP, texture());
    state.setGlossMapEnabled(true);
    state.setTexture(TextureSlot::GLOSS_MAP, texture());
    ASSERT_TRUE(state.baseKey.bit0(KeyBit::GLOSS_MAP_ENABLED));
    // The gloss map is already in place, so the switch itself has to update the key, with no
    // further texture call to trigger it.
    state.setGlossMultiplyEnabled(true);
    EXPECT_TRUE(state.baseKey.bit0(KeyBit::GLOSS_MULTIPLY_ENABLED));
    state.setGlossAddEnabled(true);
    EXPECT_TRUE(state.baseKey.bit0(KeyBit::GLOSS_ADD_ENABLED));
    state.setGlossMultiplyEnabled(false);
    EXPECT_FALSE(state.baseKey.bit0(KeyBit::GLOSS_MULTIPLY_ENABLED));
}

TEST_F(Controllers, LightingOffClearsTheMaskedBitsLightingEnabledAndTheLitKey)
{
    LightEntry light { 4, 0, false, false, {}, {} };
    // The light must be in the table before updateLights runs, since the state itself holds only
    // the id 4.
    registerLight(&light);
    RenderState state = stateWith(mega);
    state.setLightingEnabled(true);
    state.setSpecularityEnabled(true);
    state.addLight(4);
    state.updateLights();
    // Makes sure that a lit key was built; otherwise the low bits read next would belong to the
    // unset marker.
    ASSERT_NE(state.litKey.w0, RenderState::unsetKeyWord);
    // The low four bits of the lit key hold the number of lights, here one.
    EXPECT_EQ(state.litKey.w0 & 0x0F, 1u);
    state.setLightingEnabled(false);
    EXPECT_FALSE(state.baseKey.bit0(KeyBit::LIGHTING_ENABLED));
    EXPECT_FALSE(state.baseKey.bit0(KeyBit::SPECULARITY_ENABLED));
    // Turning lighting off also discards the lit key and empties the light list, so no old light
    // count stays behind.
    EXPECT_EQ(state.litKey.w0, RenderState::unsetKeyWord);
    EXPECT_EQ(state.lights[0], 0);
}

TEST_F(Controllers, TheLightUpdateCountsLightsUpToTheFirstGapOrMissingLight)
{
    std::vector<LightEntry> lights;
    // Id 2 is the only spot light and id 3 the only one with its third field set, so the two
    // feature bits checked below can be traced to one light each.
    for (int id = 1; id <= 9; ++id)
        lights.push_back({ id, id == 2 ? LightEntry::KIND_SPOT : 0, id == 3, false, {}, {} });
    // Registration waits until the vector is full, because a push_back may move the entries and
    // invalidate addresses passed earlier.
    for (const LightEntry& light : lights)
        registerLight(&light);
    RenderState state = stateWith(mega);
    state.setLightingEnabled(true);
    for (int id = 1; id <= 9; ++id)
        state.addLight(id);
    state.updateLights();
    EXPECT_EQ(state.litKey.w0 & 0x0F, 8u) << "only the first eight ids count";
    EXPECT_TRUE(state.litKey.bit1(KeyBit::SPOT_LIGHTS_ENABLED));
    EXPECT_TRUE(state.litKey.bit0(KeyBit::VERTEX_LIGHT_REVERSE_DIFFUSE_ENABLED));

    RenderState three = stateWith(mega);
    three.setLightingEnabled(true);
    // Leaves out ids 2 and 3, so the count is 3 and the spot light bit must stay clear.
    for (int id : { 1, 4, 5 })
        three.addLight(id);
    three.updateLights();
    EXPECT_EQ(three.litKey.w0 & 0x0F, 3u);
    EXPECT_FALSE(three.litKey.bit1(KeyBit::SPOT_LIGHTS_ENABLED));
}

TEST_F(Controllers, TheDrawKeyTakesColoursAndTheTransformFromTheFeatures)
{
    RenderState state = stateWith(mega);
    state.setColor(0x000000FF);
    // The draw key is a separate value: it swaps the varying colour for the global one, while the
    // base key keeps its varying colour bit.
    const ShaderKey draw = state.controller->drawKey(state);
    EXPECT_TRUE(draw.bit0(KeyBit::GLOBAL_COLOR));
    EXPECT_FALSE(draw.bit0(KeyBit::VARYING_COLOR_ENABLED));
    EXPECT_TRUE(state.baseKey.bit0(KeyBit::VARYING_COLOR_ENABLED));
    EXPECT_TRUE(draw.bit1(KeyBit::LOCAL_TO_WORLD_TRANSFORM_ENABLED));
    state.setWorldSpaceVertices(true);
    // The draw key is derived afresh here, so it follows the switch to world space vertices, which
    // need no local to world transform.
    EXPECT_FALSE(state.controller->drawKey(state).bit1(KeyBit::LOCAL_TO_WORLD_TRANSFORM_ENABLED));
}

TEST_F(Controllers, DeferredLightingNeverGetsALitKey)
{
    LightEntry light { 2, 0, false, false, {}, {} };
    registerLight(&light);
    RenderState state = stateWith(deferred);
    state.setLightingEnabled(true);
    state.addLight(2);
    state.updateLights();
    // The setup would give a mega state a lit key with one light. Under deferred lighting the word
    // keeps its unset marker, while the base key carries the G-buffer bit.
    EXPECT_EQ(state.litKey.w0, RenderState::unsetKeyWord);
    EXPECT_TRUE(state.baseKey.bit1(KeyBit::DOING_DEFERRED_GBUFFER));
}

} // namespace
