// The 2D layer drawn on llvmpipe through the graphics object's whole frame: its queues in the
// screen list, its camera's view record and each object's own world block.
#include "DisplayTestFixture.h"
#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/GlobalEvents.h"
#include "engine/display/Canvas.h"
#include "engine/display/Fill.h"
#include "engine/display/Layer2D.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderPass.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/TextureData.h"
#include "engine/resources/PngEncoder.h"
#include "engine/ui/UIToolkit.h"
#include "engine/ui/Window.h"
#include "game/menus/TestScreenAtlas.h"
#include "tests/engine/graphics/UnitPixelScreen.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tools/AtlasGenerator.h"

#include <memory>
#include <vector>

namespace {

using Rgba = std::array<std::uint8_t, 4>;
constexpr Rgba black { 0, 0, 0, 255 };
constexpr Rgba red { 255, 0, 0, 255 };
constexpr Rgba green { 0, 255, 0, 255 };

class Layer2DGl : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        AnimatorObject::resetForTests();
        DelayObject::resetForTests();
        GlGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The layers show the picture one unit per pixel.
        useUnitPixelScreen(screenWidth, screenHeight);
        startMaterialShaders();
        installUIToolkitHooks();
        installDisplayTweenHooks();
        graphics_ = getGraphics();
        ASSERT_NE(graphics_, nullptr);
    }
    void TearDown() override
    {
        layers_.clear();
        clearAllRenderQueues();
        layer2DHooks() = Layer2DHooks {};
        AnimatorObject::resetForTests();
        DelayObject::resetForTests();
        // The atlas holds a GL texture of this context: it goes with it.
        TextureData::resetForTests();
        DisplayTest::resetAll();
        Layer::resetLayerTableForTests();
        // The shared sprite indices hold a GL buffer of this context: they go with it.
        Sprite::releaseSharedIndexBuffer();
        if (graphics_ != nullptr)
            graphics_->flushReleases();
        endMaterialShaders();
        GlGraphicsTest::TearDown();
    }

    Layer2D& addLayer()
    {
        layers_.push_back(std::make_unique<Layer2D>());
        layers_.back()->submitRenderQueues(graphics_->mainRenderPass());
        return *layers_.back();
    }

    // One frame as the application draws it: every layer, its camera in the frame's list,
    // the graphics object's frame, then the screen read back.
    std::vector<std::uint8_t> frame()
    {
        Object3D::processInvalidationLists();
        for (const std::unique_ptr<Layer2D>& layer : layers_) {
            layer->renderLayer();
            layer->getCamera()->addToCameraList();
        }
        graphics_->finalRender();
        graphics_->flushReleases();
        std::vector<std::uint8_t> out = readPixels(screenWidth, screenHeight);
        clearAllRenderQueues();
        for (const std::unique_ptr<Layer2D>& layer : layers_)
            layer->releaseRenderQueues();
        Camera::clearCameraList();
        graphics_->endFrame();
        return out;
    }

    // A painted picture as a loaded texture of that name, handed over as PNG bytes (top row
    // first, shown the way up a file of them shows).
    static void loadPicture(const char* name, const AtlasPicture& picture)
    {
        std::vector<std::uint8_t> png = PngEncoder::encodeRgba(
            picture.rgba, static_cast<std::uint32_t>(picture.width), static_cast<std::uint32_t>(picture.height));
        TextureData::getOrCreate(name)->setImageData(
            png.data(), static_cast<std::int32_t>(png.size()), TEXTURE_FORMAT_RGBA8, picture.width, picture.height);
    }

    // The test screen's atlas with its regions, and its tile.
    static void loadAtlas()
    {
        loadPicture(TestScreenAtlas::fileName, AtlasGenerator::paintTestScreenAtlas());
        loadPicture(TestScreenAtlas::tileFileName, AtlasGenerator::paintTestScreenTile());
        TestScreenAtlas::registerRegions();
    }

    static Sprite* placed(Sprite* sprite, float px, float py)
    {
        sprite->setPosition(px, py, 0.0f);
        return sprite;
    }

    void expectGolden(const std::string& name, const std::vector<std::uint8_t>& out)
    {
        expectMatchesGolden(es3() ? name : name + "_es2", screenWidth, screenHeight, out, 3, 8);
    }

    IGraphics* graphics_ = nullptr;
    std::vector<std::unique_ptr<Layer2D>> layers_;
};

