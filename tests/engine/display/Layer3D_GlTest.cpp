// The world layer with the graphics object present: its listeners on the option events and the
// shadow cascades of its frame preparation.
#include "DisplayTestFixture.h"
#include "engine/display/Box.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Light.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"

namespace {

// Derives from the GL fixture and not from DisplayTest, so the display state is reset through
// static calls. That happens before the context is set up and again before it is torn down.
class Layer3DGl : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        Light::resetLightsForTests();
        GlGraphicsTest::SetUp();
    }
    void TearDown() override
    {
        Light::resetLightsForTests();
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        GlGraphicsTest::TearDown();
    }
};

TEST_P(Layer3DGl, AnOptionEventReResolvesTheLayersRenderStates)
{
    IGraphics* graphics = getGraphics();
    ASSERT_NE(graphics, nullptr);
    Layer3D layer;
    layer.addChild(new Box("", Box::halvesLayout, false, 1, 1, 1, 1, 1, 1));
    layer.addChild(new Box("", Box::halvesLayout, false, 1, 1, 1, 1, 1, 1));
    const std::int32_t before = layer.reresolvedStates();
    // Sent through the graphics object instead of calling the layer's handler, so this also proves
    // that the layer has registered itself as a listener.
    graphics->dispatch(GRAPHICS_EVENT_AMBIENT_OCCLUSION_CHANGED);
    EXPECT_EQ(layer.reresolvedStates() - before, 2);
    graphics->dispatch(GRAPHICS_EVENT_FOG_CHANGED);
    EXPECT_EQ(layer.reresolvedStates() - before, 2) << "other events leave the keys";
}

TEST_P(Layer3DGl, ShadowMapsFitTheDirectionalCastersOnlyWhenTheLayerHasChildren)
{
    IGraphics* graphics = getGraphics();
    ASSERT_NE(graphics, nullptr);
    graphics->shadowMode = 2;
    graphics->shadowMapCascaded = true;
    Layer3D layer;
    // The light is never added to the layer. Frame preparation reaches it because casting shadows
    // enters it in the process-wide list of casters.
    Light caster;
    caster.dirX = 0.2f, caster.dirY = 0.1f, caster.dirZ = -1.0f;
    caster.setCastsShadows(true);
    layer.renderLayer();
    // An upper range of 0 means no cascade has been fitted yet.
    EXPECT_FLOAT_EQ(caster.getCascadeRange(0).second, 0.0f) << "a childless layer fits nothing";
    EXPECT_EQ(graphics->currentLayer3D(), nullptr);
    layer.addChild(new Box("", Box::halvesLayout, false, 1, 1, 1, 1, 1, 1));
    layer.renderLayer();
    EXPECT_GT(caster.getCascadeRange(0).second, 0.0f);
    EXPECT_LT(caster.getCascadeRange(0).second, caster.getCascadeRange(3).second) << "cascaded";
    EXPECT_EQ(graphics->currentLayer3D(), &layer);
    graphics->shadowMode = 0;
    // The graphics object outlives this test body, so its pointer to the local layer is cleared
    // before the layer goes away.
    graphics->setCurrentLayer3D(nullptr);
}

// Each test runs twice, once on an ES3 and once on an ES2 context.
INSTANTIATE_TEST_SUITE_P(Contexts, Layer3DGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
