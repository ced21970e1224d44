// A titled window drawn on llvmpipe over the dimming cover of level 1: the window's frame is a
// big panel with the placeholder frame image of the built assets, its title a text field in an
// installed font; the scene under the cover shows through dimmed.
#include "UIFixture.h"
#include "engine/display/Fill.h"
#include "engine/display/Layer2D.h"
#include "engine/graphics/CvShader.h"
#include "engine/graphics/RenderItem.h"
#include "engine/graphics/RenderQueue.h"
#include "engine/graphics/ShaderStateController.h"
#include "engine/graphics/TextureData.h"
#include "engine/graphics/VertexStream.h"
#include "engine/resources/BundleIndex.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/Window.h"
#include "tests/engine/graphics/gl/GlTestSupport.h"
#include "tests/engine/graphics/gl/GoldenImage.h"
#include "tests/engine/text/FontTestSupport.h"

#include <array>
#include <memory>
#include <vector>

namespace {

constexpr int queueTag = 5;
constexpr int pictureWidth = 240;
constexpr int pictureHeight = 160;
constexpr float unitsWide = 480.0f;
constexpr float pixelsPerUnit = pictureWidth / unitsWide;
// Frame filtering and glyph edges differ a little between Mesa and FreeType builds.
constexpr int tolerance = 24;
constexpr int maxDiffering = 80;

class CollectingQueue : public RenderQueue {
public:
    CollectingQueue()
        : RenderQueue("collect", 0)
    {
    }
    void addItem(RenderItem* item) override { items.push_back(item); }
    std::vector<RenderItem*> items;
};

class WindowGl : public GlGraphicsTest {
protected:
    void SetUp() override
    {
        UIFixture::reset();
        GlGraphicsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        installDisplayTweenHooks();
        Window::resetWindowStatics();
        FocusManager::resetForTests();
        Sprite::resetSharedStateForTests();
        FontLibrary::resetForTests();
        TextStyleRegistry::resetForTests();
        FontSlots::resetForTests();
        FontLibrary::instance().fileReader = [](const std::string& name) {
            auto it = testFontFiles().find(name);
            return it == testFontFiles().end() ? std::vector<std::uint8_t> {} : readInstalledFont(it->second);
        };
        FontLibrary::instance().screenScale = [] { return 1.0f; };
        UsedCharacterSet::current().clearUsedCharacters();
        UsedCharacterSet::current().addAllAsciiCharacters();
        setBundlePath(KM_BINARY_DIR "/game/assets");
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
        framebuffer_->setClearColor(0.1f, 0.15f, 0.3f, 1.0f);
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
            TextStyleRegistry::resetForTests();
            FontSlots::resetForTests();
            FontLibrary::resetForTests();
            Window::resetWindowStatics();
            FocusManager::resetForTests();
        }
        UIFixture::reset();
        GlGraphicsTest::TearDown();
    }

    DisplayObject& root()
    {
        root_ = std::make_unique<DisplayObject>();
        const float s = 2.0f / unitsWide;
        root_->setScale(s, s * static_cast<float>(pictureWidth) / static_cast<float>(pictureHeight), 1.0f);
        root_->setPosition(-1.0f, -1.0f, 0.0f);
        return *root_;
    }

    // The sprites in painter's order, then the text fields at their place in UI units.
    void draw(const std::vector<TextField*>& fields)
    {
        DisplayObject& top = *root_;
        Object3D::processInvalidationLists();
        DisplayObject* end = top.lastDescendant->threadNext;
        for (DisplayObject* object = &top; object != nullptr && object != end; object = object->threadNext) {
            if (dynamic_cast<Sprite*>(object) == nullptr)
                continue;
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
            auto* sprite = dynamic_cast<Sprite*>(item->owner);
            if (sprite == nullptr)
                continue;
            spriteToClipSpace(*sprite, *item);
            sprite->drawRenderItem(nullptr, item);
        }
        for (TextField* field : fields)
            drawText(*field);
    }

    static void spriteToClipSpace(Sprite& sprite, RenderItem& item)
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

    // The field's glyphs at its position in the root's UI units (the parents' offsets added).
    static void drawText(TextField& field)
    {
        float left = 0.0f;
        float bottom = 0.0f;
        for (const DisplayObject* object = &field; object != nullptr && object->getParent() != nullptr;
             object = object->getParent()) {
            left += object->x;
            bottom += object->y;
        }
        RenderItem* item = field.mainRenderItem();
        ASSERT_NE(item, nullptr);
        item->state.setFeature(Feature::SKIP_TRANSFORM, true);
        item->state.setShaderType(queueTag);
        if (!field.updateRenderItem(item))
            return;
        field.enqueueRenderItem(item);
        VertexStream& positions = field.drawing().positionStream();
        auto* p = reinterpret_cast<float*>(positions.data());
        for (std::uint32_t v = 0; v < positions.count(); ++v) {
            p[v * 3] = (left + p[v * 3]) * pixelsPerUnit * 2.0f / pictureWidth - 1.0f;
            p[v * 3 + 1] = (bottom + p[v * 3 + 1]) * pixelsPerUnit * 2.0f / pictureHeight - 1.0f;
        }
        positions.markChanged();
        item->state.rebuildKey();
        item->state.updateTextureUnits();
        EXPECT_TRUE(item->draw());
    }

    std::unique_ptr<CollectingQueue> queue_;
    CvFramebuffer* framebuffer_ = nullptr;
    std::unique_ptr<DisplayObject> root_;
};

TEST_P(WindowGl, ATitledWindowOverTheLevelOneCover)
{
    DisplayObject& top = root();
    // The scene under the cover: two bright blocks.
    auto* left = new Fill(0xE04020, 140.0f, 200.0f, 1.0f, 0.0f, 0.0f);
    left->setPosition(20.0f, 60.0f, 0.0f);
    top.addChild(left);
    auto* right = new Fill(0x30C060, 140.0f, 200.0f, 1.0f, 0.0f, 0.0f);
    right->setPosition(320.0f, 60.0f, 0.0f);
    top.addChild(right);
    // The cover of levels 1 to 3 at its full fade.
    auto* cover = new Fill(0x000000, unitsWide, 320.0f, Layer2D::coverBackgroundAlpha, 0.0f, 0.0f);
    top.addChild(cover);

    auto* window = new Window();
    window->removeChildById(WindowChild::background, true);
    auto* panel = new UIPanel(UIPanel::skinBig, UIPanel::windowColor);
    ASSERT_GT(panel->width, 0.0f) << "the big frame image loads";
    window->addChildWithId(WindowChild::background, panel);
    window->setChildIndex(panel, 0);
    TextField* title = window->getTitle();
    title->setFont("Arial.ttf", 12);
    title->setWidth(200.0f);
    title->setText("PAUSED");
    window->updateLayout();
    window->setPosition((unitsWide - window->width) / 2.0f, (320.0f - window->height) / 2.0f, 0.0f);
    top.addChild(window);
    for (int i = 0; i < 3; ++i)
        defaultAnimator().update(AnimatorObject::ALL_GROUPS);
    draw({ title });
    expectMatchesGolden(std::string("ui_window_titled_cover") + (es3() ? "_es3" : "_es2"), pictureWidth, pictureHeight,
        readPixels(pictureWidth, pictureHeight), tolerance, maxDiffering);
}

INSTANTIATE_TEST_SUITE_P(Contexts, WindowGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
