// Text fields shown through a 2D layer on llvmpipe: the layer's queues, its camera and each
// field's own world block take the glyphs to their place on the screen, and fields off the
// screen are culled.
#include "engine/core/AnimatorObject.h"
#include "engine/core/DelayObject.h"
#include "engine/core/Object.h"
#include "engine/display/Camera.h"
#include "engine/display/Layer2D.h"
#include "engine/display/Object3D.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/IGraphics.h"
#include "engine/graphics/RenderPass.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"
#include "tests/engine/display/DisplayTestFixture.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/text/FontTestSupport.h"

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
};

// How much of a rectangle of the picture is lit (any channel above 100).
int litPixels(const std::vector<std::uint8_t>& out, int rowLength, int left, int bottom, int right, int top)
{
    int lit = 0;
    for (int y = bottom; y < top; ++y) {
        for (int x = left; x < right; ++x) {
            const std::size_t at
                = (static_cast<std::size_t>(y) * static_cast<std::size_t>(rowLength) + static_cast<std::size_t>(x)) * 4;
            if (out[at] > 100 || out[at + 1] > 100 || out[at + 2] > 100)
                ++lit;
        }
    }
    return lit;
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

INSTANTIATE_TEST_SUITE_P(Contexts, TextFieldLayerGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