// The sprites' shared index buffer holds a buffer of the context: it goes when the context is
// lost or released and is made again when the context comes back.
TEST_P(Layer2DGl, TheSpritesSharedIndicesFollowTheContextsLossReleaseAndReturn)
{
    Sprite::resetSharedStateForTests();
    Sprite::installSharedBufferListeners();
    Sprite::createSharedIndexBuffer();
    ASSERT_NE(Sprite::sharedIndexBuffer(), nullptr);
    GlobalEvents::dispatch(GlobalEvent::graphicsLost);
    EXPECT_EQ(Sprite::sharedIndexBuffer(), nullptr);
    GlobalEvents::dispatch(GlobalEvent::graphicsRestored);
    EXPECT_NE(Sprite::sharedIndexBuffer(), nullptr);
    GlobalEvents::dispatch(GlobalEvent::graphicsReleased);
    EXPECT_EQ(Sprite::sharedIndexBuffer(), nullptr);
    GlobalEvents::dispatch(GlobalEvent::graphicsRestored);
    EXPECT_NE(Sprite::sharedIndexBuffer(), nullptr);
}

TEST_P(Layer2DGl, AFillInTheLayerReachesTheScreenAtItsPlace)
{
    auto* fill = new Fill(0xFF0000, 0, 0, 1.0f, 20, 10);
    fill->setPosition(4, 4, 0);
    addLayer().addChild(fill);
    const std::vector<std::uint8_t> out = frame();
    // UI units are pixels here; y runs up from the bottom row.
    struct Probe {
        int x, y;
        Rgba expected;
    };
    for (const Probe& probe : { Probe { 4, 4, red }, Probe { 23, 13, red }, Probe { 12, 8, red }, Probe { 3, 8, black },
             Probe { 24, 8, black }, Probe { 12, 3, black }, Probe { 12, 14, black }, Probe { 40, 30, black } })
        EXPECT_EQ(pixelAt(out, screenWidth, probe.x, probe.y), probe.expected) << probe.x << ", " << probe.y;
}

TEST_P(Layer2DGl, EachLayerDrawsThroughItsOwnCamerasViewRecord)
{
    addLayer().addChild(new Fill(0xFF0000, 0, 0, 1.0f, 8, 8));
    // The second layer stands 32 units to the right: its camera is moved by that much.
    Layer2D& right = addLayer();
    right.setPosition(32, 0, 0);
    right.addChild(new Fill(0x00FF00, 0, 0, 1.0f, 8, 8));
    const std::vector<std::uint8_t> out = frame();
    EXPECT_EQ(pixelAt(out, screenWidth, 4, 4), red);
    EXPECT_EQ(pixelAt(out, screenWidth, 36, 4), green);
    EXPECT_EQ(pixelAt(out, screenWidth, 20, 4), black);
}

TEST_P(Layer2DGl, SpritesNamingARenderQueueShareTheLayersNestedQueueOfThatNumber)
{
    Layer2D& layer = addLayer();
    std::vector<Fill*> fills;
    for (int i = 0; i < 3; ++i) {
        fills.push_back(new Fill(0x336699, 0, 0, 1.0f, 10, 10));
        layer.addChild(fills.back());
    }
    fills[0]->setRenderQueue(7, false);
    fills[1]->setRenderQueue(7, false);
    Object3D::processInvalidationLists();
    layer.renderLayer();
    bool created = true;
    RenderQueue* nested = layer.getNestedRenderQueue(7, created);
    EXPECT_FALSE(created) << "the first sprite of number 7 made it";
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(fills[0]->mainRenderItem()->nestedQueue, nested) << "the first stands for it in the main queue";
    EXPECT_FALSE(nested->empty()) << "the second went into it";
    EXPECT_EQ(fills[2]->mainRenderItem()->nestedQueue, nullptr) << "no number, no nested queue";
    clearAllRenderQueues();
    layer.releaseRenderQueues();
}

