// Text fields drawn on llvmpipe through their own render items and the material shader: a
// plain line, wrapped and aligned text, a shadow, rich text with coloured runs in a second
// font, and a partial typewriter reveal.
#include "engine/core/Object.h"
#include "engine/display/Object3D.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvIndexBuffer.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/IndexRange.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/VertexStream.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/text/FontTestSupport.h"

#include <algorithm>
#include <memory>

namespace {

// Each test builds text fields, sends their render items through a queue by hand, and then either
// compares the pixels read back with a golden picture or checks which index buffer and how many
// uploads the drawing used. The fixture resets the process-wide fonts, styles and hooks around a
// test, since fields made in one test would otherwise see the settings of another. make() creates
// and keeps the fields, draw() does the work that a frame would do for them, and expectPicture()
// does the comparison. Every test runs once on an ES3 and once on an ES2 context.
constexpr int queueTag = 5;
constexpr int pictureWidth = 128;
constexpr int pictureHeight = 64;
// The field sizes are font points at the atlas resolution (about 2.3 pixels each).
// Glyph edges differ a little between FreeType and Mesa builds.
constexpr int tolerance = 24;
constexpr int maxDiffering = 60;

class TextFieldGl : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        GlGraphicsTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function only, so it has
        // to be tested here before the lines below use the graphics context.
        if (IsSkipped() || HasFatalFailure())
            return;
        FontLibrary::resetForTests();
        TextStyleRegistry::resetForTests();
        FontSlots::resetForTests();
        textFieldHooks() = TextFieldHooks {};
        useInstalledTestFonts(FontLibrary::instance());
        // A constant scale of 1 keeps the glyph sizes, and with them the golden pictures, the same
        // wherever the tests run.
        FontLibrary::instance().screenScale = [] { return 1.0f; };
        UsedCharacterSet::current().clearUsedCharacters();
        UsedCharacterSet::current().addAllAsciiCharacters();
        queue_ = startItemDrawing(queueTag, pictureWidth, framebuffer_);
        // The picture is wider than high: a target of its own over the same queue.
        framebuffer_ = makeFramebuffer();
        framebuffer_->attachColor(0, makeColorTarget(pictureWidth, pictureHeight), LOAD_CLEAR, STORE_STORE);
        framebuffer_->setClearColor(0, 0, 0, 1);
        framebuffer_->buildAttachments();
        framebuffer_->activate(false);
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            // The fields go first, while the queue, the styles and the fonts they were made with
            // are still there. The pending deletions run next, so that nothing put off by a field
            // is left when the queue ends and the registries are reset.
            fields_.clear();
            Object::runPendingDeletions();
            endItemDrawing(queueTag);
            textFieldHooks() = TextFieldHooks {};
            TextStyleRegistry::resetForTests();
            FontSlots::resetForTests();
            FontLibrary::resetForTests();
        }
        GlGraphicsTest::TearDown();
    }

    // The field stays owned by fields_ until TearDown. The vector holds pointers, so the returned
    // reference stays valid when a later call makes the vector grow.
    TextField& make(const std::string& font, int size, float fieldWidth)
    {
        fields_.push_back(std::make_unique<TextField>(font, size));
        TextField& field = *fields_.back();
        field.setWidth(fieldWidth);
        return field;
    }

    // Draws the field (and the followers that draw its runs in other fonts) the way its queue
    // would, with the field's units mapped straight onto the picture: (0, 0) at the bottom
    // left, one unit a pixel.
    void draw(TextField& field, float left, float bottom)
    {
        // A frame first brings the combined alpha and scale up to date.
        Object3D::processInvalidationLists();
        // The field comes before its followers, so runs in the field's own font are drawn before
        // the runs in other fonts.
        std::vector<TextField*> drawn { &field };
        for (TextField* follower : field.followers())
            drawn.push_back(follower);
        for (TextField* each : drawn) {
            RenderItem* item = each->mainRenderItem();
            // ASSERT_NE returns from draw() only: the failure is recorded, but the calling test
            // goes on to its next line.
            ASSERT_NE(item, nullptr);
            // The loop below writes finished clip coordinates into the stream, so the shader must
            // not transform them a second time.
            item->state.setFeature(Feature::SKIP_TRANSFORM, true);
            item->state.setShaderType(queueTag);
            // A false result passes over this one field; the remaining followers still get their
            // turn.
            if (!each->updateRenderItem(item))
                continue;
            each->enqueueRenderItem(item);
            VertexStream& positions = each->drawing().positionStream();
            auto* p = reinterpret_cast<float*>(positions.data());
            for (std::uint32_t v = 0; v < positions.count(); ++v) {
                // Positions are packed as three floats a vertex, and only x and y are rewritten.
                // The picture's 0 to 128 becomes -1 to 1: with left at 4, a vertex at x 60 gives
                // (4 + 60) * 2 / 128 - 1 = 0, the middle of the picture.
                p[v * 3] = (left + p[v * 3]) * 2.0f / pictureWidth - 1.0f;
                p[v * 3 + 1] = (bottom + p[v * 3 + 1]) * 2.0f / pictureHeight - 1.0f;
            }
            // The values were written through a raw pointer, so the stream has to be told that its
            // contents changed before the item draws.
            positions.markChanged();
            // The feature and the shader type were set by hand above, so what is derived from the
            // state is brought up to date before the draw.
            item->state.rebuildKey();
            item->state.updateTextureUnits();
            EXPECT_TRUE(item->draw());
        }
    }

    void expectPicture(const std::string& name)
    {
        // The two contexts have golden pictures of their own: "text_field_plain" is compared as
        // "text_field_plain_es3" or "text_field_plain_es2".
        expectMatchesGolden(name + (es3() ? "_es3" : "_es2"), pictureWidth, pictureHeight,
            readPixels(pictureWidth, pictureHeight), tolerance, maxDiffering);
    }

    std::unique_ptr<RenderQueue> queue_;
    CvFramebuffer* framebuffer_ = nullptr;
    std::vector<std::unique_ptr<TextField>> fields_;
};

