// A titled window drawn on llvmpipe over the dimming cover of level 1: the window's frame is a
// big panel with the placeholder frame image of the built assets, its title a text field in an
// installed font; the scene under the cover shows through dimmed.
#include "UIPictureTest.h"
#include "engine/display/Fill.h"
#include "engine/display/Layer2D.h"
#include "engine/text/FontSlots.h"
#include "engine/text/TextField.h"
#include "engine/text/TextStyle.h"
#include "engine/ui/FocusManager.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/Window.h"
#include "tests/engine/text/FontTestSupport.h"

#include <memory>
#include <vector>

namespace {

constexpr float unitsWide = 480.0f;

class WindowGl : public uipicture::UIPictureTest {
protected:
    using Base = uipicture::UIPictureTest;
    static constexpr float pixelsPerUnit = widthPixels / unitsWide;
    void SetUp() override
    {
        Base::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Window::resetWindowStatics();
        FocusManager::resetForTests();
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
    }
    void TearDown() override
    {
        if (!IsSkipped()) {
            // The window and its title go before the fonts they use.
            root_.reset();
            Object::runPendingDeletions();
            TextStyleRegistry::resetForTests();
            FontSlots::resetForTests();
            FontLibrary::resetForTests();
            Window::resetWindowStatics();
            FocusManager::resetForTests();
        }
        Base::TearDown();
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
        item->state.setShaderType(uipicture::queueTag);
        if (!field.updateRenderItem(item))
            return;
        field.enqueueRenderItem(item);
        VertexStream& positions = field.drawing().positionStream();
        auto* p = reinterpret_cast<float*>(positions.data());
        for (std::uint32_t v = 0; v < positions.count(); ++v) {
            p[v * 3] = (left + p[v * 3]) * pixelsPerUnit * 2.0f / widthPixels - 1.0f;
            p[v * 3 + 1] = (bottom + p[v * 3 + 1]) * pixelsPerUnit * 2.0f / heightPixels - 1.0f;
        }
        positions.markChanged();
        item->state.rebuildKey();
        item->state.updateTextureUnits();
        EXPECT_TRUE(item->draw());
    }

    // The sprites in painter's order, then the text fields, then the comparison.
    void expectPictureWithText(const std::string& name, const std::vector<TextField*>& fields)
    {
        draw();
        for (TextField* field : fields)
            drawText(*field);
        expectDrawnPicture(name);
    }
};

TEST_P(WindowGl, ATitledWindowOverTheLevelOneCover)
{
    DisplayObject& top = root(unitsWide);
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
    step(3);
    expectPictureWithText("ui_window_titled_cover", { title });
}

INSTANTIATE_TEST_SUITE_P(Contexts, WindowGl, testing::Values(GlVersion::Es3, GlVersion::Es2), glVersionName);

} // namespace
