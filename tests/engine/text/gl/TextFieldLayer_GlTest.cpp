// Text fields shown through a 2D layer on llvmpipe: the layer's queues, its camera and each
// field's own world block take the glyphs to their place on the screen, and fields off the
// screen are culled.
#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/Object.h"
#include "engine/display/Camera.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Layer2D.h"
#include "engine/display/Object3D.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderOwner.h"
#include "engine/graphics/RenderPass.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"
#include "tests/engine/display/DisplayTestFixture.h"
#include "tests/engine/graphics/UnitPixelScreen.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/text/FontTestSupport.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Glyph edges differ a little between FreeType and Mesa builds.
constexpr int tolerance = 24;
constexpr int maxDiffering = 40;

class TextFieldLayerGl : public GlGraphicsTest {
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
        graphics_ = getGraphics();
        ASSERT_NE(graphics_, nullptr);
        FontLibrary::resetForTests();
        TextStyleRegistry::resetForTests();
        FontSlots::resetForTests();
        textFieldHooks() = TextFieldHooks {};
        useInstalledTestFonts(FontLibrary::instance());
        FontLibrary::instance().screenScale = [] { return 1.0f; };
        UsedCharacterSet::current().clearUsedCharacters();
        UsedCharacterSet::current().addAllAsciiCharacters();
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            layer_.reset();
            Object::runPendingDeletions();
            clearAllRenderQueues();
            AnimatorObject::resetForTests();
            DelayObject::resetForTests();
            textFieldHooks() = TextFieldHooks {};
            TextStyleRegistry::resetForTests();
            FontSlots::resetForTests();
            FontLibrary::resetForTests();
            DisplayTest::resetAll();
            Layer::resetLayerTableForTests();
            if (graphics_ != nullptr)
                graphics_->flushReleases();
            endMaterialShaders();
        }
        GlGraphicsTest::TearDown();
    }

    Layer2D& layer()
    {
        if (!layer_) {
            layer_ = std::make_unique<Layer2D>();
            layer_->submitRenderQueues(graphics_->mainRenderPass());
        }
        return *layer_;
    }

    // A field on the layer (which owns it) at (x, y) in layer units: pixels here, y up.
    TextField* add(const std::string& text, int size, float x, float y, float fieldWidth)
    {
        auto* field = new TextField("Arial.ttf", size);
        field->setWidth(fieldWidth);
        field->setText(text);
        field->setPosition(x, y, 0.0f);
        layer().addChild(field);
        return field;
    }

    // One frame as the application draws it, then the screen read back.
    std::vector<std::uint8_t> frame()
    {
        Object3D::processInvalidationLists();
        layer().renderLayer();
        layer().getCamera()->addToCameraList();
        graphics_->finalRender();
        mergedVertexBytes_ = graphics_->lastMappedVertexBytes() - graphics_->reservedVertexBytes;
        graphics_->flushReleases();
        std::vector<std::uint8_t> out = readPixels(screenWidth, screenHeight);
        clearAllRenderQueues();
        layer().releaseRenderQueues();
        Camera::clearCameraList();
        graphics_->endFrame();
        return out;
    }

    void expectPicture(const std::string& name, const std::vector<std::uint8_t>& out)
    {
        expectMatchesGolden(name + (es3() ? "_es3" : "_es2"), screenWidth, screenHeight, out, tolerance, maxDiffering);
    }

    IGraphics* graphics_ = nullptr;
    std::unique_ptr<Layer2D> layer_;
    // The vertex bytes the last frame wrote into its shared buffers.
    std::int32_t mergedVertexBytes_ = 0;
};

// How many pixels of a rectangle of the picture pass the test (given red, green, blue).
template <typename Test>
int countPixels(
    const std::vector<std::uint8_t>& out, int rowLength, int left, int bottom, int right, int top, Test test)
{
    int count = 0;
    for (int y = bottom; y < top; ++y) {
        for (int x = left; x < right; ++x) {
            const std::size_t at
                = (static_cast<std::size_t>(y) * static_cast<std::size_t>(rowLength) + static_cast<std::size_t>(x)) * 4;
            if (test(out[at], out[at + 1], out[at + 2]))
                ++count;
        }
    }
    return count;
}

// How much of a rectangle of the picture is lit (any channel above 100).
int litPixels(const std::vector<std::uint8_t>& out, int rowLength, int left, int bottom, int right, int top)
{
    return countPixels(out, rowLength, left, bottom, right, top,
        [](std::uint8_t r, std::uint8_t g, std::uint8_t b) { return r > 100 || g > 100 || b > 100; });
}

// Pixels whose green channel is lit while red stays dark.
int greenPixels(const std::vector<std::uint8_t>& out, int rowLength, int left, int bottom, int right, int top)
{
    return countPixels(out, rowLength, left, bottom, right, top,
        [](std::uint8_t r, std::uint8_t g, std::uint8_t) { return g > 100 && r < 100; });
}

