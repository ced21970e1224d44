#include "engine/core/GlobalEventKind.h"
#include "engine/core/GlobalEvents.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvGraphicsDriver.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/gl/GraphicsDriver_Gl.h"
#include "engine/text/FontLibrary.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/text/FontTestSupport.h"

#include <algorithm>

namespace {

class FontAtlasGl : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        GlGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        FontLibrary::resetForTests();
        FontLibrary::instance().fileReader = [](const std::string& name) {
            auto it = testFontFiles().find(name);
            return it == testFontFiles().end() ? std::vector<std::uint8_t> {} : readInstalledFont(it->second);
        };
        FontLibrary::instance().screenScale = [] { return 1.0f; };
        UsedCharacterSet::current().clearUsedCharacters();
        UsedCharacterSet::current().addUsedCharacters("Krellmark War");
    }
    void TearDown() override
    {
        FontLibrary::resetForTests();
        UsedCharacterSet::current().clearUsedCharacters();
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
    ASSERT_GT(usedU, 0.0f);
    drawQuad(-1, -1, -1.0f + 2.0f / usedU, 1, 0, true);
    expectMatchesGolden(
        std::string("text_atlas_krellmark_") + (es3() ? "es3" : "es2"), 256, 64, readPixels(256, 64), 24, 200);
}

INSTANTIATE_TEST_SUITE_P(Contexts, FontAtlasGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
