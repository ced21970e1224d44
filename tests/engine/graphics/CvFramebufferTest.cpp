/*
 * Checks the bookkeeping of a framebuffer on fake textures of 16 by 8: colour and depth
 * attachments, the layout code derived from their formats, the viewport, the mask levels and the
 * registry slot. Attaching a different texture marks the framebuffer dirty and drops the old
 * texture's reference to it. Registries and the current framebuffer are global, so the fixture
 * resets them after a test; the slot test relies on numbering from 0.
 */
#include "engine/graphics/CvFramebuffer.h"

#include "GraphicsTestFakes.h"

#include <gtest/gtest.h>

namespace {

class Framebuffer : public testing::Test {
protected:
    void TearDown() override
    {
        textureRegistry().reset();
        framebufferRegistry().reset();
        setCurrentFramebuffer(nullptr);
    }

    // The textures are held by pointer, so one handed out earlier stays valid while the vector
    // grows. They live until the fixture is destroyed, which is after TearDown.
    FakeTexture* texture(std::uint8_t format)
    {
        textures_.push_back(std::make_unique<FakeTexture>());
        textures_.back()->configure(TEXTURE_FLAG_RENDER_TARGET, TEXTURE_KIND_2D, format, 16, 8, 1, 0);
        return textures_.back().get();
    }
    std::vector<std::unique_ptr<FakeTexture>> textures_;
};

TEST_F(Framebuffer, ColourCountIsTheHighestAttachmentPlusOne)
{
    FakeFramebuffer framebuffer;
    framebuffer.attachColor(0, texture(9), LOAD_CLEAR, STORE_STORE);
    framebuffer.attachColor(2, texture(9), LOAD_CLEAR, STORE_STORE);
    // Slot 1 is empty but still counted, since the count reaches up to the highest used slot.
    // Clearing slot 2 therefore drops the count from 3 to 1, not to 2.
    EXPECT_EQ(framebuffer.colorCount(), 3);
    framebuffer.attachColor(2, nullptr, LOAD_CLEAR, STORE_STORE);
    EXPECT_EQ(framebuffer.colorCount(), 1);
}

TEST_F(Framebuffer, ReattachingTheSameTextureLeavesItClean)
{
    FakeFramebuffer framebuffer;
    FakeTexture* first = texture(9);
    framebuffer.attachColor(0, first, LOAD_CLEAR, STORE_STORE);
    // Building clears the dirty flag set by the first attach. Without it the check after the
    // second attach could not tell a new change from the old one.
    framebuffer.buildAttachments();
    // Registered by hand, so that replacing the texture has a reference to remove.
    first->addFramebufferRef(&framebuffer);
    framebuffer.attachColor(0, first, LOAD_CLEAR, STORE_STORE);
    EXPECT_FALSE(framebuffer.dirty());
    // Same format and size, but another texture: identity decides, not the description.
    framebuffer.attachColor(0, texture(9), LOAD_CLEAR, STORE_STORE);
    EXPECT_TRUE(framebuffer.dirty());
    EXPECT_TRUE(first->framebufferUsers().empty());
}

TEST_F(Framebuffer, ClassifiesAttachmentLayouts)
{
    // The colours are formats in attachment order, and a depth of -1 means that no depth texture
    // is attached.
    struct Case {
        std::vector<int> colours;
        int depth;
        int code;
    };
    // Small differences decide the code. With four colours and depth, format 10 in the first place
    // gives 7, format 12 in the third gives 8, and both together give 9. Code 3 covers unlike
    // layouts: the colours of code 8 without depth, and format 6 with depth.
    const std::vector<Case> cases {
        { {}, 60, 0 },
        { { 1 }, 59, 1 },
        { { 9 }, -1, 2 },
        { { 9 }, 59, 4 },
        { { 9, 9, 9, 9 }, 59, 6 },
        { { 10, 9, 9, 9 }, 59, 7 },
        { { 9, 9, 12, 9 }, 59, 8 },
        { { 10, 9, 12, 9 }, 59, 9 },
        { { 9, 9, 9 }, 59, 10 },
        { { 9, 9, 12 }, 59, 11 },
        { { 8 }, -1, 12 },
        { { 1 }, -1, 13 },
        { { 9, 9, 12, 9 }, -1, 3 },
        { { 6 }, 59, 3 },
    };
    for (const Case& c : cases) {
        FakeFramebuffer framebuffer;
        for (std::size_t i = 0; i < c.colours.size(); ++i)
            framebuffer.attachColor(static_cast<int>(i), texture(static_cast<std::uint8_t>(c.colours[i])), 1, 1);
        if (c.depth >= 0)
            framebuffer.attachDepth(texture(static_cast<std::uint8_t>(c.depth)), 1, 0);
        EXPECT_EQ(framebuffer.attachmentLayoutCode(), c.code) << c.code;
    }
    FakeFramebuffer screen;
    FakeTexture* display = texture(9);
    // Formats 9 and 59 give code 4 in the table above; marking the colour texture as the display
    // surface turns that into 5.
    display->useAsDisplaySurface();
    screen.attachColor(0, display, 1, 1);
    screen.attachDepth(texture(59), 1, 0);
    EXPECT_EQ(screen.attachmentLayoutCode(), 5);
}

TEST_F(Framebuffer, ViewportUsesTheOverrideOrTheFirstAttachment)
{
    FakeFramebuffer framebuffer;
    EXPECT_EQ(framebuffer.getViewport(), (std::array<std::int32_t, 4> { 0, 0, 0, 0 }));
    // A depth texture alone is enough to give the viewport a size.
    framebuffer.attachDepth(texture(60), 1, 0);
    EXPECT_EQ(framebuffer.getViewport(), (std::array<std::int32_t, 4> { 0, 0, 16, 8 }));
    // The width is in the low 16 bits and the height in the high 16.
    EXPECT_EQ(framebuffer.getAttachmentSize(), 16u | (8u << 16));
    // A zero height voids the whole size, so the width of 4 is ignored too and 16 by 8 comes from
    // the attachment. The offset still applies.
    framebuffer.setViewportOverride({ 2, 3 }, { 4, 0 });
    EXPECT_EQ(framebuffer.getViewport(), (std::array<std::int32_t, 4> { 2, 3, 16, 8 }));
    framebuffer.setViewportOverride({ 2, 3 }, { 4, 5 });
    EXPECT_EQ(framebuffer.getViewport(), (std::array<std::int32_t, 4> { 2, 3, 4, 5 }));
}

TEST_F(Framebuffer, MaskStackFlushesBeforeItsEighthLevel)
{
    FakeFramebuffer framebuffer;
    int objects[9] = {};
    for (int i = 0; i < 7; ++i)
        framebuffer.pushMask(&objects[i], true);
    // The seventh push still lands on level 0, because the level moves on when a mask is popped,
    // not when one is pushed.
    EXPECT_EQ(framebuffer.findMask(&objects[6]), 0);
    framebuffer.pushMask(&objects[7], true);
    EXPECT_EQ(framebuffer.findMask(&objects[7]), 0);
    EXPECT_EQ(framebuffer.findMask(&objects[6]), -1) << "the flush reset the entries";
    EXPECT_TRUE(framebuffer.isMaskActive());
    // Eight pops answer eight pushes: the flush dropped the entries but not the count of open
    // masks. The level climbs to 7 and stays there, however many pops follow.
    for (int i = 0; i < 8; ++i)
        framebuffer.popMask();
    EXPECT_FALSE(framebuffer.isMaskActive());
    EXPECT_EQ(framebuffer.getMaskLevel(), 7);
    EXPECT_EQ(framebuffer.popMask(), 7);
    EXPECT_EQ(framebuffer.getMaskLevel(), 7);
    framebuffer.pushMask(&objects[8], false);
    EXPECT_EQ(framebuffer.findMask(&objects[8]), 0) << "a push at level 7 flushes first";
}

TEST_F(Framebuffer, PopReturnsTheOpenLevelAndAdvances)
{
    FakeFramebuffer framebuffer;
    int a = 0;
    int b = 0;
    framebuffer.pushMask(&a, false);
    // Mask a held level 0. Popping returns that level and moves on to 1, where b is then found.
    EXPECT_EQ(framebuffer.popMask(), 0);
    framebuffer.pushMask(&b, true);
    EXPECT_EQ(framebuffer.findMask(&b), 1);
    EXPECT_EQ(framebuffer.popMask(), 1);
    framebuffer.resetMasks();
    EXPECT_EQ(framebuffer.getMaskLevel(), 0);
    EXPECT_EQ(framebuffer.findMask(&b), -1);
}

TEST_F(Framebuffer, TakesItsSlotAndGivesItBack)
{
    auto first = std::make_unique<FakeFramebuffer>();
    auto second = std::make_unique<FakeFramebuffer>();
    EXPECT_EQ(first->registrySlot(), 0);
    EXPECT_EQ(second->registrySlot(), 1);
    // Read before the reset, since the object is gone afterwards. The freed slot is empty at once
    // and goes to the next framebuffer.
    const std::uint16_t slot = second->registrySlot();
    second.reset();
    EXPECT_EQ(framebufferRegistry().at(slot), nullptr);
    auto third = std::make_unique<FakeFramebuffer>();
    EXPECT_EQ(third->registrySlot(), 1);
}

} // namespace