TEST_P(Layer2DGl, AtlasSpritesShowSlicesFramesTilesARingAndVertexColours)
{
    loadAtlas();
    Layer2D& layer = addLayer();
    // A nine-slice panel made smaller than its region: the corners keep their size.
    Sprite* panel = placed(new Sprite("ts_panel", 0, 0), 2, 26);
    panel->setNineSliceInset(static_cast<float>(TestScreenAtlas::panelInset));
    panel->setWidth(28);
    panel->setHeight(20);
    layer.addChild(panel);
    // The sheet's third frame (blue, its mark at the frame's top-left corner).
    // Shown at one frame's size, the sprite shows one frame of the sheet.
    Sprite* sheet = placed(new Sprite("ts_sheet", 16, 16), 32, 28);
    sheet->gotoFrame(2.0f);
    layer.addChild(sheet);
    // The checker region as a single quad.
    layer.addChild(placed(new Sprite("ts_tile", 0, 0), 48, 28));
    // The lone tile three times across and twice down.
    Sprite* tiles = placed(new Sprite(TestScreenAtlas::tileFileName, 0, 0), 2, 4);
    tiles->setTextureTiling(3, 2);
    tiles->setWidth(24);
    tiles->setHeight(16);
    layer.addChild(tiles);
    // The ring as a border frame: its clear centre is not drawn.
    Sprite* ring = placed(new Sprite("ts_ring", 0, 0), 30, 6);
    ring->setBorderInset(static_cast<float>(TestScreenAtlas::ringInset));
    layer.addChild(ring);
    // The white patch tinted per corner.
    Sprite* tinted = placed(new Sprite("ts_white", 0, 0), 48, 6);
    tinted->enableVertexColors();
    const std::int32_t corners[] = { 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00 };
    for (int i = 0; i < 4; ++i)
        tinted->setVertexColor(i, corners[i], 1.0f);
    layer.addChild(tinted);
    const std::vector<std::uint8_t> out = frame();
    expectGolden("l2d_atlas_sprites", out);
    struct Probe {
        int x, y;
        Rgba expected;
        const char* what;
    };
    const Probe probes[] = {
        { 16, 36, { 0x4F, 0x86, 0xC6, 255 }, "panel face" },
        { 5, 42, { 0x20, 0x38, 0x70, 255 }, "panel border, top left" },
        { 26, 29, { 0x20, 0x38, 0x70, 255 }, "panel border, bottom right" },
        { 29, 26, { 0xFF, 0xFF, 0xFF, 255 }, "panel edge, bottom right" },
        { 44, 32, { 0x40, 0x60, 0xE0, 255 }, "the blue frame" },
        { 33, 42, { 0xFF, 0xFF, 0xFF, 255 }, "the frame's mark at its top left" },
        { 31, 12, { 0xF0, 0x80, 0x20, 255 }, "ring" },
        { 38, 14, black, "the ring's open centre" },
    };
    for (const Probe& probe : probes)
        EXPECT_EQ(pixelAt(out, screenWidth, probe.x, probe.y), probe.expected) << probe.what;
    // The tiled checker repeats: columns 8 pixels apart show the same colour.
    EXPECT_EQ(pixelAt(out, screenWidth, 3, 5), pixelAt(out, screenWidth, 19, 5));
    EXPECT_NE(pixelAt(out, screenWidth, 3, 5), pixelAt(out, screenWidth, 5, 5));
}

TEST_P(Layer2DGl, AFillABorderAndACanvasPolylineDraw)
{
    loadAtlas();
    Layer2D& layer = addLayer();
    layer.addChild(placed(new Fill(0x3366CC, 0, 0, 1.0f, 20, 14), 4, 4));
    // A two-unit white border around a textured sprite.
    Sprite* framed = placed(new Sprite("ts_tile", 0, 0), 6, 26);
    framed->setBorder(0xFFFFFF, 1.0f, 2.0f);
    layer.addChild(framed);
    auto* canvas = new Canvas();
    canvas->setCanvasColor(0xFFCC00FFu);
    canvas->setLineWidth(2.0f);
    canvas->moveTo(34, 6, 0);
    canvas->lineTo(58, 20, 0);
    canvas->lineTo(58, 40, 0);
    canvas->lineTo(38, 40, 0);
    layer.addChild(canvas);
    const std::vector<std::uint8_t> out = frame();
    expectGolden("l2d_fill_border_canvas", out);
    EXPECT_EQ(pixelAt(out, screenWidth, 14, 10), (Rgba { 0x33, 0x66, 0xCC, 255 })) << "fill";
    EXPECT_EQ(pixelAt(out, screenWidth, 6, 34), (Rgba { 255, 255, 255, 255 })) << "border";
    const Rgba inside = pixelAt(out, screenWidth, 9, 34);
    EXPECT_TRUE(inside[0] == 0xF0 || inside[0] == 0x70) << "the checker inside it: " << int(inside[0]);
    const Rgba line = pixelAt(out, screenWidth, 48, 40);
    EXPECT_NEAR(line[0], 0xFF, 2) << "polyline";
    EXPECT_NEAR(line[1], 0xCC, 2);
    EXPECT_EQ(pixelAt(out, screenWidth, 45, 30), black) << "inside the polyline's bend";
}

