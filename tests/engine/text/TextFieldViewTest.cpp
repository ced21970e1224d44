// Text fields culled against the 2D layer's screen by where their glyphs are drawn, and their
// quad indices appended to a batch being written.
#include "engine/core/AnimatorObject.h"
#include "engine/core/Object.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Layer2D.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"
#include "tests/engine/graphics/UnitPixelScreen.h"
#include "tests/engine/text/FontTestSupport.h"

#include <memory>
#include <vector>

namespace {

// A field of `fieldHeight` at (x, y) on a 480 x 320 layer, aligned as given, and whether
// drawing the layer finds it outside the screen.
struct CullCase {
    const char* what;
    // y grows upward: the case at y 330 is named as above a screen 320 high, and the one at y -100
    // as below it.
    float x, y;
    // In the table 2 aligns the text left, 3 right and 6 centre. At x -95 the 100 wide field spans
    // -95 to 5, so it overlaps the screen either way: left aligned text ends by -15 and is culled,
    // right aligned text ends at 5 and stays.
    std::int32_t alignment;
    // Here 1 is bottom, 0 top and 6 centre. A 400 high field at y -390 spans -390 to 10: bottom
    // aligned text reaches up to -330 at most and centred text to about -160, while top aligned
    // text ends at 10, on the screen.
    std::int32_t verticalAlignment;
    float fieldHeight;
    bool outside;
};

class TextFieldViewTest : public FontFixture {
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        TextStyleRegistry::resetForTests();
        FontSlots::resetForTests();
        DisplayObject::resetDisplayTablesForTests();
        Layer::resetLayerTableForTests();
        clearAllRenderQueues();
        textFieldHooks() = TextFieldHooks {};
        // Copied before the next call changes the shared metrics, so TearDown can put them back
        // for later tests.
        saved_ = screenMetrics();
        useUnitPixelScreen(480, 320);
    }
    void TearDown() override
    {
        // The layer and the fields go first, while the tables and hooks they may use are still in
        // place; pending deletions are then run before those tables are reset.
        layer_.reset();
        fields_.clear();
        Object::runPendingDeletions();
        AnimatorObject::resetForTests();
        clearAllRenderQueues();
        Layer::resetLayerTableForTests();
        textFieldHooks() = TextFieldHooks {};
        screenMetrics() = saved_;
        TextStyleRegistry::resetForTests();
        FontSlots::resetForTests();
        DisplayObject::resetDisplayTablesForTests();
        FontFixture::TearDown();
    }

    TextField& make(const std::string& text)
    {
        // Each field is held by pointer, so a reference returned earlier stays valid when the
        // vector grows.
        fields_.push_back(std::make_unique<TextField>("Arial.ttf", 20));
        TextField& field = *fields_.back();
        field.setText(text);
        field.ensureLayout();
        return field;
    }

    ScreenMetrics saved_;
    std::unique_ptr<Layer2D> layer_;
    std::vector<std::unique_ptr<TextField>> fields_;
};

class TextFieldCullingTest : public TextFieldViewTest, public testing::WithParamInterface<CullCase> { };

TEST_P(TextFieldCullingTest, AFieldIsCulledOnlyWhenItsDrawnTextBlockMissesTheScreen)
{
    const CullCase c = GetParam();
    layer_ = std::make_unique<Layer2D>();
    auto* field = new TextField("Arial.ttf", 10);
    field->setText("Hello");
    field->setWidth(100.0f);
    field->setHeight(c.fieldHeight);
    field->setAlignment(c.alignment, c.verticalAlignment);
    field->setPosition(c.x, c.y, 0.0f);
    layer_->addChild(field);
    field->ensureLayout();
    // The placements rely on these bounds, so the test stops here if the font breaks them. The
    // centred case has its middle at x 10, and only text wider than 20 then reaches past the left
    // edge.
    ASSERT_GT(field->getTextWidth(), 20.0f);
    ASSERT_LT(field->getTextWidth(), 80.0f);
    ASSERT_LT(field->getTextHeight(), 60.0f);
    // Drawing the layer is what settles whether the field is culled, so the result is read only
    // afterwards.
    layer_->renderLayer();
    EXPECT_EQ(field->isOutsideView(), c.outside) << c.what;
}

// "Hello" at size 10 is between 20 and 80 units wide and under 60 high; the field is 100 wide.
INSTANTIATE_TEST_SUITE_P(Placements, TextFieldCullingTest,
    testing::Values(CullCase { "on the screen", 10, 10, 2, 1, 0, false },
        CullCase { "left of the screen", -200, 10, 2, 1, 0, true },
        CullCase { "right of the screen", 490, 10, 2, 1, 0, true },
        CullCase { "above the screen", 10, 330, 2, 1, 0, true },
        CullCase { "below the screen", 10, -100, 2, 1, 0, true },
        CullCase { "left aligned, its text off the left edge", -95, 10, 2, 1, 0, true },
        CullCase { "right aligned, its text back on the screen", -95, 10, 3, 1, 0, false },
        CullCase { "centred, its text straddling the left edge", -40, 10, 6, 1, 0, false },
        CullCase { "bottom aligned in a tall field below the screen", 10, -390, 2, 1, 400, true },
        CullCase { "top aligned in a tall field whose top shows", 10, -390, 2, 0, 400, false },
        CullCase { "centred in a tall field whose middle is off", 10, -390, 2, 6, 400, true }));

