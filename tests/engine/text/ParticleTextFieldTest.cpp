// The two size getters of the particle text field that the UI layouts measure it by.
#include "engine/text/ParticleTextField.h"

#include "engine/core/AnimatorObject.h"
#include "engine/core/Object.h"
#include "engine/display/DisplayObject.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextStyle.h"
#include "tests/engine/text/FontTestSupport.h"

namespace {

class ParticleTextFieldTest : public FontFixture {
protected:
    void SetUp() override
    {
        FontFixture::SetUp();
        TextStyleRegistry::resetForTests();
        FontSlots::resetForTests();
        DisplayObject::resetDisplayTablesForTests();
        textFieldHooks() = TextFieldHooks {};
    }
    void TearDown() override
    {
        // Queued deletions run before the resets, so no waiting object outlives the registries and
        // tables it was made with.
        Object::runPendingDeletions();
        AnimatorObject::resetForTests();
        textFieldHooks() = TextFieldHooks {};
        TextStyleRegistry::resetForTests();
        FontSlots::resetForTests();
        DisplayObject::resetDisplayTablesForTests();
        FontFixture::TearDown();
    }
};

TEST_F(ParticleTextFieldTest, TheHeightIsScaledOnlyOnRequestAndTheWidthAlways)
{
    ParticleTextField field("Arial.ttf", 20);
    ASSERT_NE(field.getFont(), nullptr);
    field.setText("Hello");
    field.scaleX = 2.0f;
    field.scaleY = 3.0f;
    const float width = field.getTextWidth(false);
    const float height = field.getTextHeight(false);
    // With sizes of zero the scaled comparisons below would hold whatever the scale, so both must
    // be positive first.
    ASSERT_GT(width, 0.0f);
    ASSERT_GT(height, 0.0f);
    EXPECT_FLOAT_EQ(field.getMeasuredTextHeight(false), height);
    // The height takes scaleY only when the argument asks for it, whereas the width getter has no
    // such argument and includes scaleX: 2 times the plain width.
    EXPECT_FLOAT_EQ(field.getMeasuredTextHeight(true), 3.0f * height);
    EXPECT_FLOAT_EQ(field.getMeasuredTextWidth(), 2.0f * width);
    EXPECT_EQ(field.getClassName(), "ParticleTextField");
}

TEST_F(ParticleTextFieldTest, AFontlessFieldTakesNoRoomThoughItsBoxIsAHundredWide)
{
    // An empty name with size 0 leaves the field without a font.
    ParticleTextField field("", 0);
    field.setText("Hello");
    field.scaleX = 2.0f;
    ASSERT_FLOAT_EQ(field.getTextHeight(false), 0.0f);
    EXPECT_FLOAT_EQ(field.width, 100.0f);
    EXPECT_FLOAT_EQ(field.getMeasuredTextHeight(true), 0.0f);
    // The measure comes from the laid out text and not from the box, so the result is 0 and not 2
    // x 100.
    EXPECT_FLOAT_EQ(field.getMeasuredTextWidth(), 0.0f);
}

} // namespace