TEST_P(TextFieldGl, APlainLineDrawsItsGlyphsInTheFieldColour)
{
    TextField& field = make("Arial.ttf", 9, 120);
    field.setTextColor(0xFFFFFF);
    field.setText("Krellmark");
    ASSERT_TRUE(field.isDrawable());
    draw(field, 4, 20);
    expectPicture("text_field_plain");
}

TEST_P(TextFieldGl, WrappedLinesFollowEachHorizontalAlignment)
{
    struct Case {
        std::int32_t alignment;
        const char* name;
    };
    for (const Case& c : { Case { 2, "text_field_wrap_left" }, Case { 6, "text_field_wrap_centre" },
             Case { 3, "text_field_wrap_right" } }) {
        SCOPED_TRACE(c.name);
        // The colour target is attached with LOAD_CLEAR, so activating it again starts each round
        // on an empty picture. Without this the three alignments would be drawn over each other.
        framebuffer_->activate(false);
        TextField& field = make("Arial.ttf", 6, 120);
        field.setWordWrap(true);
        field.setAlignment(c.alignment, 1);
        field.setTextColor(0x80FF80);
        field.setText("one two three four five six seven");
        draw(field, 4, 6);
        expectPicture(c.name);
    }
}

TEST_P(TextFieldGl, AShadowDrawsBehindTheTextAtItsOffset)
{
    TextField& field = make("CharriotDeluxe.ttf", 14, 120);
    field.setTextColor(0xFFFF00);
    // Red behind yellow differs by the full green channel, far beyond the tolerance, so a shadow
    // that lies over the text or in the wrong place shows up in the comparison.
    field.setShadow(0xFF0000, 1.0f, 3.0f, -3.0f);
    field.setText("War");
    ASSERT_TRUE(field.shadowOn);
    draw(field, 10, 20);
    expectPicture("text_field_shadow");
}

TEST_P(TextFieldGl, RichTextDrawsStyledRunsInTheirColourAndFont)
{
    // The markup in the text below refers to this style by its name. Its font differs from the
    // field's, so the run is drawn by a follower, which draw() collects along with the field.
    TextStyleRegistry::instance().registerTextStyle(
        "gold", "CharriotDeluxe.ttf", 9, 0xFFD700, -1, false, 0, 0, 0, 0.5f, -1, -1);
    TextField& field = make("Arial.ttf", 8, 124);
    field.setTextColor(0x4080FF);
    field.enableRichText();
    field.setText("get [[gold:gold]] now");
    draw(field, 2, 20);
    expectPicture("text_field_rich");
}