TEST_F(TextFieldViewTest, AFieldAwayFromAnyLayerIsNeverCulled)
{
    // This field is never added to a layer or drawn, so even a position far off the screen must
    // leave it reported as visible.
    TextField& field = make("Hello");
    field.setPosition(-5000.0f, -5000.0f, 0.0f);
    EXPECT_FALSE(field.isOutsideView());
}

// A cursor over `room` indices with the batch's base vertex.
struct Batch {
    // Every slot starts as 0xFFFF, a value no expected index takes, so a stray write shows up. The
    // cursor points into the vector's own storage, so the vector must not be resized, nor the
    // batch copied, while the cursor is in use.
    explicit Batch(std::size_t room, std::int32_t base)
        : indices(room, 0xFFFF)
    {
        cursor.baseVertex = base;
        cursor.indices = indices.data();
        cursor.indexEnd = indices.data() + indices.size();
    }
    // Appending moves cursor.indices forward, so its distance from the start is the number of
    // indices written.
    std::size_t written() const { return static_cast<std::size_t>(cursor.indices - indices.data()); }
    std::vector<std::uint16_t> head() const
    {
        return std::vector<std::uint16_t>(indices.begin(), indices.begin() + static_cast<std::ptrdiff_t>(written()));
    }
    std::vector<std::uint16_t> indices;
    WriteCursor cursor;
};

struct AppendCase {
    const char* what;
    const char* text;
    bool shadow;
    float revealed; // below 0: no typewriter
    // Counted in indices, six to a quad. Room for 9 takes one whole quad and leaves three slots
    // untouched; room for 5 takes none.
    std::size_t room;
    // Counted in vertices, four to a quad, and a second limit beside the room: with 4 written,
    // "abc" yields only its first quad.
    std::int32_t writtenVertices;
    // Flipping emits the six indices of a quad in reverse order, which turns the winding of both
    // triangles.
    bool flipped;
    std::vector<std::uint16_t> expected;
};

class TextFieldBatchTest : public TextFieldViewTest, public testing::WithParamInterface<AppendCase> { };

TEST_P(TextFieldBatchTest, TheDrawnQuadsAreAppendedFromTheBaseVertexWhileTheBatchHasRoom)
{
    const AppendCase c = GetParam();
    TextField& field = make(c.text);
    if (c.shadow)
        field.setShadow(0x000000, 0.5f, 1.0f, -1.0f);
    // The shadow is set after make has already laid the text out, so the layout is brought up to
    // date before any quads are read.
    field.ensureLayout();
    if (c.revealed >= 0.0f) {
        field.typewriterOn = true;
        field.revealed = c.revealed;
        // The reveal fields are set directly, so the draw range has to be recomputed by hand. At
        // 1.6 only one whole letter counts. With a shadow, "abc" has 24 vertices in two halves of
        // 12, so the one quad is taken at 100 and again at 112.
        field.updateDrawRange();
    }
    Batch batch(c.room, 100);
    const std::int32_t triangles = field.appendQuadIndices(batch.cursor, c.flipped, c.writtenVertices);
    EXPECT_EQ(batch.head(), c.expected) << c.what;
    // The return value counts triangles, not indices or quads: two quads give 4 triangles and 12
    // indices.
    EXPECT_EQ(static_cast<std::size_t>(triangles) * 3, c.expected.size()) << c.what;
    for (std::size_t i = batch.written(); i < batch.indices.size(); ++i)
        EXPECT_EQ(batch.indices[i], 0xFFFF) << c.what << ": index " << i << " written past the quads";
}

INSTANTIATE_TEST_SUITE_P(Cases, TextFieldBatchTest,
    testing::Values(AppendCase { "two letters", "ab", false, -1.0f, 60, 8, false,
                        { 100, 101, 102, 103, 100, 102, 104, 105, 106, 107, 104, 106 } },
        AppendCase { "a space draws no quad", "a b", false, -1.0f, 60, 8, false,
            { 100, 101, 102, 103, 100, 102, 104, 105, 106, 107, 104, 106 } },
        AppendCase { "flipped", "a", false, -1.0f, 60, 4, true, { 102, 100, 103, 102, 101, 100 } },
        AppendCase {
            "room for one and a half quads", "ab", false, -1.0f, 9, 8, false, { 100, 101, 102, 103, 100, 102 } },
        AppendCase { "fewer vertices written", "abc", false, -1.0f, 60, 4, false, { 100, 101, 102, 103, 100, 102 } },
        AppendCase { "a shadow doubles the quads", "ab", true, -1.0f, 60, 16, false,
            { 100, 101, 102, 103, 100, 102, 104, 105, 106, 107, 104, 106, 108, 109, 110, 111, 108, 110, 112, 113, 114,
                115, 112, 114 } },
        AppendCase {
            "a reveal at 1.6 draws one quad", "abc", false, 1.6f, 60, 12, false, { 100, 101, 102, 103, 100, 102 } },
        AppendCase { "a reveal with a shadow takes the first quad of each half", "abc", true, 1.6f, 60, 24, false,
            { 100, 101, 102, 103, 100, 102, 112, 113, 114, 115, 112, 114 } },
        AppendCase { "no room", "ab", false, -1.0f, 5, 8, false, {} }));

} // namespace
