/*
 * Runs fonts against a GL context, once for ES3 and once for ES2: first the glyph atlas made from
 * a font file, then fonts cut from a picture with a fixed grid. The second fixture builds on the
 * first and adds a picture in a temporary resource folder. The font library, the used characters,
 * the texture registry and the resource path are shared by the whole process, so they are set up
 * before a test asks for a font and reset while the GL fixture below is still up.
 */
#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/TextureData.h"
#include "engine/graphics/gl/GraphicsDriver_Gl.h"
#include "engine/resources/BundleIndex.h"
#include "engine/resources/FileSystem.h"
#include "engine/resources/PngEncoder.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextField.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/resources/TempFolder.h"
#include "tests/engine/text/FontTestSupport.h"

#include <algorithm>

namespace {

class FontAtlasGl : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        GlGraphicsTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's own function, so it has
        // to be checked here before going on.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        FontLibrary::resetForTests();
        useInstalledTestFonts(FontLibrary::instance());
        FontLibrary::instance().screenScale = [] { return 1.0f; };
        UsedCharacterSet::current().clearUsedCharacters();
        UsedCharacterSet::current().addUsedCharacters("Krellmark War");
    }
    void TearDown() override
    {
        FontLibrary::resetForTests();
        UsedCharacterSet::current().clearUsedCharacters();
        // The shared set is left with all ASCII characters rather than empty, so tests that run
        // later do not inherit the few letters chosen here.
        UsedCharacterSet::current().addAllAsciiCharacters();
        GlGraphicsTest::TearDown();
    }
};

TEST_P(FontAtlasGl, TheAtlasIsAOneByteTextureAndIsRebuiltAfterTheGraphicsReturn)
{
    FontData* font = getFont("Arial.ttf", 24);
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->texture, nullptr);
    EXPECT_TRUE(font->texture->isComplete());
    EXPECT_EQ(font->texture->format(), TEXTURE_FORMAT_A8);
    EXPECT_EQ(font->texture->filterMode(), FILTER_BILINEAR);
    EXPECT_EQ(font->texture->wrapMode(), WRAP_CLAMP);
    EXPECT_EQ(font->texture->height(), font->atlasHeight);

    // Losing the graphics drops the texture but not the font object: the same pointer is used
    // throughout, and the restore event must fill it again without another getFont call.
    GlobalEvents::dispatch(GlobalEvent::graphicsLost);
    EXPECT_EQ(font->texture, nullptr);
    EXPECT_FALSE(font->ready);
    GlobalEvents::dispatch(GlobalEvent::graphicsRestored);
    ASSERT_NE(font->texture, nullptr);
    EXPECT_TRUE(font->texture->isComplete());
    EXPECT_TRUE(font->ready);
}

TEST_P(FontAtlasGl, TheAtlasShowsTheGlyphsOfTheUsedCharacters)
{
    FontData* font = getFont("Arial.ttf", 24);
    ASSERT_TRUE(font != nullptr && font->texture != nullptr);
    CvFramebuffer* framebuffer = makeFramebuffer();
    framebuffer->attachColor(0, makeColorTarget(256, 64), LOAD_CLEAR, STORE_STORE);
    framebuffer->setClearColor(0, 0, 0, 1);
    framebuffer->buildAttachments();
    framebuffer->activate(false);
    getGlDriver()->applyPipelineState(0, 0);
    getGraphicsDriver()->bindTexture(0, font->texture);
    // The used columns of the atlas over the picture. Atlas rows run top down while the quad's
    // texture coordinates start at the bottom, so the glyphs show upside down.
    float usedU = 0.0f;
    for (const GlyphSlot& slot : font->glyphs().fixedSlots()) {
        if (slot.present != 0) {
            usedU = std::max(usedU, slot.u + slot.du);
        }
    }
    // Guards the division below, which would have no meaning if no glyph were present.
    ASSERT_GT(usedU, 0.0f);
    // The quad is stretched so that the last used column lands on the right edge of the view. With
    // usedU = 0.5 it runs from x = -1 to 3, and the half without glyphs falls outside.
    drawQuad(-1, -1, -1.0f + 2.0f / usedU, 1, 0, true);
    expectMatchesGolden(
        std::string("text_atlas_krellmark_") + (es3() ? "es3" : "es2"), 256, 64, readPixels(256, 64), 24, 200);
}

INSTANTIATE_TEST_SUITE_P(Contexts, FontAtlasGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace

namespace {

// A bitmap font's picture read from the resource folder through the texture registry: a
// 90 x 80 picture of 9 x 8 cells of 10 x 10 pixels.
class BitmapFontGl : public FontAtlasGl {
protected:
    static constexpr std::uint32_t pictureWidth = 90;
    static constexpr std::uint32_t pictureHeight = 80;

    void SetUp() override
    {
        FontAtlasGl::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        TextureData::resetForTests();
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(pictureWidth) * pictureHeight * 4, 255);
        ASSERT_TRUE(
            PngEncoder::writeFile(resources_.path("grid_font.png"), pixels.data(), pictureWidth, pictureHeight, true));
        setBundlePath(resources_.path());
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            // Fonts go first because they hold uses of the registry's pictures.
            FontLibrary::resetForTests();
            TextureData::resetForTests();
            resetFileSystemForTests();
        }
        FontAtlasGl::TearDown();
    }

    TempFolder resources_;
};

