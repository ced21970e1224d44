// The picture of the UI toolkit's pixel tests: a root that maps one UI unit to one pixel of a
// 200 x 120 picture drawn on llvmpipe through the sprites' render items and the material
// shader (text fields are not drawn), compared with its golden image with a tolerance.
#pragma once

#include "engine/graphics/CvShader.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/ShaderStateController.h"
#include "engine/graphics/TextureData.h"
#include "engine/graphics/VertexStream.h"
#include "engine/resources/BundleIndex.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/ui/UIFixture.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace sprite_picture {

constexpr int queueTag = 5;
constexpr int pictureWidth = 200;
constexpr int pictureHeight = 120;
// Texture filtering of the scaled frames differs a little between Mesa builds.
constexpr int tolerance = 6;
constexpr int maxDiffering = 40;

// A queue that keeps the items handed to it, for the test to draw in order.
class CollectingQueue : public RenderQueue {
public:
    CollectingQueue()
        : RenderQueue("collect", 0)
    {
    }
    void addItem(RenderItem* item) override { items.push_back(item); }
    std::vector<RenderItem*> items;
};

} // namespace sprite_picture

class SpritePictureTest : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        UIFixture::reset();
        GlGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        installDisplayTweenHooks();
        Sprite::resetSharedStateForTests();
        setBundlePath(KM_BINARY_DIR "/game/assets");
        std::unique_ptr<RenderQueue> unused = startItemDrawing(sprite_picture::queueTag, 16, framebuffer_);
        clearRenderQueueList(sprite_picture::queueTag);
        unused.reset();
        queue_ = std::make_unique<sprite_picture::CollectingQueue>();
        queue_->shader = builtinShader(0);
        queue_->controller = shaderStateController(0);
        queue_->depthTest = false;
        queue_->depthWrite = false;
        registerRenderQueue(sprite_picture::queueTag, queue_.get());
        framebuffer_ = makeFramebuffer();
        framebuffer_->attachColor(
            0, makeColorTarget(sprite_picture::pictureWidth, sprite_picture::pictureHeight), LOAD_CLEAR, STORE_STORE);
        framebuffer_->setClearColor(0.1f, 0.1f, 0.1f, 1.0f);
        framebuffer_->buildAttachments();
        framebuffer_->activate(false);
        root_ = std::make_unique<DisplayObject>();
        // One UI unit per pixel, (0, 0) at the bottom left.
        const float s = 2.0f / static_cast<float>(sprite_picture::pictureWidth);
        root_->setScale(s,
            s * static_cast<float>(sprite_picture::pictureWidth) / static_cast<float>(sprite_picture::pictureHeight),
            1.0f);
        root_->setPosition(-1.0f, -1.0f, 0.0f);
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            root_.reset();
            Object::runPendingDeletions();
            endItemDrawing(sprite_picture::queueTag);
            TextureData::resetForTests();
            Sprite::resetSharedStateForTests();
        }
        UIFixture::reset();
        GlGraphicsTest::TearDown();
    }

    // Draws the sprites of the root's subtree in painter's order.
    void expectPicture(const std::string& name)
    {
        DisplayObject& top = *root_;
        Object3D::processInvalidationLists();
        DisplayObject* end = top.lastDescendant->threadNext;
        for (DisplayObject* object = &top; object != nullptr && object != end; object = object->threadNext) {
            for (const auto& item : object->renderItems()) {
                item->state.setShaderType(sprite_picture::queueTag);
                item->state.rebuildKey();
                item->state.updateTextureUnits();
            }
        }
        queue_->items.clear();
        DisplayObject* chainEnd = top.lastInChain->chainNext;
        for (DisplayObject* object = &top; object != nullptr && object != chainEnd;)
            object = object->prepareRender() == 0 ? object->lastInChain->chainNext : object->chainNext;
        for (RenderItem* item : queue_->items) {
            auto* sprite = dynamic_cast<Sprite*>(item->owner);
            if (sprite == nullptr)
                continue;
            toClipSpace(*sprite, *item);
            sprite->drawRenderItem(nullptr, item);
        }
        expectMatchesGolden(name + (es3() ? "_es3" : "_es2"), sprite_picture::pictureWidth,
            sprite_picture::pictureHeight, readPixels(sprite_picture::pictureWidth, sprite_picture::pictureHeight),
            sprite_picture::tolerance, sprite_picture::maxDiffering);
    }

    // The picture has no camera: corners go through the world matrix, drawn untransformed.
    static void toClipSpace(Sprite& sprite, RenderItem& item)
    {
        if (!sprite.solidColor && sprite.texture != nullptr)
            item.state.setTexture(TextureSlot::DIFFUSE, sprite.texture->texture);
        item.state.setFeature(Feature::SKIP_TRANSFORM, true);
        item.state.rebuildKey();
        item.state.updateTextureUnits();
        VertexStream& positions = sprite.positionStream();
        auto* p = reinterpret_cast<float*>(positions.data());
        const std::array<float, 16>& m = sprite.worldMatrix();
        for (std::uint32_t v = 0; v < positions.count(); ++v) {
            const float px = p[v * 3];
            const float py = p[v * 3 + 1];
            p[v * 3] = m[0] * px + m[4] * py + m[12];
            p[v * 3 + 1] = m[1] * px + m[5] * py + m[13];
            p[v * 3 + 2] = 0.0f;
        }
        positions.markChanged();
    }

protected:
    std::unique_ptr<sprite_picture::CollectingQueue> queue_;
    CvFramebuffer* framebuffer_ = nullptr;
    std::unique_ptr<DisplayObject> root_;
};
