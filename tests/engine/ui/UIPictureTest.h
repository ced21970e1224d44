// The picture fixture of the UI controls' golden images: sprites, text fields, canvas lines and
// particle systems drawn in painter's order through a collecting queue on llvmpipe, clipped by
// their scissor rectangles, a root whose UI units the fixture maps onto the picture.
#pragma once

#include "UIFixture.h"
#include "engine/core/FrameRate.h"
#include "engine/display/Camera.h"
#include "engine/display/Canvas.h"
#include "engine/display/Layer2D.h"
#include "engine/display/Layer3D.h"
#include "engine/display/Sprite.h"
#include "engine/effects/ParticleIndexBuffer.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/ShaderStateController.h"
#include "engine/graphics/TextureData.h"
#include "engine/graphics/VertexStream.h"
#include "engine/resources/BundleIndex.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"
#include "engine/text/UsedCharacterSet.h"
#include "engine/graphics/ScreenMetrics.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/ScrollPane.h"
#include "engine/ui/Window.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/text/FontTestSupport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace uipicture {

constexpr int queueTag = 5;

// Windows' shared state and the focus manager start afresh on a stage of the given size in UI
// units, as a window picture wants before it opens its window.
inline void freshWindowsOnStage(float width, float height)
{
    Window::resetWindowStatics();
    FocusManager::resetForTests();
    screenMetrics().stageWidth = width;
    screenMetrics().stageHeight = height;
}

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
        resetFonts();
        useInstalledTestFonts(FontLibrary::instance());
        FontLibrary::instance().screenScale = [] { return 1.0f; };
        UsedCharacterSet::current().clearUsedCharacters();
        UsedCharacterSet::current().addAllAsciiCharacters();
        // Clip rectangles are in the root's UI units; the scissor wants the picture's pixels.
        pixelsPerUnit() = 1.0f;
        savedPointRectToPixels_ = displayHooks().pointRectToPixels;
        displayHooks().pointRectToPixels = &unitsToPixels;
        resetScrollPaneHooksForTests();
        // The shader set-up of item drawing, with a collecting queue in place of its own.
        std::unique_ptr<RenderQueue> unused = startItemDrawing(queueTag, 16, framebuffer_);
        clearRenderQueueList(queueTag);
        unused.reset();
        // The particles' shared quad indices belong to this context.
        onParticleGraphicsCreated();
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
            // The tree and its text fields go before the fonts they use.
            root_.reset();
            Object::runPendingDeletions();
            standInLayer_.reset();
            onParticleGraphicsReleased();
            endItemDrawing(queueTag);
            TextureData::resetForTests();
            Sprite::resetSharedStateForTests();
            resetFonts();
            displayHooks().pointRectToPixels = savedPointRectToPixels_;
            resetScrollPaneHooksForTests();
        }
        UIFixture::reset();
        GlGraphicsTest::TearDown();
    }

    static void resetFonts()
    {
        TextStyleRegistry::resetForTests();
        FontSlots::resetForTests();
        FontLibrary::resetForTests();
        textFieldHooks() = TextFieldHooks {};
    }

    // A root in UI units that the picture shows with (0, 0) at the bottom left and `unitsWide`
    // across. It stands for the application's layer: scroll panes under it clip their content.
    DisplayObject& root(float unitsWide)
    {
        root_ = std::make_unique<DisplayObject>();
        pixelsPerUnit() = static_cast<float>(pictureWidth) / unitsWide;
        const DisplayObject* layer = root_.get();
        scrollPaneHooks().isApplicationLayer = [layer](const DisplayObject* node) { return node == layer; };
        return *root_;
    }

    // The picture's pixels for one UI unit of the root, set by root().
    static float& pixelsPerUnit()
    {
        static float value = 1.0f;
        return value;
    }

    // A clip rectangle in UI units as the picture's pixel rectangle (y up, as the scissor is).
    static PixelRect unitsToPixels(const PointRect& rect, bool in3D)
    {
        (void)in3D;
        const float k = pixelsPerUnit();
        const auto pixel = [](float value) {
            return std::isfinite(value) ? std::clamp(std::round(value), -32768.0f, 32767.0f) : 0.0f;
        };
        const float left = pixel(rect.x * k);
        const float bottom = pixel(rect.y * k);
        const float right = std::max(pixel((rect.x + rect.width) * k), left);
        const float top = std::max(pixel((rect.y + rect.height) * k), bottom);
        PixelRect out;
        out.x = static_cast<std::int16_t>(left);
        out.y = static_cast<std::int16_t>(bottom);
        out.width = static_cast<std::uint16_t>(std::min(right - left, PixelRect::fullyClipped - 1.0f));
        out.height = static_cast<std::uint16_t>(std::min(top - bottom, PixelRect::fullyClipped - 1.0f));
        return out;
    }

    // A point of the root's UI units in the picture's clip space.
    static std::array<float, 2> unitsToClip(float ux, float uy)
    {
        const float k = pixelsPerUnit();
        return { ux * k * 2.0f / static_cast<float>(pictureWidth) - 1.0f,
            uy * k * 2.0f / static_cast<float>(pictureHeight) - 1.0f };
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
            if (auto* sprite = dynamic_cast<Sprite*>(item->owner)) {
                toClipSpace(*sprite, *item);
                sprite->drawRenderItem(nullptr, item);
            } else if (auto* field = dynamic_cast<TextField*>(item->owner)) {
                drawText(*field, *item);
            } else if (auto* canvas = dynamic_cast<Canvas*>(item->owner)) {
                drawLines(*canvas, *item);
            } else if (auto* particles = dynamic_cast<ParticleSystem*>(item->owner)) {
                drawParticles(*particles, *item);
            }
        }
    }

    // The picture has no camera: the sprite's corners go through its world matrix into the
    // root's UI units and on into clip space, and are drawn untransformed. The sprite's image
    // is bound to the item here, as the picture has no layer that binds it.
    static void toClipSpace(Sprite& sprite, RenderItem& item)
    {
        if (!sprite.solidColor && sprite.texture != nullptr)
            item.state.setTexture(TextureSlot::DIFFUSE, sprite.texture->texture);
        item.state.setFeature(Feature::SKIP_TRANSFORM, true);
        item.state.rebuildKey();
        item.state.updateTextureUnits();
        transformPositions(sprite.positionStream(), sprite.worldMatrix());
    }

    // A text field's glyph quads go the same way; its positions are put back after the draw,
    // as the field keeps them from frame to frame.
    static void drawText(TextField& field, RenderItem& item)
    {
        item.state.setFeature(Feature::SKIP_TRANSFORM, true);
        item.state.rebuildKey();
        item.state.updateTextureUnits();
        VertexStream& positions = field.drawing().positionStream();
        const std::size_t floats = static_cast<std::size_t>(positions.count()) * 3;
        const auto* first = reinterpret_cast<const float*>(positions.data());
        const std::vector<float> local(first, first + floats);
        transformPositions(positions, field.worldMatrix());
        EXPECT_TRUE(item.draw()) << "the text field's glyphs draw";
        std::copy(local.begin(), local.end(), reinterpret_cast<float*>(positions.data()));
    }

    // A canvas's segments go the same way, its positions put back after the draw.
    static void drawLines(Canvas& canvas, RenderItem& item)
    {
        item.state.setFeature(Feature::SKIP_TRANSFORM, true);
        item.state.rebuildKey();
        item.state.updateTextureUnits();
        VertexStream& positions = canvas.positionStream();
        const std::size_t floats = static_cast<std::size_t>(positions.count()) * 3;
        const auto* first = reinterpret_cast<const float*>(positions.data());
        const std::vector<float> local(first, first + floats);
        transformPositions(positions, canvas.worldMatrix());
        EXPECT_TRUE(item.draw()) << "the canvas's segments draw";
        std::copy(local.begin(), local.end(), reinterpret_cast<float*>(positions.data()));
        positions.markChanged();
    }

    // A layer whose camera stands in for the one a particle system's layer has in the program.
    struct StandInLayer : Layer3D {
        StandInLayer() { setCameraPointer(&camera); }
        ~StandInLayer() override { clearCamera(); }
        Camera camera { this };
    };

    // A particle system of the UI writes its quads in world space through its layer's camera,
    // as the program's draw does; here a stand-in camera at the origin takes that place (the
    // write undoes the camera's view, so the quads stay in UI units). For this draw alone the
    // root is scaled and moved so that its UI units land in clip space where the picture shows
    // them: the written quads are then clip-space positions, drawn untransformed. The system's
    // image is bound here too.
    void drawParticles(ParticleSystem& system, RenderItem& item)
    {
        // A 3-D layer's particles are not in the root's UI units: the picture leaves them out.
        Layer* ownLayer = system.getLayer();
        if (ownLayer != nullptr && ownLayer->getCamera() != nullptr && dynamic_cast<Layer2D*>(ownLayer) == nullptr)
            return;
        if (standInLayer_ == nullptr)
            standInLayer_ = std::make_unique<StandInLayer>();
        system.setLayer(standInLayer_.get());
        DisplayObject& top = *root_;
        const std::array<float, 6> kept { top.x, top.y, top.z, top.scaleX, top.scaleY, top.scaleZ };
        const std::array<float, 2> origin = unitsToClip(0.0f, 0.0f);
        const std::array<float, 2> unit = unitsToClip(1.0f, 1.0f);
        top.setScale(unit[0] - origin[0], unit[1] - origin[1], 1.0f);
        top.setPosition(origin[0], origin[1], 0.0f);
        updateWorldTransforms(system);
        if (system.texture != nullptr)
            item.state.setTexture(TextureSlot::DIFFUSE, system.texture->texture);
        item.state.setFeature(Feature::SKIP_TRANSFORM, true);
        item.state.rebuildKey();
        item.state.updateTextureUnits();
        item.uploadCustomVertices();
        // Particles too faint to show write no quad.
        if (!system.writtenPositions().empty()) {
            EXPECT_TRUE(item.draw()) << "the particle system's quads draw";
        }
        top.setScale(kept[3], kept[4], kept[5]);
        top.setPosition(kept[0], kept[1], kept[2]);
        system.setLayer(ownLayer);
        updateWorldTransforms(system);
    }

    // The world matrices from the root down to the object, each from its parent's.
    static void updateWorldTransforms(DisplayObject& object)
    {
        Object3D::processInvalidationLists();
        std::vector<DisplayObject*> chain;
        for (DisplayObject* at = &object; at != nullptr; at = at->getParent())
            chain.push_back(at);
        for (auto at = chain.rbegin(); at != chain.rend(); ++at)
            (*at)->updateWorldTransform();
    }

    static void transformPositions(VertexStream& positions, const std::array<float, 16>& m)
    {
        auto* p = reinterpret_cast<float*>(positions.data());
        for (std::uint32_t v = 0; v < positions.count(); ++v) {
            const float px = p[v * 3];
            const float py = p[v * 3 + 1];
            const std::array<float, 2> clip = unitsToClip(m[0] * px + m[4] * py + m[12], m[1] * px + m[5] * py + m[13]);
            p[v * 3] = clip[0];
            p[v * 3 + 1] = clip[1];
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
        std::vector<std::uint8_t> pixels = readPixels(pictureWidth, pictureHeight);
        if (opaquePicture_)
            makeOpaque(pixels);
        expectMatchesGolden(name + (es3() ? "_es3" : "_es2"), pictureWidth, pictureHeight, pixels, tolerance,
            maxDiffering);
    }

    // Blending over the framebuffer scales its alpha too (source alpha, one minus source alpha
    // on all four channels), so a translucent layer leaves the picture translucent where it
    // lies, and a viewer shows it over its own background, lighter than the screen does. A
    // screen shows the colour channels alone: this is that picture.
    static void makeOpaque(std::vector<std::uint8_t>& rgba)
    {
        for (std::size_t at = 3; at < rgba.size(); at += 4)
            rgba[at] = 255;
    }

    static void step(int frames)
    {
        for (int i = 0; i < frames; ++i)
            defaultAnimator().update(AnimatorObject::ALL_GROUPS);
    }

    std::unique_ptr<CollectingQueue> queue_;
    CvFramebuffer* framebuffer_ = nullptr;
    std::unique_ptr<DisplayObject> root_;
    std::unique_ptr<StandInLayer> standInLayer_;
    PixelRect (*savedPointRectToPixels_)(const PointRect& rect, bool in3D) = nullptr;
    // Whether the picture is compared as the screen shows it (see makeOpaque); a fixture of
    // whole-screen pictures sets it in its constructor.
    bool opaquePicture_ = false;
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