TEST_P(BitmapFontGl, ThePictureIsLoadedThroughTheTextureRegistryAndTheGridLaidOverIt)
{
    // The grid is given as rows, then columns: 80 / 8 and 90 / 9 both give cells of 10 pixels.
    FontData* font = getBitmapFont("grid_font.png", 8, 9);
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->ready);
    TextureData* picture = TextureData::find("grid_font.png");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(font->bitmapTexture, picture);
    EXPECT_EQ(picture->useCount, 1);
    ASSERT_NE(font->drawnTexture(), nullptr);
    EXPECT_EQ(font->drawnTexture(), picture->texture);
    EXPECT_TRUE(font->hasCompleteTexture());
    EXPECT_EQ(picture->imageWidth, 90);
    EXPECT_EQ(picture->imageHeight, 80);
    // The texture may be larger than the picture, so the coordinates below are fractions of the
    // texture size. In a texture 128 wide, "B" would start at 10 / 128, not 10 / 90.
    ASSERT_GE(picture->textureWidth, 90);
    ASSERT_GE(picture->textureHeight, 80);
    EXPECT_EQ(font->atlasWidth, picture->textureWidth);
    EXPECT_EQ(font->atlasHeight, picture->textureHeight);
    // "B" is cell 1 (column 1, row 0); "a" cell 26 (column 8, row 2); cells are 10 pixels.
    const auto w = static_cast<float>(picture->textureWidth);
    const auto h = static_cast<float>(picture->textureHeight);
    const GlyphSlot* b = font->glyphs().find('B');
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->u, 10.0f / w);
    // The top of the picture is v = 1 and rows run down from there, which is why dv is negative
    // and row 2 starts 20 pixels below 1.
    EXPECT_FLOAT_EQ(b->v, 1.0f);
    EXPECT_FLOAT_EQ(b->du, 10.0f / w);
    EXPECT_FLOAT_EQ(b->dv, -10.0f / h);
    const GlyphSlot* a = font->glyphs().find('a');
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->u, 80.0f / w);
    EXPECT_FLOAT_EQ(a->v, 1.0f - 20.0f / h);
}

TEST_P(BitmapFontGl, AFieldInABitmapFontDrawsThePictureInItsOwnColours)
{
    TextField field("grid_font.png", 12, 8, 9);
    field.setText("Go");
    field.ensureLayout();
    ASSERT_NE(field.getFont(), nullptr);
    EXPECT_TRUE(field.isDrawable());
    RenderItem* item = field.mainRenderItem();
    ASSERT_NE(item, nullptr);
    field.enqueueRenderItem(item);
    EXPECT_EQ(item->state.textures[TextureSlot::DIFFUSE], TextureData::find("grid_font.png")->texture);
    // The one-byte glyph atlas holds no colour, but this picture does, so the item must not be
    // drawn as alpha only.
    EXPECT_FALSE(item->state.feature(Feature::DIFFUSE_ALPHA_ONLY));
}

TEST_P(BitmapFontGl, TheLastUseOfTheFontGivesThePictureBack)
{
    FontData* font = getBitmapFont("grid_font.png", 8, 9);
    ASSERT_NE(font, nullptr);
    TextureData* picture = TextureData::find("grid_font.png");
    ASSERT_NE(picture, nullptr);
    // This gives up the only use of the font, and with it the font's use of the picture. Both
    // objects stay readable, and the next request must return the same font pointer.
    font->release();
    EXPECT_FALSE(font->ready);
    EXPECT_EQ(font->bitmapTexture, nullptr);
    EXPECT_EQ(picture->useCount, 0);
    // Asked for again, the font takes the picture once more.
    EXPECT_EQ(getBitmapFont("grid_font.png", 8, 9), font);
    EXPECT_TRUE(font->ready);
    EXPECT_EQ(picture->useCount, 1);
}

TEST_P(BitmapFontGl, AMissingPictureLeavesTheFontUnreadyWithALoggedError)
{
    testing::internal::CaptureStdout();
    FontData* font = getBitmapFont("no_such_font.png", 8, 9);
    // The capture ends before the first assertion, so a fatal failure cannot leave standard output
    // captured.
    const std::string logged = testing::internal::GetCapturedStdout();
    // A missing picture still yields a font object; callers have to test whether it is ready, not
    // whether it is null.
    ASSERT_NE(font, nullptr);
    EXPECT_FALSE(font->ready);
    EXPECT_FALSE(font->hasCompleteTexture());
    EXPECT_NE(logged.find("FontData::loadBitmapFont - no picture no_such_font.png"), std::string::npos) << logged;
}

// The derived fixture needs its own instantiation; the one above covers only the tests declared on
// FontAtlasGl.
INSTANTIATE_TEST_SUITE_P(Contexts, BitmapFontGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
