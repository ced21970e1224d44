// The fixture of the particle pixel tests: a 64 x 64 target on llvmpipe, the particle
// graphics created, a 4 x 4 texture of four colours (white, yellow / cyan, magenta, 2 x 2
// texels each), and a draw of one system's render item through a collecting queue with the
// transform skipped (positions are clip-space positions): the item's own vertex buffer is
// filled as the queues' upload step fills it, then drawn.
#pragma once

#include "EffectsTestFixture.h"
#include "engine/core/Easing.h"
#include "engine/display/Sprite.h"
#include "engine/graphics/CvFramebuffer.h"
#include "engine/graphics/CvTexture.h"
#include "engine/graphics/GraphicsBootstrap.h"
#include "engine/graphics/GraphicsFactory.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/TextureData.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <memory>
#include <vector>

inline constexpr int queueTag = 5;
inline constexpr int targetSize = 64;

class ParticleGlTest : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        EffectsTest::reset();
        GlGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        queue_ = startItemDrawing(queueTag, targetSize, framebuffer_);
        onParticleGraphicsCreated();
        fillEasingLookupTables();
        texture_ = getGraphicsFactory()->createTexture();
        // Four frames: white, yellow / cyan, magenta (top row first), each 2 x 2 texels.
        texture_->configure(TEXTURE_FLAG_SAMPLED, TEXTURE_KIND_2D, TEXTURE_FORMAT_RGBA8, 4, 4, 1, 0);
        std::uint8_t texels[4 * 4 * 4];
        const std::uint8_t colours[4][4]
            = { { 0, 255, 255, 255 }, { 255, 0, 255, 255 }, { 255, 255, 255, 255 }, { 255, 255, 0, 255 } };
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                for (int c = 0; c < 4; ++c)
                    texels[(y * 4 + x) * 4 + c] = colours[(y / 2) * 2 + x / 2][c];
        texture_->setLevelData(texels, 0, 0, 0, sizeof texels);
    }
    void TearDown() override
    {
        texture_.reset();
        onParticleGraphicsReleased();
        // Sprites made by earlier tests take an index buffer when the graphics come up; it
        // goes with this context.
        Sprite::resetSharedStateForTests();
        endItemDrawing(queueTag);
        TextureData::resetForTests();
        GlGraphicsTest::TearDown();
        EffectsTest::reset();
    }

    // Clears the target, lets the system write its quads and hand its item to the queue, and
    // draws what the queue was handed.
    std::vector<std::uint8_t> draw(ParticleSystem& emitter)
    {
        framebuffer_->bind();
        RenderItem* item = emitter.mainRenderItem();
        item->state.setFeature(Feature::SKIP_TRANSFORM, true);
        item->state.setTextureEnabled(true);
        item->state.setTexture(TextureSlot::DIFFUSE, texture_.get());
        item->state.setDepthTestEnabled(false);
        item->state.setShaderType(queueTag);
        item->state.rebuildKey();
        item->state.updateTextureUnits();
        item->state.setQueue(&handedOut_);
        handedOut_.items.clear();
        emitter.render();
        EXPECT_EQ(handedOut_.items.size(), 1u) << "the item goes to its queue";
        for (RenderItem* handed : handedOut_.items) {
            handed->uploadCustomVertices();
            EXPECT_GT(emitter.writtenPositions().size(), 0u) << "some particle is drawn";
            EXPECT_TRUE(handed->draw());
        }
        return readPixels(targetSize, targetSize);
    }

    // A queue that keeps what it is handed.
    struct CollectingQueue : RenderQueue {
        CollectingQueue()
            : RenderQueue("collect", 0)
        {
        }
        void addItem(RenderItem* item) override { items.push_back(item); }
        std::vector<RenderItem*> items;
    };

    CollectingQueue handedOut_;
    std::unique_ptr<RenderQueue> queue_;
    CvFramebuffer* framebuffer_ = nullptr;
    std::unique_ptr<CvTexture> texture_;
};