TEST_P(Layer2DGl, AWindowOfLevelThreeStandsOverItsDimmingCover)
{
    Layer2D& layer = addLayer();
    layer.addChild(placed(new Fill(0xFFFFFF, 0, 0, 1.0f, 64, 48), 0, 0));
    auto* window = new Window();
    window->addChild(new Fill(0xCC3333, 0, 0, 1.0f, 24, 16));
    window->setPosition(20, 16, 0);
    layer.addWindow(window);
    window->open(false, 3);
    runAnimatorsFor(Layer2D::coverFadeSeconds + 0.1f);
    const std::vector<std::uint8_t> out = frame();
    expectGolden("l2d_window_over_cover", out);
    // The cover halves the white backdrop; the window is drawn above it at full colour.
    EXPECT_NEAR(pixelAt(out, screenWidth, 4, 4)[0], 128, 3);
    EXPECT_EQ(pixelAt(out, screenWidth, 30, 22), (Rgba { 0xCC, 0x33, 0x33, 255 }));
}

TEST_P(Layer2DGl, AScreenFlashHalfWayThroughItsFadeLightensEverything)
{
    Layer2D& layer = addLayer();
    layer.addChild(placed(new Fill(0x2040A0, 0, 0, 1.0f, 32, 48), 0, 0));
    layer.flashScreen(0xFFFFFF, 1.0f, 1.0f, 0.0f, 0.0f);
    runAnimatorsFor(0.5f);
    const std::vector<std::uint8_t> out = frame();
    expectGolden("l2d_flash_mid_fade", out);
    const Rgba lit = pixelAt(out, screenWidth, 8, 8);
    const Rgba bare = pixelAt(out, screenWidth, 48, 8);
    EXPECT_GT(lit[0], 0x20 + 40) << "the flash lightens the fill";
    EXPECT_LT(lit[0], 250) << "but has faded part of the way";
    EXPECT_GT(bare[0], 40) << "and the empty screen";
    EXPECT_LT(bare[0], 215);
}

TEST_P(Layer2DGl, SolidSpritesOfDifferentColoursMergedIntoOneDrawKeepTheirColours)
{
    Layer2D& layer = addLayer();
    layer.addChild(placed(new Fill(0xFF0000, 0, 0, 1.0f, 8, 8), 0, 0));
    layer.addChild(placed(new Fill(0x00FF00, 0, 0, 1.0f, 8, 8), 20, 0));
    const std::vector<std::uint8_t> out = frame();
    EXPECT_EQ(pixelAt(out, screenWidth, 4, 4), red);
    EXPECT_EQ(pixelAt(out, screenWidth, 24, 4), green);
    EXPECT_EQ(pixelAt(out, screenWidth, 14, 4), black);
}

TEST_P(Layer2DGl, SolidSpritesWithBordersAndTheirSolidNeighboursKeepTheirColours)
{
    struct Case {
        const char* what;
        bool borderBeforeJoining;
    };
    const Case cases[] = { { "border given before the sprite joins the layer", true },
        { "border given once the sprite is in the layer", false } };
    for (const Case& c : cases) {
        Layer2D& layer = addLayer();
        layer.addChild(placed(new Fill(0x00FFFF, 0, 0, 1.0f, 8, 8), 30, 20));
        Sprite* framed = placed(new Fill(0xFF0000, 0, 0, 1.0f, 16, 16), 0, 0);
        if (c.borderBeforeJoining)
            framed->setBorder(0xFFFFFF, 1.0f, 2.0f);
        layer.addChild(framed);
        if (!c.borderBeforeJoining)
            framed->setBorder(0xFFFFFF, 1.0f, 2.0f);
        Sprite* after = placed(new Fill(0x00FF00, 0, 0, 1.0f, 8, 8), 30, 0);
        after->setBorder(0x0000FF, 1.0f, 1.0f);
        layer.addChild(after);
        const std::vector<std::uint8_t> out = frame();
        EXPECT_EQ(pixelAt(out, screenWidth, 8, 8), red) << c.what << ": inside the white border";
        EXPECT_EQ(pixelAt(out, screenWidth, 0, 8), (Rgba { 255, 255, 255, 255 })) << c.what << ": the border";
        EXPECT_EQ(pixelAt(out, screenWidth, 34, 4), green) << c.what << ": the bordered neighbour";
        EXPECT_EQ(pixelAt(out, screenWidth, 30, 4), (Rgba { 0, 0, 0xFF, 255 })) << c.what << ": its border";
        EXPECT_EQ(pixelAt(out, screenWidth, 34, 24), (Rgba { 0, 255, 255, 255 })) << c.what << ": the plain fill";
        layers_.clear();
        clearAllRenderQueues();
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, Layer2DGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
