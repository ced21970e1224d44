// The render-texture list: creation order, which entries the render step prepares, and a
// source dropped with its resource.
#include "engine/graphics/RenderTextureData.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts preparations in the object but destructions through a reference to the test's own
// counter, since the object no longer exists when that count is read.
class CountingSource : public RenderTextureSource {
public:
    explicit CountingSource(int& dropped)
        : dropped_(dropped)
    {
    }
    ~CountingSource() override { ++dropped_; }
    void prepareForRender() override { ++prepared; }
    void submitRenderQueues(RenderPass*) override { }
    void releaseRenderQueues() override { }
    int prepared = 0;

private:
    int& dropped_;
};

TEST(RenderTextureData, TheListKeepsCreationOrderAndForgetsDestroyedEntries)
{
    auto first = std::make_unique<RenderTextureData>("a");
    auto second = std::make_unique<RenderTextureData>("b");
    // The list is shared by the whole program, so the exact size also requires that no entry from
    // another test is still alive.
    ASSERT_EQ(RenderTextureData::renderTextures().size(), 2u);
    EXPECT_EQ(RenderTextureData::renderTextures()[0], first.get());
    first.reset();
    ASSERT_EQ(RenderTextureData::renderTextures().size(), 1u);
    EXPECT_EQ(RenderTextureData::renderTextures()[0], second.get());
}

TEST(RenderTextureData, OnlyPendingEntriesWithASourceArePrepared)
{
    int dropped = 0;
    RenderTextureData idle("idle");
    RenderTextureData sourceless("sourceless");
    sourceless.pending = true;
    RenderTextureData ready("ready");
    auto source = std::make_unique<CountingSource>(dropped);
    // Kept before ownership moves into the entry. It is valid only until renderOnce, which
    // destroys the source.
    CountingSource* watched = source.get();
    idle.attachSource(std::make_unique<CountingSource>(dropped));
    ready.attachSource(std::move(source));
    ready.pending = true;
    // Of the three entries, idle has a source but is not pending and sourceless is pending without
    // a source, so just ready is prepared.
    RenderTextureData::prepareAllForRender();
    EXPECT_EQ(watched->prepared, 1);
    EXPECT_EQ(static_cast<CountingSource*>(idle.source())->prepared, 0);
    EXPECT_EQ(sourceless.renderPass(), nullptr);
    EXPECT_EQ(ready.renderPass(), nullptr) << "without a texture no pass is made";
    EXPECT_TRUE(RenderTextureData::activeRenderPasses().empty());
    ready.renderOnce();
    EXPECT_FALSE(ready.pending);
    // The source of idle is still attached, so the one destruction counted is that of ready's
    // source.
    EXPECT_EQ(dropped, 1);
}

} // namespace
