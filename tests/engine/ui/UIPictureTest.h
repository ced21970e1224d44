// The picture fixture of the UI controls' golden images: sprites drawn in painter's order
// through a collecting queue on llvmpipe, a root mapping UI units onto the picture.
#pragma once

#include "UIFixture.h"
#include "engine/core/FrameRate.h"
#include "engine/display/Sprite.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/ShaderStateController.h"
#include "engine/graphics/TextureData.h"
#include "engine/graphics/VertexStream.h"
#include "engine/resources/BundleIndex.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace uipicture {

constexpr int queueTag = 5;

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

// A picture of the size; channels may differ by the tolerance in at most maxDiffering pixels.
template <int pictureWidth, int pictureHeight, int tolerance, int maxDiffering>
class PictureTest : public GlGraphicsTest {
protected:
    static constexpr int widthPixels = pictureWidth;
    static constexpr int heightPixels = pictureHeight;

    void SetUp() override
    {
        UIFixture::reset();
        GlGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        installDisplayTweenHooks();
        // The sprites' shared index buffer belongs to the context it was made on.
        Sprite::resetSharedStateForTests();
        setBundlePath(KM_BINARY_DIR "/game/assets");
        // The shader set-up of item drawing, with a collecting queue in place of its own.
        std::unique_ptr<RenderQueue> unused = startItemDrawing(queueTag, 16, framebuffer_);
        clearRenderQueueList(queueTag);
        unused.reset();
        queue_ = std::make_unique<CollectingQueue>();
        queue_->shader = builtinShader(0);
        queue_->controller = shaderStateController(0);
        queue_->depthTest = false;
        queue_->depthWrite = false;
        registerRenderQueue(queueTag, queue_.get());
        framebuffer_ = makeFramebuffer();
        framebuffer_->attachColor(0, makeColorTarget(pictureWidth, pictureHeight), LOAD_CLEAR, STORE_STORE);
        framebuffer_->setClearColor(clearColor_[0], clearColor_[1], clearColor_[2], 1.0f);
        framebuffer_->buildAttachments();
        framebuffer_->activate(false);
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            root_.reset();
            Object::runPendingDeletions();
            endItemDrawing(queueTag);
            TextureData::resetForTests();
            Sprite::resetSharedStateForTests();
        }
        UIFixture::reset();
        GlGraphicsTest::TearDown();
    }

    // A root that maps UI units onto the picture: (0, 0) at the bottom left, `unitsWide` across.
    DisplayObject& root(float unitsWide)
    {
        root_ = std::make_unique<DisplayObject>();
        const float s = 2.0f / unitsWide;
        root_->setScale(s, s * static_cast<float>(pictureWidth) / static_cast<float>(pictureHeight), 1.0f);
        root_->setPosition(-1.0f, -1.0f, 0.0f);
        return *root_;
    }

    // Draws the root's subtree in painter's order through the collecting queue.
    void draw()
    {
        DisplayObject& top = *root_;
        Object3D::processInvalidationLists();
        DisplayObject* end = top.lastDescendant->threadNext;
        for (DisplayObject* object = &top; object != nullptr && object != end; object = object->threadNext) {
            for (const auto& item : object->renderItems()) {
                item->state.setShaderType(queueTag);
                item->state.rebuildKey();
                item->state.updateTextureUnits();
            }
        }
        queue_->items.clear();
        DisplayObject* chainEnd = top.lastInChain->chainNext;
        for (DisplayObject* object = &top; object != nullptr && object != chainEnd;)
            object = object->prepareRender() == 0 ? object->lastInChain->chainNext : object->chainNext;
        for (RenderItem* item : queue_->items) {
            // Only sprites are drawn here; text needs its own glyph pass.
            auto* sprite = dynamic_cast<Sprite*>(item->owner);
            if (sprite == nullptr)
                continue;
            toClipSpace(*sprite, *item);
            sprite->drawRenderItem(nullptr, item);
        }
    }

    // The picture has no camera: the sprite's corners go through its world matrix (the root
    // maps UI units to clip space) and are drawn untransformed. The sprite's image is bound
    // to the item here, as the picture has no layer that binds it.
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

    void expectPicture(const std::string& name)
    {
        draw();
        expectDrawnPicture(name);
    }

    // Compares what has been drawn so far with the golden image of the name.
    void expectDrawnPicture(const std::string& name)
    {
        expectMatchesGolden(name + (es3() ? "_es3" : "_es2"), pictureWidth, pictureHeight,
            readPixels(pictureWidth, pictureHeight), tolerance, maxDiffering);
    }

    static void step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            defaultAnimator().update(AnimatorObject::ALL_GROUPS);
    }

    std::unique_ptr<CollectingQueue> queue_;
    CvFramebuffer* framebuffer_ = nullptr;
    std::unique_ptr<DisplayObject> root_;
    // The picture's background; a fixture may set another in its constructor.
    std::array<float, 3> clearColor_ { 0.1f, 0.15f, 0.3f };
};

// Filtering and glyph edges differ a little between Mesa and FreeType builds.
using UIPictureTest = PictureTest<240, 160, 24, 80>;

// Texture filtering of the scaled frames differs a little between Mesa builds.
using SpritePictureBase = PictureTest<200, 120, 6, 40>;

// A 200 x 120 picture on a grey background whose root is made at set-up, one UI unit per pixel.
class SpritePictureTest : public SpritePictureBase {
protected:
    SpritePictureTest() { clearColor_ = { 0.1f, 0.1f, 0.1f }; }
    void SetUp() override
    {
        SpritePictureBase::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        root(200.0f);
    }
};

} // namespace uipicture