TEST_P(TextFieldGl, APartialRevealDrawsOnlyTheFirstCharacters)
{
    TextField& field = make("Arial.ttf", 9, 120);
    field.setText("Loading...");
    field.startTypewriter(60, 0.0f);
    // At a rate of 60, 4.5 / 60 of a second reveals 4.5 of the ten characters. Standing half-way
    // between two whole counts, the result cannot be tipped by float rounding.
    field.advanceTypewriter(4.5f / 60.0f);
    ASSERT_FALSE(field.isTypewriterDone());
    draw(field, 4, 20);
    EXPECT_TRUE(field.drawing().hasOwnIndexBuffer());
    expectPicture("text_field_typewriter");
}

TEST_P(TextFieldGl, IndicesComeFromTheSharedBufferOnlyWhileItServesTheField)
{
    std::unique_ptr<CvIndexBuffer> shared = getGraphicsFactory()->createIndexBuffer(0);
    ASSERT_NE(shared, nullptr);
    struct Case {
        const char* name;
        bool hook;
        std::int32_t capacity;
        bool rich;
        bool expectShared;
    };
    // The first case is the one the shared buffer can serve. Each of the others changes a single
    // condition of it, so a failure points at that condition.
    const Case cases[] = {
        { "shared buffer handed in", true, TextGeometry::sharedQuadCount, false, true },
        { "no shared buffer", false, TextGeometry::sharedQuadCount, false, false },
        { "more quads than the shared buffer holds", true, 2, false, false },
        { "rich text", true, TextGeometry::sharedQuadCount, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        textFieldHooks().sharedQuadCapacity = c.capacity;
        // A null pointer leaves the std::function empty, which is how the case without a shared
        // buffer is set up.
        textFieldHooks().sharedQuadIndexBuffer
            = c.hook ? std::function<CvIndexBuffer*()>([&] { return shared.get(); }) : nullptr;
        TextField& field = make("Arial.ttf", 9, 120);
        if (c.rich)
            field.enableRichText();
        // Three glyphs are three quads, which makes 3 * 2 = 6 triangles, or 12 with the shadow
        // half of rich text. Three is also one quad more than the capacity of 2 in the third case.
        field.setText("abc");
        draw(field, 4, 20);
        EXPECT_EQ(field.drawing().drawnIndexBuffer() == shared.get(), c.expectShared);
        EXPECT_EQ(field.drawing().hasOwnIndexBuffer(), !c.expectShared);
        // Rich text draws both halves (shadow quads with zeroed indices included).
        EXPECT_EQ(field.drawing().drawnTriangles(), c.rich ? 12u : 6u);
    }
}

TEST_P(TextFieldGl, AnAlphaChangeUploadsTheColourStreamOnceAndAnUnchangedFieldNone)
{
    TextField& field = make("Arial.ttf", 9, 120);
    field.setShadow(0xFF0000, 1.0f, 1.0f, -1.0f);
    field.setText("abc");
    draw(field, 4, 20);
    // The counter runs on from draw to draw and the first draw may need more than one upload, so
    // the later checks compare with this value instead of a fixed number.
    const std::uint32_t first = field.drawing().colorUploads();
    EXPECT_GE(first, 1u);
    draw(field, 4, 20);
    EXPECT_EQ(field.drawing().colorUploads(), first);
    // The new alpha takes effect in the next draw(), which runs the invalidation lists before it
    // updates the render item.
    field.setAlpha(0.5f);
    draw(field, 4, 20);
    // The shadow is on, so the alpha concerns both the shadow's colours and the text's, yet a
    // single upload has to carry them.
    EXPECT_EQ(field.drawing().colorUploads(), first + 1);
}

TEST_P(TextFieldGl, ReleasedIndicesAreMadeAgainOnTheNextDraw)
{
    TextField& field = make("Arial.ttf", 9, 120);
    field.setText("abc");
    draw(field, 4, 20);
    ASSERT_TRUE(field.drawing().hasOwnIndexBuffer());
    // No setText follows, so the next draw has to notice by itself that the indices are gone and
    // make them again from the text the field still holds.
    field.releaseGraphicsResources();
    EXPECT_FALSE(field.drawing().hasOwnIndexBuffer());
    EXPECT_EQ(field.drawing().drawnIndexBuffer(), nullptr);
    draw(field, 4, 20);
    EXPECT_TRUE(field.drawing().hasOwnIndexBuffer());
    EXPECT_EQ(field.drawing().drawnTriangles(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Contexts, TextFieldGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