TEST_P(TextFieldLayerGl, FieldsOnALayerDrawAtTheirPlaceInTheirColoursWithShadowAndAlignment)
{
    TextField* plain = add("Hi", 4, 2, 34, 30);
    plain->setTextColor(0xFFFFFF);
    TextField* right = add("ok", 4, 2, 20, 60);
    right->setTextColor(0x40FF40);
    right->setAlignment(3, 1);
    TextField* shadowed = add("Go", 4, 2, 3, 30);
    shadowed->setTextColor(0xFFFF00);
    shadowed->setShadow(0xFF0000, 1.0f, 1.5f, -1.5f);
    TextField* off = add("Away", 4, 70, 3, 30);
    const std::vector<std::uint8_t> out = frame();
    expectPicture("text_field_layer", out);
    // The plain text sits in the upper left, the right-aligned one at the right edge, the
    // shadowed one at the bottom; nothing lies between them.
    EXPECT_GT(litPixels(out, screenWidth, 0, 32, 24, 48), 10);
    EXPECT_GT(litPixels(out, screenWidth, 40, 18, 64, 30), 10);
    EXPECT_EQ(litPixels(out, screenWidth, 0, 18, 30, 30), 0);
    EXPECT_GT(litPixels(out, screenWidth, 0, 0, 24, 14), 10);
    EXPECT_TRUE(off->isOutsideView());
    EXPECT_FALSE(plain->isOutsideView());
}

// The highest red and green values in a rectangle of the picture.
int brightestRed(const std::vector<std::uint8_t>& out, int rowLength, int left, int bottom, int right, int top)
{
    int brightest = 0;
    countPixels(out, rowLength, left, bottom, right, top, [&](std::uint8_t r, std::uint8_t, std::uint8_t) {
        brightest = std::max(brightest, static_cast<int>(r));
        return false;
    });
    return brightest;
}

int brightestGreen(const std::vector<std::uint8_t>& out, int rowLength, int left, int bottom, int right, int top)
{
    int brightest = 0;
    countPixels(out, rowLength, left, bottom, right, top, [&](std::uint8_t, std::uint8_t g, std::uint8_t) {
        brightest = std::max(brightest, static_cast<int>(g));
        return false;
    });
    return brightest;
}

// Text inside a parent faded to half fades with it, plain and shadowed alike, while text beside
// the parent stays opaque.
TEST_P(TextFieldLayerGl, FieldsInAHalfFadedParentDrawAtHalfStrength)
{
    TextField* opaque = add("Hi", 4, 2, 34, 30);
    opaque->setTextColor(0xFFFFFF);
    auto* faded = new DisplayObject();
    layer().addChild(faded);
    faded->setAlpha(0.5f);
    auto addFaded = [&](const std::string& text, float y, std::uint32_t colour) {
        auto* field = new TextField("Arial.ttf", 4);
        field->setWidth(30);
        field->setText(text);
        field->setPosition(2, y, 0.0f);
        field->setTextColor(colour);
        faded->addChild(field);
        return field;
    };
    addFaded("Hi", 20, 0xFFFFFF);
    addFaded("Go", 3, 0xFFFF00)->setShadow(0xFF0000, 1.0f, 1.5f, -1.5f);
    const std::vector<std::uint8_t> out = frame();
    expectPicture("text_field_layer_faded", out);
    EXPECT_GT(brightestRed(out, screenWidth, 0, 32, 24, 48), 200);
    // Half of white over black, give or take the glyph edges.
    const int fadedPeak = brightestRed(out, screenWidth, 0, 18, 24, 30);
    EXPECT_GT(fadedPeak, 90);
    EXPECT_LT(fadedPeak, 150);
    const int shadowedPeak = brightestRed(out, screenWidth, 0, 0, 24, 14);
    EXPECT_GT(shadowedPeak, 30);
    EXPECT_LT(shadowedPeak, 150);
    // The yellow text over its red shadow fades to half as the plain text does, not further.
    const int shadowedGreen = brightestGreen(out, screenWidth, 0, 0, 24, 14);
    EXPECT_GT(shadowedGreen, 90);
    EXPECT_LT(shadowedGreen, 150);
}

// A field whose glyphs go into a merged draw through the owner's base batched form: its
// streams and index range, not its own quad indices.
class BaseFormField : public TextField {
public:
    using TextField::drawRenderItem;
    using TextField::TextField;
    void drawRenderItem(RenderItem* item, RenderQueue* queue, std::int32_t& vertices, std::int32_t& triangles) override
    {
        RenderOwner::drawRenderItem(item, queue, vertices, triangles);
    }
};

// Fields of one font and size side by side make one merged draw through the frame's shared
// buffers, whatever their colours; each field's glyphs still reach their place in its colour,
// written by the field's own batched form and by the owner's base form alike.
TEST_P(TextFieldLayerGl, FieldsMergedIntoTheFramesSharedBuffersDrawEveryGlyphAtItsPlaceInItsColour)
{
    for (const bool baseForm : { false, true }) {
        SCOPED_TRACE(baseForm ? "base batched form" : "the field's batched form");
        layer_.reset();
        Object::runPendingDeletions();
        auto make = [&](float y, std::uint32_t colour) {
            TextField* field = baseForm ? new BaseFormField("Arial.ttf", 4) : new TextField("Arial.ttf", 4);
            field->setWidth(30);
            field->setText("Hi");
            field->setPosition(2, y, 0.0f);
            field->setTextColor(colour);
            layer().addChild(field);
        };
        make(34, 0xFFFFFF);
        make(3, 0x40FF40);
        const std::vector<std::uint8_t> out = frame();
        // Both fields went into the frame's vertex buffer, not through their own streams.
        EXPECT_GT(mergedVertexBytes_, 0);
        EXPECT_GT(litPixels(out, screenWidth, 0, 32, 24, 48), 10);
        EXPECT_EQ(greenPixels(out, screenWidth, 0, 32, 24, 48), 0);
        EXPECT_GT(greenPixels(out, screenWidth, 0, 0, 24, 14), 10);
        EXPECT_EQ(litPixels(out, screenWidth, 0, 16, 64, 30), 0);
        EXPECT_EQ(litPixels(out, screenWidth, 32, 0, 64, 48), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Contexts, TextFieldLayerGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
